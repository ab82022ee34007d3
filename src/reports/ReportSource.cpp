/*
 * Reads everything a report needs from a data file or a team database, over a connection opened in
 * read mode. open must succeed first, because it builds the connection that every query here runs
 * on. Each call returns false on failure and leaves the reason in m_error, mostly through failed.
 * load resets the ReportData it fills, then reads three things inside one transaction: the two
 * hour tables into one list of days, the two stopwatch tables into one list of stopwatch days, and
 * the event log. Helpers in the anonymous namespace build the SQL from the 24 hour columns, with
 * the range and filter passed as bound values.
 */
#include "ReportSource.h"

#include "data/modDataPath.h"
#include "data/modTimeDatabase.h"
#include "platform/Connection.h"
#include "platform/Recordset.h"
#include "platform/ServerDatabase.h"
#include "timing/modRollover.h"

#include <QFileInfo>
#include <QHash>
#include <QMap>

#include <algorithm>

namespace {

// SQLite's answer while another program holds the lock it needs.
constexpr long SqliteBusy = 5;
constexpr long SqliteLocked = 6;

// The sum as a floating-point number, 0 over no rows: it never overflows, whatever a damaged
// file holds, and reads alike from a file and from a team database.
QString totalOf(const QString& expression) {
    return QStringLiteral("coalesce(sum(CAST(%1 AS DOUBLE PRECISION)), 0)").arg(expression);
}

// 1 for an hour value no counter writes, 0 for any other.
QString outsideOf(const QString& column) {
    // BETWEEN includes both ends, so 0 and 3600 count as in range, while -1 or 3601 count as
    // outside. A NULL hour makes the WHEN test unknown rather than true, so it also falls to ELSE
    // and counts 1.
    return QStringLiteral("(CASE WHEN %1 BETWEEN 0 AND 3600 THEN 0 ELSE 1 END)").arg(column);
}

// Builds the select list for loadHours in three parts. First comes the grouping column. Then each
// hour is summed under its own name, so the field named HourColumn(hour) holds that hour's sum.
// Last comes OutOfRange, the sum over the grouped rows of each row's out-of-range count: two rows
// with two and one bad hours give 3.
QString hourSums(const QString& column) {
    QStringList sums;
    QStringList outside;
    for (qint32 hour = 0; hour < 24; ++hour) {
        const QString h = HourColumn(hour);
        sums << totalOf(h) + QStringLiteral(" AS ") + h;
        outside << outsideOf(h);
    }
    return QStringLiteral("%1, %2, %3 AS OutOfRange")
        .arg(column, sums.join(QStringLiteral(", ")), totalOf(outside.join(QStringLiteral(" + "))));
}

// The conditions of the filter after those of the range, and their values in order.
QString withFilter(QString where, const ReportFilter& filter, QVariantList& values) {
    // Each value is appended as its condition is, so values must already hold those for the
    // placeholders in where. An empty name adds no condition at all rather than matching an empty
    // name.
    if (!filter.user.isEmpty()) {
        where += QStringLiteral(" AND UserName = ?");
        values << filter.user;
    }
    if (!filter.computer.isEmpty()) {
        where += QStringLiteral(" AND ComputerName = ?");
        values << filter.computer;
    }
    return where;
}

QString conditions(const DateRange& range, const ReportFilter& filter, QVariantList& values) {
    // Both ends become day numbers taken from the start of their day, and BETWEEN includes the
    // last day. The range values go in first because their placeholders come before the filter's.
    values << GetDayNumber(range.from.startOfDay()) << GetDayNumber(range.to.startOfDay());
    return withFilter(QStringLiteral("ActiveDay BETWEEN ? AND ?"), filter, values);
}

double sumOf(const Recordset& rs, const QString& column) {
    return rs.Fields(column).toDouble();
}

} // namespace

// These are defined here rather than in the header because destroying the unique_ptr to Connection
// needs the complete type, which is included above.
ReportSource::ReportSource() = default;
ReportSource::~ReportSource() = default;

// Busy and locked codes get a retry message naming the file instead of the driver's text. Any
// other code gives the caller's context followed by the driver's description. The result is always
// false, so callers can return it directly.
bool ReportSource::failed(const QString& what, long number, const QString& description) {
    if (number == SqliteBusy || number == SqliteLocked)
        m_error = QStringLiteral("The data file %1 is being written by another program; try "
                                 "again in a moment")
                      .arg(m_path);
    else
        m_error = what + QStringLiteral(": ") + description;
    return false;
}

bool ReportSource::open(const QString& path) {
    m_path = path;
    m_cn = std::make_unique<Connection>();
    m_cn->setMode(Connection::adModeRead);
    if (path.isEmpty()) {
        m_error = QStringLiteral("No data file is named");
        return false;
    }
    const bool server = IsServerUrl(path);
    const QFileInfo file(path);
    if (!server && (!file.exists() || file.isDir())) {
        m_error = file.isDir() ? QStringLiteral("%1 is a folder, not a data file").arg(path)
                               : QStringLiteral("The data file %1 does not exist").arg(path);
        return false;
    }
    if (!m_cn->Open(ConnectionString(path), QString(), QString(), -1)) {
        // The error is read from the connection before the reset destroys it. The reset also makes
        // a later load report that no data file is open.
        const DbError error = m_cn->Error();
        m_cn.reset();
        return failed((server ? QStringLiteral("The team database %1 cannot be read")
                              : QStringLiteral("The data file %1 cannot be read"))
                          .arg(path),
                      error.number, error.description);
    }
    m_error.clear();
    return true;
}

bool ReportSource::names(const QString& column, QStringList& found) {
    Recordset rs;
    // UNION drops duplicates within and across both tables, and ORDER BY 1 sorts on the single
    // selected column, so each name appears once, in order.
    if (!rs.Open(QStringLiteral("SELECT %1 AS Name FROM Activity UNION SELECT %1 FROM RunningTime "
                                "ORDER BY 1")
                     .arg(column),
                 *m_cn))
        return failed(QStringLiteral("The names cannot be read"), rs.Error().number,
                      rs.Error().description);
    // The list is cleared only after the query has opened, so a failed read leaves the caller's
    // list as it was.
    found.clear();
    for (; !rs.IsEOF(); rs.MoveNext())
        found << rs.Fields(QStringLiteral("Name")).toString();
    return true;
}

bool ReportSource::users(QStringList& found) {
    return names(QStringLiteral("UserName"), found);
}

bool ReportSource::computers(QStringList& found) {
    return names(QStringLiteral("ComputerName"), found);
}

bool ReportSource::loadHours(const QString& table, bool active, const DateRange& range,
                             const ReportFilter& filter, QList<DayHours>& days) {
    QVariantList values;
    const QString sql =
        QStringLiteral("SELECT %1 FROM %2 WHERE %3 GROUP BY ActiveDay")
            .arg(hourSums(QStringLiteral("ActiveDay")), table, conditions(range, filter, values));
    Recordset rs;
    if (!rs.Open(sql, *m_cn, values))
        return failed(QStringLiteral("The table %1 cannot be read").arg(table), rs.Error().number,
                      rs.Error().description);
    // load calls this once per hour table with the same days list. at maps each day already
    // present to its index, so the second table fills the rows the first created. A day found in
    // only one table gets a new row with zeroed arrays.
    QMap<qint32, qsizetype> at;
    for (qsizetype i = 0; i < days.size(); ++i)
        at.insert(days[i].day, i);
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const qint32 day = rs.Fields(QStringLiteral("ActiveDay")).toInt();
        if (!at.contains(day)) {
            at.insert(day, days.size());
            days.append(DayHours{day, {}, {}, 0});
        }
        DayHours& hours = days[at.value(day)];
        std::array<double, 24>& into = active ? hours.active : hours.total;
        for (qint32 hour = 0; hour < 24; ++hour)
            into[hour] = sumOf(rs, HourColumn(hour));
        // outOfRange adds up across both tables. A day with one bad hour in Activity and two in
        // RunningTime ends with 3.
        hours.outOfRange += static_cast<int>(sumOf(rs, QStringLiteral("OutOfRange")));
    }
    return true;
}

bool ReportSource::loadStopwatches(const DateRange& range, const ReportFilter& filter,
                                   QList<StopwatchDay>& rows) {
    // daySum adds all 24 hour columns of each row and sums that over the rows, giving one number
    // of seconds per stopwatch and day. The same template and bound values serve both tables.
    QStringList sums;
    QStringList outside;
    for (qint32 hour = 0; hour < 24; ++hour) {
        sums << HourColumn(hour);
        outside << outsideOf(HourColumn(hour));
    }
    const QString daySum = totalOf(sums.join(QStringLiteral(" + ")));
    const QString outOfRange = totalOf(outside.join(QStringLiteral(" + ")));
    QVariantList values;
    const QString where = conditions(range, filter, values);
    const QString sql = QStringLiteral("SELECT StopwatchName, ActiveDay, %1 AS Seconds, %2 AS "
                                       "OutOfRange FROM %3 WHERE %4 GROUP BY StopwatchName, "
                                       "ActiveDay");
    QHash<QPair<QString, qint32>, qsizetype> at;
    for (const bool active : {true, false}) {
        const QString table =
            active ? QStringLiteral("StopwatchActivity") : QStringLiteral("StopwatchRunningTime");
        Recordset rs;
        if (!rs.Open(sql.arg(daySum, outOfRange, table, where), *m_cn, values))
            return failed(QStringLiteral("The table %1 cannot be read").arg(table),
                          rs.Error().number, rs.Error().description);
        for (; !rs.IsEOF(); rs.MoveNext()) {
            const QString name = rs.Fields(QStringLiteral("StopwatchName")).toString();
            const qint32 day = rs.Fields(QStringLiteral("ActiveDay")).toInt();
            // The key folds case, so names that differ only in case share one row, which keeps the
            // spelling seen first.
            const QPair<QString, qint32> key{name.toCaseFolded(), day};
            if (!at.contains(key)) {
                at.insert(key, rows.size());
                rows.append(StopwatchDay{name, day, 0, 0, 0});
            }
            StopwatchDay& row = rows[at.value(key)];
            (active ? row.active : row.total) = sumOf(rs, QStringLiteral("Seconds"));
            row.outOfRange += static_cast<int>(sumOf(rs, QStringLiteral("OutOfRange")));
        }
    }
    return true;
}

bool ReportSource::loadEvents(const DateRange& range, const ReportFilter& filter,
                              QList<EventRow>& rows) {
    // EventTime is compared as text against the first day and the day after the last. Every time
    // on the last day sorts before the next day's date string, so all of it is included.
    QVariantList values{range.from.toString(Qt::ISODate),
                        range.to.addDays(1).toString(Qt::ISODate)};
    // EventTime is text, YYYY-MM-DD HH:MM:SS: its order is the order of time.
    const QString sql =
        QStringLiteral("SELECT EventTime, EventID, UserName, ComputerName, "
                       "EventDescription FROM EventLog WHERE ") +
        withFilter(QStringLiteral("EventTime >= ? AND EventTime < ?"), filter, values);
    Recordset rs;
    if (!rs.Open(sql + QStringLiteral(" ORDER BY EventTime"), *m_cn, values))
        return failed(QStringLiteral("The event log cannot be read"), rs.Error().number,
                      rs.Error().description);
    for (; !rs.IsEOF(); rs.MoveNext())
        rows << EventRow{rs.Fields(QStringLiteral("EventTime")).toString(),
                         rs.Fields(QStringLiteral("EventID")).toLongLong(),
                         rs.Fields(QStringLiteral("UserName")).toString(),
                         rs.Fields(QStringLiteral("ComputerName")).toString(),
                         rs.Fields(QStringLiteral("EventDescription")).toString()};
    return true;
}

bool ReportSource::load(const DateRange& range, const ReportFilter& filter, ReportData& data) {
    // data is reset first, so on any failure the caller still gets the range and filter, with
    // empty lists.
    data = ReportData{range, filter, {}, {}, {}};
    if (!m_cn) {
        m_error = QStringLiteral("No data file is open");
        return false;
    }
    if (!range.isValid()) {
        m_error = QStringLiteral("The range ends before it begins");
        return false;
    }
    // One read transaction: a save that lands between the tables' reads cannot make a day's
    // active time exceed its total.
    m_cn->Execute(QStringLiteral("BEGIN"));
    // && stops at the first failed read, which leaves the later lists empty and m_error describing
    // that read; COMMIT still runs to end the transaction.
    const bool read = loadHours(QStringLiteral("Activity"), true, range, filter, data.days) &&
                      loadHours(QStringLiteral("RunningTime"), false, range, filter, data.days) &&
                      loadStopwatches(range, filter, data.stopwatches) &&
                      loadEvents(range, filter, data.events);
    m_cn->Execute(QStringLiteral("COMMIT"));
    // Rows are appended in query result order, so days are sorted by day number here. Stopwatch
    // rows are sorted by day, then by name without regard to case.
    std::sort(data.days.begin(), data.days.end(),
              [](const DayHours& a, const DayHours& b) { return a.day < b.day; });
    std::sort(data.stopwatches.begin(), data.stopwatches.end(),
              [](const StopwatchDay& a, const StopwatchDay& b) {
                  return a.day != b.day ? a.day < b.day
                                        : a.name.compare(b.name, Qt::CaseInsensitive) < 0;
              });
    return read;
}
