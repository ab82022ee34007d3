#include "ReportChart.h"

#include "timing/modRollover.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QStackedBarSeries>
#include <QValueAxis>

#include <numeric>

// Builds a stacked bar chart with one category per loaded day, the active set below the idle set,
// both in hours, so each bar's height is the day's total. For example, 7200 active and 10800 total
// seconds stack 2 active hours under 1 idle hour.
QChart* NewActivityChart(const ReportData& data) {
    auto* active = new QBarSet(QStringLiteral("Active"));
    auto* idle = new QBarSet(QStringLiteral("Idle"));
    QStringList days;
    double highest = 0;
    for (const DayHours& day : data.days) {
        const double activeHours =
            std::accumulate(day.active.begin(), day.active.end(), 0.0) / 3600;
        const double totalHours = std::accumulate(day.total.begin(), day.total.end(), 0.0) / 3600;
        *active << activeHours;
        *idle << totalHours - activeHours;
        highest = std::max({highest, totalHours, activeHours});
        days << DateOfDayNumber(day.day).toString(QStringLiteral("ddd d MMM"));
    }
    // After appending, the sets belong to the series, and once added the series and the axes
    // belong to the chart, so only the returned chart needs deleting.
    auto* series = new QStackedBarSeries;
    series->append(active);
    series->append(idle);
    auto* chart = new QChart;
    chart->addSeries(series);
    chart->setTitle(QStringLiteral("Active and idle hours per day"));
    auto* daysAxis = new QBarCategoryAxis;
    daysAxis->append(days);
    chart->addAxis(daysAxis, Qt::AlignBottom);
    series->attachAxis(daysAxis);
    auto* hoursAxis = new QValueAxis;
    // The axis reaches at least one hour, so a range with no time still has a usable scale.
    hoursAxis->setRange(0, std::max(1.0, highest));
    hoursAxis->setTitleText(QStringLiteral("hours"));
    chart->addAxis(hoursAxis, Qt::AlignLeft);
    series->attachAxis(hoursAxis);
    chart->legend()->setAlignment(Qt::AlignBottom);
    return chart;
}
