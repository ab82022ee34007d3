#pragma once

#include <QDateTime>

// Hour, day and week boundaries, measured against the previous refresh.
bool IsNewHour(const QDateTime& dNow);
bool IsNewDay(const QDateTime& when);
bool IsNewWeek(const QDateTime& when);
void ResetDayTotals();
void ResetWeekTotals();
