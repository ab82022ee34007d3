#pragma once

#include <QDateTime>

#include <cstdint>

// The one place time comes from: the tick count, the latest input and the wall clock.
// Tests replace it with a fake they can step.
class Clock {
public:
    virtual ~Clock() = default;

    // Milliseconds since boot, cut to 32 bits, so it wraps after 49.7 days.
    virtual quint32 GetTickCount() = 0;
    // The local wall clock.
    virtual QDateTime Now() = 0;

    // The system's last-input query: true when the display offers one.
    virtual bool HasLastInputQuery() = 0;
    // The raw tick of the latest keyboard or mouse input; false when the query fails.
    virtual bool GetLastInputInfo(quint32& tick) = 0;

    // The outside idle tracker, used where there is no last-input query.
    virtual void IdleTrackerInit() = 0;
    virtual quint32 IdleTrackerGetLastTickCount() = 0;
    virtual void IdleTrackerTerm() = 0;

    // The name of the idle source in use, for the user to see; empty when there is none and
    // all time counts as active.
    virtual QString IdleSourceName() = 0;
};

// The local wall time at a moment given in milliseconds since the epoch, as a time that carries
// its offset from UTC.
QDateTime LocalWallTime(qint64 msecsSinceEpoch);

// The clock in use: the system's unless a test installed another.
Clock& currentClock();
// Installs a clock (tests); nullptr goes back to the system's.
void setCurrentClock(Clock* replacement);
