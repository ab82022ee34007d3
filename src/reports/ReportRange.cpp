/*
 * Turns a named range choice and today's date into a date range, with weeks starting on the given
 * first day. The current week, month and year run only up to today. Custom hands back the given
 * range unchanged.
 */
#include "ReportRange.h"

#include "timing/modRollover.h"

QList<RangeChoice> RangeChoices() {
    return {RangeChoice::Today,    RangeChoice::Yesterday, RangeChoice::ThisWeek,
            RangeChoice::LastWeek, RangeChoice::ThisMonth, RangeChoice::LastMonth,
            RangeChoice::ThisYear, RangeChoice::Custom};
}

QString RangeChoiceName(RangeChoice choice) {
    switch (choice) {
    case RangeChoice::Today:
        return QStringLiteral("Today");
    case RangeChoice::Yesterday:
        return QStringLiteral("Yesterday");
    case RangeChoice::ThisWeek:
        return QStringLiteral("This week");
    case RangeChoice::LastWeek:
        return QStringLiteral("Last week");
    case RangeChoice::ThisMonth:
        return QStringLiteral("This month");
    case RangeChoice::LastMonth:
        return QStringLiteral("Last month");
    case RangeChoice::ThisYear:
        return QStringLiteral("This year");
    case RangeChoice::Custom:
        break;
    }
    // Only Custom reaches this line, so every path returns a name.
    return QStringLiteral("Custom range");
}

DateRange RangeFor(RangeChoice choice, const QDate& today, int firstDay, const DateRange& custom) {
    const QDate weekStart = StartOfWeek(today, firstDay);
    const QDate monthStart(today.year(), today.month(), 1);
    switch (choice) {
    case RangeChoice::Today:
        return {today, today};
    case RangeChoice::Yesterday:
        return {today.addDays(-1), today.addDays(-1)};
    case RangeChoice::ThisWeek:
        return {weekStart, today};
    case RangeChoice::LastWeek:
        // The seven days ending on the day before this week starts.
        return {weekStart.addDays(-7), weekStart.addDays(-1)};
    case RangeChoice::ThisMonth:
        return {monthStart, today};
    case RangeChoice::LastMonth:
        // Runs from the 1st of the previous month to the day before this month's 1st: in March
        // that is all of February, 28 or 29 days.
        return {monthStart.addMonths(-1), monthStart.addDays(-1)};
    case RangeChoice::ThisYear:
        return {QDate(today.year(), 1, 1), today};
    case RangeChoice::Custom:
        break;
    }
    return custom;
}
