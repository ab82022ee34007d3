#include "StopwatchCount.h"

#include "timing/RefreshCycle.h"

void StopwatchCount::Start() {
    m_Paused = false;
    m_ActivePaused = false;
}

void StopwatchCount::Pause() {
    m_Paused = true;
    m_ActivePaused = true;
}

void StopwatchCount::Reset() {
    Total = 0;
    Active = 0;
}

void StopwatchCount::UpdateStopwatch(bool userActive, double ThisActive, double TickDiff) {
    if (!userActive)
        m_ActivePaused = true;
    else if (!m_Paused)
        m_ActivePaused = false;
    if (m_Paused)
        return;
    // The refresh in which the user turns idle still began with active time: it is counted,
    // as it is in the hour's active seconds.
    if (ThisActive > 0)
        Active += ThisActive;
    if (TickDiff > 0)
        Total += TickDiff;
    AddToHour(Hours.active, ThisActive, Hours.activeSurplus);
    AddToHour(Hours.total, TickDiff, Hours.totalSurplus);
}
