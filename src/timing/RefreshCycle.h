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
// makes the user active and the interval active, except for what lies more than one idle
// period both after the input seen before (previousInput) and before this one: time no
// refresh saw is never booked as active on the strength of one input at its end. Without a
// new input the user stays active until more than the idle period has passed since the latest
// input, and that first idle period still counts as active. userActive is updated.
TickSplit SplitInterval(double lastInput, double previousInput, double nowTick,
                        double lastRefreshTick, double idlePeriod, bool& userActive);

// Adds to the counters since start-up, of today and of this week.
void AddToTotals(double active, double idle);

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
    // Counts the time since the last refresh into every counter, the hour's included, so that
    // the save at the end holds everything up to the moment of ending.
    void CountToTheEnd();

    bool RecalcBusy = false;
    qint32 LastClockDifference = 0; // seconds, as found by the previous refresh

private:
    // What one count added: the interval's active and idle parts after slewing, and the wall
    // clock to the second.
    struct Counted {
        double active = 0;
        double idle = 0;
        QDateTime now;
        double total() const { return active + idle; }
    };

    void CountWhileWaiting();
    Counted CountInterval(Step& step);
    void CompareClocks(Step& step, double& active, double& idle, double wallMs);
    void ShowClockWarning();
    void RollOver(Step& step, const QDateTime& now);
    void ShowCounted(Step& step, const Counted& counted);
    void ShowCounterStates();

    RefreshView& m_view;
    double m_lastInputSeen = 0; // the latest input as the previous count read it
    bool m_countingWhileWaiting = false;
    bool m_changingHour = false; // the finished hour is being saved and the new one read
    // Counted while a refresh waited for a dialog, for the hour counters of the next refresh.
    double m_asideActive = 0;
    double m_asideTotal = 0;
};
