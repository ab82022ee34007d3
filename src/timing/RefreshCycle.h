#pragma once

#include <QDateTime>
#include <QtGlobal>

class Step;

// What the refresh cycle asks of the window that hosts it: the custom timer's state, the
// counter lights, the clock warning, the stopwatches, the counters on screen and the tip.
class RefreshView {
public:
    virtual ~RefreshView() = default;

    virtual bool CustomTimerEnabled() = 0;
    virtual bool CustomOnlyActive() = 0; // "Only count active time" is ticked
    virtual bool CustomPaused() = 0;
    virtual void StartActiveCounter() = 0;
    virtual void PauseActiveCounter() = 0;
    virtual void StartCustomCounter() = 0;
    virtual void PauseCustomCounter() = 0;
    // Shown without blocking; raises error 400 or 401 when a modal window prevents it.
    virtual void ShowClockWarning() = 0;
    virtual void Beep() = 0;
    virtual void ProcessStopwatches(double ThisActive, double TickDiff) = 0;
    virtual void RefreshCounters() = 0;
    virtual void MakeTip() = 0;
};

// How one interval splits into active and idle milliseconds.
struct TickSplit {
    double active = 0;
    double idle = 0;
};

// Splits the interval from lastRefreshTick to nowTick. An input since the previous refresh
// makes the whole interval active; without one the user stays active until more than the
// idle period has passed since the latest input, and that first idle period still counts as
// active. userActive is updated.
TickSplit SplitInterval(double lastInput, double nowTick, double lastRefreshTick, double idlePeriod,
                        bool& userActive);

// Adds ms to an hour's counter, which never goes above ten hours: the excess becomes the
// surplus, replacing what it held.
void AddToHour(double& hourTicks, double ms, double& surplus);

// Tick-clock seconds since start-up less wall-clock seconds, cut toward zero; positive when
// the tick clock runs ahead or the wall clock was set back. A difference beyond 32 bits is
// held at their ends.
qint32 ClockDifference(double tickMs, double wallMs);

// Where counting starts from: the wall clock's and the tick clock's references, read together.
// Read apart, anything that happens between the two readings (a dialog left open) would show
// up as a clock difference.
void TakeClockReferences();

// The heart of the program: every refresh interval it turns the ticks since the previous
// refresh into active and idle time and adds them to every counter.
class RefreshCycle {
public:
    explicit RefreshCycle(RefreshView& view) : m_view(view) {}

    void timRefresh_Timer();
    void RecalcTimes();

    bool RecalcBusy = false;
    qint32 LastClockDifference = 0; // seconds, as found by the previous refresh

private:
    void CompareClocks(Step& step, double& active, double& idle, double wallMs);
    void ShowClockWarning();
    void RollOver(Step& step, const QDateTime& now);
    void ShowCounterStates();

    RefreshView& m_view;
};
