// What a report costs on a data file that holds ten years of rows for 50 users and computers:
// a year's and ten years' report (opening the file for reading, summing both time tables and
// the stopwatch tables by day, building the day table) against a bare SELECT COUNT(*) over the
// same rows of both time tables, which only counts index entries, and against reading those
// rows whole (SELECT *), which is what any report must at least do. A year's figure is also printed
// on its own: it is what the window waits for when it opens.

#include "BenchSupport.h"

#include "data/modDataPath.h"
#include "platform/Connection.h"
#include "platform/Recordset.h"
#include "reports/ReportBuilder.h"
#include "reports/ReportSource.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

constexpr int years = 10;
constexpr int users = 50;
constexpr int runs = 7;

const QDate lastDay(2026, 12, 5);

// Runs the query on both time tables over the range's days; the rows it gave, or the first
// row's first value when count is set.
qint64 bothTables(const QString& path, const DateRange& range, const QString& select, bool count) {
    Connection cn;
    cn.setMode(Connection::adModeRead);
    if (!cn.Open(ConnectionString(path), QString(), QString(), -1))
        return -1;
    qint64 rows = 0;
    for (const QString& table : {QStringLiteral("Activity"), QStringLiteral("RunningTime")}) {
        Recordset rs;
        if (!rs.Open(QStringLiteral("SELECT %1 FROM %2 WHERE ActiveDay BETWEEN ? AND ?")
                         .arg(select, table),
                     cn, {lastDay.daysTo(range.from) + 9835, lastDay.daysTo(range.to) + 9835}))
            return -1;
        for (; !rs.IsEOF(); rs.MoveNext())
            rows += count ? rs.Fields(QStringLiteral("n")).toLongLong() : 1;
    }
    return rows;
}

qsizetype reportRows(const QString& path, const DateRange& range) {
    ReportSource source;
    ReportData data;
    if (!source.open(path) || !source.load(range, {}, data))
        return -1;
    return BuildReport(data, Grouping::Day, 2).rows.size();
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTemporaryDir dir;
    const QString path = CopyOfTemplate(dir.path(), QStringLiteral("years.twd"));
    if (!FillYearsOfRows(path, years, users)) {
        out << "the data file could not be filled\n";
        return 1;
    }
    for (const int span : {1, years}) {
        const DateRange range{lastDay.addDays(-365 * span + 1), lastDay};
        qint64 counted = 0;
        qsizetype days = 0;
        const auto [report, count] = interleavedMedians(
            runs, [&] { days = reportRows(path, range); },
            [&] { counted = bothTables(path, range, QStringLiteral("COUNT(*) AS n"), true); });
        const auto [again, read] = interleavedMedians(
            runs, [&] { days = reportRows(path, range); },
            [&] { bothTables(path, range, QStringLiteral("*"), false); });
        out << QStringLiteral("%1 year(s): %2 rows counted, %3 days reported\n")
                   .arg(span)
                   .arg(counted)
                   .arg(days);
        out.flush();
        printFigure(QStringLiteral("report of %1 year(s) against SELECT COUNT(*)").arg(span),
                    report, count);
        printFigure(QStringLiteral("report of %1 year(s) against reading the rows").arg(span),
                    again, read);
        out << QStringLiteral("report of %1 year(s): %2 ms\n")
                   .arg(span)
                   .arg(report / 1e6, 0, 'f', 1);
    }
    return 0;
}
