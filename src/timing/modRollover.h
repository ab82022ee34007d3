#pragma once

#include <QDateTime>

// Hour, day and week boundaries, measured against the previous refresh.
bool IsNewHour(const QDateTime& dNow);
bool IsNewDay(const QDateTime& when);
bool IsNewWeek(const QDateTime& when);
void ResetDayTotals();
void ResetWeekTotals();

// The conversions of the hourly rows.
// Whole days from 1 January 2000 (day 0) to the date of when; earlier dates are negative.
qint32 GetDayNumber(const QDateTime& when);
// Milliseconds since the start of the hour of when, from its minutes and seconds.
double CalcCurrentHourTicks(const QDateTime& when);
// An hour's counter filled from a stored value and the surplus, never beyond the time gone in
// the hour (CurrentHourTicks); the surplus keeps what did not fit.
double SetTicksTo(double value, double CurrentHourTicks, double& surplus);
// Whole seconds, half to even; 3599 and 3601 are written as 3600.
QString CalcHourTickString(double ticks);
