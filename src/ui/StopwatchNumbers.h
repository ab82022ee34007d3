#pragma once

#include <QString>
#include <QtGlobal>

// The numbers of the stopwatch windows, from OpenStopwatchCount and LastStopwatchNumber: a
// window that opens while no other is open is number 1 again.

enum class StopwatchLimit {
    None,
    NoMoreNumbers, // the last number given was the largest there is
    TooManyOpen,
};

// Whether one more stopwatch may open; starts the numbers again when none is open.
StopwatchLimit CheckStopwatchLimits();
// Counts a window as open and gives it the next number.
qint32 TakeStopwatchNumber();
// A window that took a number has closed.
void ReleaseStopwatchNumber();

// The message of a limit, and its title.
QString StopwatchLimitPrompt(StopwatchLimit limit);
QString StopwatchLimitTitle(StopwatchLimit limit);
