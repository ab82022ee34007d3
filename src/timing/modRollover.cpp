#include "modRollover.h"

// Not written yet: no boundary is detected, so the day and week totals are never cleared
// while the program runs.
bool IsNewHour(const QDateTime& /*dNow*/) {
    return false;
}

bool IsNewDay(const QDateTime& /*when*/) {
    return false;
}

bool IsNewWeek(const QDateTime& /*when*/) {
    return false;
}

void ResetDayTotals() {}

void ResetWeekTotals() {}
