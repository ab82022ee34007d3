#pragma once

#include "modTimeDatabase.h"

#include <QString>

// What one stopwatch has counted in the current hour, in ms, and what the hour cap kept out of
// each counter, to be carried into later hours.
struct StopwatchHours {
    double active = 0;
    double total = 0;
    double activeSurplus = 0;
    double totalSurplus = 0;
};

// One stopwatch's hour rows in StopwatchActivity and StopwatchRunningTime, keyed by its key
// name, and what it last wrote to them.
class StopwatchHistory {
public:
    // Nothing is counted yet in the hour in force: a stopwatch that never counts writes nothing,
    // and never overwrites what an earlier one of the same name wrote in this hour.
    StopwatchHistory();

    // Writes the hour counters that changed since the last write, in one transaction; nothing at
    // all, not even a connection, when none changed. Without history it only notes them. A
    // write that fails is reported and tried again at the next call.
    void UpdateStopwatchDatabase(const QString& name, bool saveHistory,
                                 const StopwatchHours& hours);
    // Restarts the hour counters for the current hour, elapsed ms into it: from what the hour's
    // rows already hold (made when missing) with history, from nothing without; never beyond the
    // time gone, with what earlier hours had no room for carried on. The next write is of what
    // then differs from the rows: a name just taken up writes its own counts, never those of
    // the name before.
    void ResetStopwatchHourTotals(const QString& name, double elapsed, bool saveHistory,
                                  StopwatchHours& hours);

private:
    HourCounts m_written;
    bool m_writing = false; // a write waits for its report
};
