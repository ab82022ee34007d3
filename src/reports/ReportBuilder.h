#pragma once

#include "ReportSource.h"

#include <QDate>
#include <QList>
#include <QString>

#include <array>
#include <optional>

// How a report's rows are cut: by day, by week (beginning on the first day of the week in
// force), by month, by hour of the day summed over the range, or by stopwatch.
enum class Grouping { Day, Week, Month, Hour, Stopwatch };

QList<Grouping> Groupings();
// "day", "week", "month", "hour", "stopwatch": the names the command line takes.
QString GroupingName(Grouping by);
std::optional<Grouping> GroupingFromName(const QString& name);

// One row of a report, in seconds as the data file counts them.
struct ReportRow {
    QString label;
    QDate from; // the days the row covers within the range; invalid for hours and stopwatches
    QDate to;
    double active = 0;
    double total = 0;
    int outOfRange = 0; // hour values below 0 or beyond 3600 summed into this row
    double idle() const { return total - active; }
    // Active time as a part of the total; none without a total to divide by.
    std::optional<double> activeShare() const;
};

struct Report {
    DateRange range;
    ReportFilter filter;
    Grouping by = Grouping::Day;
    QList<ReportRow> rows;
    ReportRow totals;
    bool isEmpty() const { return rows.isEmpty(); }
};

Report BuildReport(const ReportData& data, Grouping by, int firstDay);

// Each stopwatch's time per day, by day and then by name.
QList<ReportRow> StopwatchDayRows(const ReportData& data);

// Active seconds by weekday (0 Monday ... 6 Sunday) and hour of the day over the range.
using HeatMap = std::array<std::array<double, 24>, 7>;
HeatMap ActiveHeatMap(const ReportData& data);

// What a reader should know before reading the numbers: that the range holds nothing, or that
// some sums rest on values no counter writes. Empty when neither.
QString ReportNotice(const Report& report);
