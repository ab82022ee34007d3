/*
 * Turns loaded data into report rows grouped by day, week, month, hour of day or stopwatch name,
 * and also derives the weekday-by-hour heat map and the notice shown with a report. BuildReport
 * picks the row builder for the grouping and sums the rows' seconds into a totals row. It takes
 * the totals' out-of-range count from the data itself, because hour rows do not carry it. Grouping
 * names round-trip through GroupingName and GroupingFromName.
 */
#include "ReportBuilder.h"

#include "timing/modRollover.h"

#include <QMap>

#include <numeric>

namespace {

double sum(const std::array<double, 24>& hours) {
    return std::accumulate(hours.begin(), hours.end(), 0.0);
}

void add(ReportRow& into, double active, double total, int outOfRange) {
    into.active += active;
    into.total += total;
    into.outOfRange += outOfRange;
}

// The rows of day, week or month: each day goes to the period that holds it, the period's
// days cut to the range.
QList<ReportRow> periodRows(const ReportData& data, Grouping by, int firstDay) {
    // The map is keyed by period start, so all the days of one period merge into one row and the
    // rows come out in date order.
    QMap<QDate, ReportRow> periods;
    for (const DayHours& day : data.days) {
        const QDate date = DateOfDayNumber(day.day);
        QDate start = date;
        QDate end = date;
        QString label = date.toString(Qt::ISODate);
        if (by == Grouping::Week) {
            start = StartOfWeek(date, firstDay);
            end = start.addDays(6);
            label = start.toString(Qt::ISODate);
        } else if (by == Grouping::Month) {
            start = QDate(date.year(), date.month(), 1);
            end = start.addMonths(1).addDays(-1);
            label = start.toString(QStringLiteral("yyyy-MM"));
        }
        ReportRow& row = periods[start];
        row.label = label;
        // The row's dates are the period cut to the range: a month row for a range that starts
        // mid-month begins on the range's first day, not on the 1st.
        row.from = std::max(start, data.range.from);
        row.to = std::min(end, data.range.to);
        add(row, sum(day.active), sum(day.total), day.outOfRange);
    }
    return periods.values();
}

QList<ReportRow> hourRows(const ReportData& data) {
    if (data.days.isEmpty())
        return {};
    // All 24 rows exist once any day is loaded, including hours that never held time.
    QList<ReportRow> rows(24);
    for (int hour = 0; hour < 24; ++hour)
        rows[hour].label = QStringLiteral("%1:00").arg(hour, 2, 10, QLatin1Char('0'));
    for (const DayHours& day : data.days) {
        for (int hour = 0; hour < 24; ++hour)
            add(rows[hour], day.active[hour], day.total[hour], 0);
    }
    // Which hour held a value out of range is not kept; the totals say how many there were.
    return rows;
}

QList<ReportRow> stopwatchRows(const ReportData& data) {
    QMap<QString, ReportRow> byName;
    for (const StopwatchDay& day : data.stopwatches) {
        // Names that differ only in case share one row, labelled with the first spelling met; the
        // map orders the rows by the folded name.
        ReportRow& row = byName[day.name.toCaseFolded()];
        if (row.label.isEmpty())
            row.label = day.name;
        add(row, day.active, day.total, day.outOfRange);
    }
    return byName.values();
}

int outOfRangeOf(const ReportData& data, Grouping by) {
    int count = 0;
    // Counts from the source data rather than from the rows, because hourRows adds 0 to each row's
    // count.
    if (by == Grouping::Stopwatch) {
        for (const StopwatchDay& day : data.stopwatches)
            count += day.outOfRange;
    } else {
        for (const DayHours& day : data.days)
            count += day.outOfRange;
    }
    return count;
}

} // namespace

QList<Grouping> Groupings() {
    return {Grouping::Day, Grouping::Week, Grouping::Month, Grouping::Hour, Grouping::Stopwatch};
}

QString GroupingName(Grouping by) {
    switch (by) {
    case Grouping::Day:
        return QStringLiteral("day");
    case Grouping::Week:
        return QStringLiteral("week");
    case Grouping::Month:
        return QStringLiteral("month");
    case Grouping::Hour:
        return QStringLiteral("hour");
    case Grouping::Stopwatch:
        break;
    }
    // Only Stopwatch reaches this line, so every path returns a name.
    return QStringLiteral("stopwatch");
}

std::optional<Grouping> GroupingFromName(const QString& name) {
    // Names must match exactly, case included; any other text gives no grouping.
    for (const Grouping by : Groupings()) {
        if (GroupingName(by) == name)
            return by;
    }
    return std::nullopt;
}

std::optional<double> ReportRow::activeShare() const {
    // A zero total gives no share, so 0 is never divided by 0.
    if (total == 0)
        return std::nullopt;
    return active / total;
}

Report BuildReport(const ReportData& data, Grouping by, int firstDay) {
    Report report{data.range, data.filter, by, {}, {}};
    switch (by) {
    case Grouping::Hour:
        report.rows = hourRows(data);
        break;
    case Grouping::Stopwatch:
        report.rows = stopwatchRows(data);
        break;
    // Day, Week and Month all go through periodRows, which tells them apart.
    default:
        report.rows = periodRows(data, by, firstDay);
        break;
    }
    report.totals.label = QStringLiteral("Total");
    report.totals.from = data.range.from;
    report.totals.to = data.range.to;
    // Out-of-range counts are added as 0 here and set from the data on the next line, so none are
    // counted twice or lost.
    for (const ReportRow& row : report.rows)
        add(report.totals, row.active, row.total, 0);
    report.totals.outOfRange = outOfRangeOf(data, by);
    return report;
}

QList<ReportRow> StopwatchDayRows(const ReportData& data) {
    QList<ReportRow> rows;
    // There is one row per stopwatch entry, in the order the data holds them, and both its from
    // and to are that entry's day.
    for (const StopwatchDay& day : data.stopwatches) {
        const QDate date = DateOfDayNumber(day.day);
        rows << ReportRow{day.name, date, date, day.active, day.total, day.outOfRange};
    }
    return rows;
}

HeatMap ActiveHeatMap(const ReportData& data) {
    HeatMap map{};
    for (const DayHours& day : data.days) {
        // Qt's dayOfWeek runs from 1 for Monday to 7 for Sunday, so index 0 is Monday; every date
        // on the same weekday adds into the same row.
        std::array<double, 24>& weekday = map[DateOfDayNumber(day.day).dayOfWeek() - 1];
        for (int hour = 0; hour < 24; ++hour)
            weekday[hour] += day.active[hour];
    }
    return map;
}

QString ReportNotice(const Report& report) {
    const QString from = report.range.from.toString(Qt::ISODate);
    const QString to = report.range.to.toString(Qt::ISODate);
    // An empty report gets only the empty message, even when out-of-range values were counted.
    if (report.isEmpty())
        return report.by == Grouping::Stopwatch
                   ? QStringLiteral("No stopwatch time was recorded from %1 to %2").arg(from, to)
                   : QStringLiteral("No time was recorded from %1 to %2").arg(from, to);
    const int count = report.totals.outOfRange;
    if (count > 0)
        return (count == 1 ? QStringLiteral("1 hour value lies")
                           : QStringLiteral("%1 hour values lie").arg(count)) +
               QStringLiteral(" below 0 or beyond 3600 seconds; they are counted as the data "
                              "file holds them");
    return {};
}
