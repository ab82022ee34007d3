#pragma once

#include <QDateTime>
#include <QString>

// Hour, day and week boundaries, measured against the previous refresh (LastRefreshTime), and
// the conversions the hourly rows of the data file are keyed and filled with.

bool IsNewHour(const QDateTime& dNow);
bool IsNewDay(const QDateTime& when);
// Weeks begin on FirstDayOfWeek; week 1 is the week that holds 1 January, so the first
// refresh of a new year always finds a new week.
bool IsNewWeek(const QDateTime& when);
void ResetDayTotals();
void ResetWeekTotals();

// Whole days from 1 January 2000 (day 0) to the date of when; earlier dates are negative.
// A day that does not fit in 32 bits raises ErrOverflow.
qint32 GetDayNumber(const QDateTime& when);
// The date of a day number, the reverse of GetDayNumber.
QDate DateOfDayNumber(qint32 day);
// Milliseconds gone in the hour of when.
double CalcCurrentHourTicks(const QDateTime& when);
// An hour's counter filled from a stored value plus what earlier hours had no room for, never
// beyond the time already gone in the hour (CurrentHourTicks); surplus keeps what is left.
double SetTicksTo(double value, double CurrentHourTicks, double& surplus);
// The hour's whole seconds as text. A second either side of a full hour is rounding between
// the clocks, so 3599 and 3601 are stored as 3600.
QString CalcHourTickString(double ticks);

// when without its milliseconds: the program's clock readings are to the whole second.
QDateTime ToTheSecond(QDateTime when);

// The week of the year of date for weeks beginning on firstDay (1 Sunday ... 7 Saturday).
int WeekOfYear(const QDate& date, int firstDay);
// The first day of the week that holds date, for weeks beginning on firstDay (1 Sunday ... 7
// Saturday).
QDate StartOfWeek(const QDate& date, int firstDay);
// FirstDayOfWeek in force: 1 Sunday ... 7 Saturday, 0 standing for the system's own.
int EffectiveFirstDayOfWeek();
