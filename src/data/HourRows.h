#pragma once

#include "app/AppError.h"
#include "platform/Connection.h"

#include <QString>

#include <optional>

// The rows of the time tables: one a day, user and computer, and in the stopwatch tables one a
// stopwatch too. Each hour of the day has a column of seconds.

// The two tables one kind of count goes to: active seconds and running seconds.
struct TimeTables {
    QString active;
    QString total;
    std::optional<QString> stopwatchName; // the stopwatch tables' rows are the stopwatch's too
};

TimeTables MainTimeTables();
TimeTables StopwatchTimeTables(const QString& stopwatchName);

// One hour's counters, in ms.
struct HourTicks {
    double active = 0;
    double total = 0;
};

// What the hour's rows already hold, read in one step of the calling routine; the rows are made
// when there are none. Nothing (0 ms) when the data file cannot be read, which has been reported.
HourTicks ReadHourRows(Step& step, const TimeTables& tables, qint32 day, qint32 hour);

// Sets the hour's column of one table's row to the ticks' whole seconds. A row that is missing
// (another data file chosen in the middle of an hour, a failed look-up at the hour's start) is
// made, so that the hour's seconds are not lost.
void WriteHourTicks(Connection& cn, const QString& table, const TimeTables& tables, qint32 day,
                    qint32 hour, double ticks);
