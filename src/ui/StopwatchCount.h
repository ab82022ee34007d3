#pragma once

#include "data/StopwatchHistory.h"

// The counting of one stopwatch: its total and active time in ms, whether it runs, and what it
// has counted in the current hour. It opens paused at zero.
class StopwatchCount {
public:
    // Both counters run, or both stand.
    void Start();
    void Pause();
    // Both counters back to 0; running or paused stays as it was. The hour's count stays: that
    // time was spent.
    void Reset();
    bool Paused() const { return m_Paused; }
    // The active counter stands while the stopwatch does, and while the user is idle.
    bool ActivePaused() const { return m_ActivePaused; }

    // One refresh's active and total ms, counted while the stopwatch runs; the total goes on
    // while the user is idle. The hour counters never go above ten hours: the excess becomes
    // their surplus.
    void UpdateStopwatch(bool userActive, double ThisActive, double TickDiff);

    double Total = 0;
    double Active = 0;
    StopwatchHours Hours;

private:
    bool m_Paused = true;
    bool m_ActivePaused = true;
};
