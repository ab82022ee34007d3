#include "RefreshCycle.h"

#include "app/AppError.h"
#include "app/Counters.h"
#include "app/SavedState.h"
#include "app/Settings.h"
#include "app/Trace.h"
#include "data/modTimeDatabase.h"
#include "modIdle.h"
#include "modRollover.h"
#include "modSlew.h"
#include "platform/Clock.h"

#include <QScopeGuard>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

// Errors of a window that cannot be shown because a modal one is open.
bool isBlockedWindowError(const AppError& e) {
    return e.number == 400 || e.number == 401;
}

void traceRefresh(double active, double idle, qint32 clockDifference) {
    if (!TraceOn())
        return;
    Trace(QStringLiteral("refresh active=%1 idle=%2 TotalActive=%3 TotalIdle=%4 TotalTicks=%5 "
                         "ActiveToday=%6 TotalToday=%7 UserActive=%8 ActiveThisWeek=%9 "
                         "TotalThisWeek=%10 TotalCustom=%11 SlewCompensation=%12 "
                         "ClockDifference=%13")
              .arg(active, 0, 'f', 0)
              .arg(idle, 0, 'f', 0)
              .arg(TotalActive, 0, 'f', 0)
              .arg(TotalIdle, 0, 'f', 0)
              .arg(TotalTicks, 0, 'f', 0)
              .arg(ActiveToday, 0, 'f', 0)
              .arg(TotalToday, 0, 'f', 0)
              .arg(int(UserActive))
              .arg(ActiveThisWeek, 0, 'f', 0)
              .arg(TotalThisWeek, 0, 'f', 0)
              .arg(TotalCustom, 0, 'f', 0)
              .arg(SlewCompensation, 0, 'f', 0)
              .arg(clockDifference));
}

} // namespace

TickSplit SplitInterval(double lastInput, double previousInput, double nowTick,
                        double lastRefreshTick, double idlePeriod, bool& userActive) {
    const double interval = nowTick - lastRefreshTick;
    if (lastInput >= lastRefreshTick) {
        // Active up to one idle period after the input seen before, and from one idle period
        // before this input to one after it: over an ordinary interval that is all of it, but
        // in a gap that no refresh saw (a machine suspended, then woken by a key) the time
        // that no input vouches for is idle.
        const double activeUntil =
            userActive ? std::clamp(previousInput + idlePeriod, lastRefreshTick, nowTick)
                       : lastRefreshTick;
        const double activeFrom = std::max(lastRefreshTick, lastInput - idlePeriod);
        const double activeTo = std::min(nowTick, lastInput + idlePeriod);
        const double active = activeFrom <= activeUntil
                                  ? std::max(activeUntil, activeTo) - lastRefreshTick
                                  : (activeUntil - lastRefreshTick) + (activeTo - activeFrom);
        userActive = nowTick - lastInput <= idlePeriod;
        return {active, interval - active};
    }
    if (!userActive)
        return {0, interval};
    const double idleTime = nowTick - lastInput;
    if (idleTime > idlePeriod) {
        userActive = false;
        // The active part ends one idle period after the latest input. Held within the
        // interval: an idle period shortened in the options must not take active time back.
        const double active = std::clamp(lastInput + idlePeriod - lastRefreshTick, 0.0, interval);
        return {active, interval - active};
    }
    return {interval, 0};
}

void AddToTotals(double active, double idle) {
    TotalActive += active;
    TotalIdle += idle;
    TotalTicks += active + idle;
    ActiveToday += active;
    TotalToday += active + idle;
    ActiveThisWeek += active;
    TotalThisWeek += active + idle;
}

void AddToHour(double& hourTicks, double ms, double& surplus) {
    hourTicks += ms;
    if (hourTicks > HourCap) {
        surplus = hourTicks - HourCap;
        hourTicks = HourCap;
    }
}

qint32 ClockDifference(double tickMs, double wallMs) {
    const double seconds = std::trunc((tickMs - wallMs) / 1000.0);
    return static_cast<qint32>(std::clamp(seconds, double(std::numeric_limits<qint32>::min()),
                                          double(std::numeric_limits<qint32>::max())));
}

void TakeClockReferences() {
    StartTime = currentClock().Now();
    SlewReferenceTime = StartTime;
    LastRefreshTime = StartTime;
    StartTick = GetDoubleTickCount();
    LastRefreshTick = StartTick;
}

void RefreshCycle::timRefresh_Timer() {
    reported(QStringLiteral("timRefresh_Timer&"), QString(), [&](Step& step) {
        step([&] { RecalcTimes(); });
        // While the hour's rows are being changed, only the counters are saved: the hour being
        // read must not be written meanwhile.
        step([&] { SaveState(false, !m_changingHour); });
    });
}

void RefreshCycle::RecalcTimes() {
    if (RecalcBusy) {
        CountWhileWaiting();
        return;
    }
    RecalcBusy = true;
    Counted counted{0, 0, LastRefreshTime};
    reported(QStringLiteral("RecalcTimes&"), QString(), [&](Step& step) {
        counted = CountInterval(step);
        RollOver(step, counted.now);
        step([&] {
            AddToHour(HourActiveTicks, counted.active + std::exchange(m_asideActive, 0.0),
                      HourActiveSurplus);
        });
        step([&] {
            AddToHour(HourTotalTicks, counted.total() + std::exchange(m_asideTotal, 0.0),
                      HourTotalSurplus);
        });
        step([&] { LastRefreshTime = counted.now; });
        ShowCounted(step, counted);
    });
    traceRefresh(counted.active, counted.idle, LastClockDifference);
    // Cleared also when the routine was left after an error, or no refresh would ever run
    // again.
    RecalcBusy = false;
}

// A refresh waits for a dialog (a report, a question) and has counted its own interval: the
// time since goes on being counted and shown, so that it is never booked later in one lump
// by a refresh that did not see it. The hour's share waits aside for the next refresh, since
// the hour's rows may be changing under the one that waits. Nothing here opens a second
// dialog: its errors go to the error log.
void RefreshCycle::CountWhileWaiting() {
    if (m_countingWhileWaiting)
        return;
    m_countingWhileWaiting = true;
    const QuietReports quiet;
    Counted counted{0, 0, LastRefreshTime};
    reported(QStringLiteral("RecalcTimes&"), QString(), [&](Step& step) {
        counted = CountInterval(step);
        step([&] {
            m_asideActive += counted.active;
            m_asideTotal += counted.total();
        });
        ShowCounted(step, counted);
    });
    traceRefresh(counted.active, counted.idle, LastClockDifference);
    m_countingWhileWaiting = false;
}

void RefreshCycle::CountToTheEnd() {
    CountWhileWaiting();
    // While the hour's rows are being changed, the hour counters are not the new hour's yet.
    if (m_changingHour)
        return;
    AddToHour(HourActiveTicks, std::exchange(m_asideActive, 0.0), HourActiveSurplus);
    AddToHour(HourTotalTicks, std::exchange(m_asideTotal, 0.0), HourTotalSurplus);
}

RefreshCycle::Counted RefreshCycle::CountInterval(Step& step) {
    Counted counted{0, 0, LastRefreshTime};
    // The clocks are compared to the millisecond: whole seconds of the wall clock against
    // milliseconds of ticks would differ by a second at some phases of the second and start
    // a slew where the clocks agree.
    qint64 wallMsSinceReference = 0;
    // Read, split, claimed and counted in one: a count made while this refresh waits for a
    // dialog adds only what comes after it, and a refresh left after an error has lost nothing.
    step([&] {
        const double lastInput = GetLatestInputTickDouble();
        const double nowTick = GetDoubleTickCount();
        const QDateTime exactNow = currentClock().Now();
        counted.now = ToTheSecond(exactNow);
        wallMsSinceReference = SlewReferenceTime.msecsTo(exactNow);
        const TickSplit split = SplitInterval(lastInput, m_lastInputSeen, nowTick, LastRefreshTick,
                                              IdlePeriod, UserActive);
        counted.active = split.active;
        counted.idle = split.idle;
        LastRefreshTick = nowTick;
        m_lastInputSeen = lastInput;
        AddToTotals(counted.active, counted.idle);
    });
    double active = counted.active;
    double idle = counted.idle;
    if (SlewClock)
        CompareClocks(step, active, idle, static_cast<double>(wallMsSinceReference));
    step([&] {
        // What the slew took is taken from the totals again.
        AddToTotals(active - counted.active, idle - counted.idle);
        SlewCompensation += counted.total() - (active + idle);
        counted.active = active;
        counted.idle = idle;
        SlewActiveTicks += active;
        SlewIdleTicks += idle;
    });
    return counted;
}

void RefreshCycle::ShowCounted(Step& step, const Counted& counted) {
    step([&] { ShowCounterStates(); });
    step([&] {
        // The refresh in which the user turns idle has just paused an active-only custom
        // timer, yet the first part of it was still active time: a running timer counts it.
        if (!m_view.CustomPaused() || m_view.CustomTimerEnabled())
            TotalCustom += m_view.CustomOnlyActive() ? counted.active : counted.total();
    });
    step([&] { m_view.ProcessStopwatches(counted.active, counted.total()); });
    step([&] { m_view.RefreshCounters(); });
    step([&] { m_view.MakeTip(); });
}

// Each statement is a step of its own, so that an error ignored in one still lets the others
// run: a warning that cannot be shown must still note the difference, or it would be tried
// again at every refresh.
void RefreshCycle::CompareClocks(Step& step, double& active, double& idle, double wallMs) {
    qint32 difference = 0;
    // The totals hold this refresh already.
    step([&] { difference = ClockDifference(TotalTicks, wallMs); });
    // Compared without std::abs, which has no answer for the smallest 32-bit number.
    const auto small = [&] { return difference > -900 && difference < 900; };
    step([&] {
        if (small())
            SlewTicks(difference, active, idle);
    });
    step([&] {
        if (!small() && LastClockDifference == 0)
            ShowClockWarning();
    });
    step([&] { LastClockDifference = difference; });
}

void RefreshCycle::ShowClockWarning() {
    try {
        m_view.ShowClockWarning();
    } catch (const AppError& e) {
        if (!isBlockedWindowError(e))
            throw;
        m_view.Beep();
    }
}

// The refresh that crosses a boundary counts in the old day and week, which are cleared only
// after it, but in the new hour. A new week is looked for only on a new day, and a new day
// only on a new hour. The day and week are cleared before the finished hour is saved: what is
// stored is then the new day's, so that an unclean end before the next save does not bring
// the old day back as today, and what is counted while the save waits for a dialog goes into
// the new day.
void RefreshCycle::RollOver(Step& step, const QDateTime& now) {
    bool newHour = false;
    step([&] { newHour = IsNewHour(now); });
    if (!newHour)
        return;
    step([&] {
        if (!IsNewDay(now))
            return;
        ResetDayTotals();
        if (IsNewWeek(now))
            ResetWeekTotals();
    });
    m_changingHour = true;
    const auto changed = qScopeGuard([this] { m_changingHour = false; });
    step([&] { SaveState(true, true); });
    step([&] { ResetHourTotals(now); });
}

void RefreshCycle::ShowCounterStates() {
    if (UserActive) {
        m_view.StartActiveCounter();
        if (m_view.CustomTimerEnabled())
            m_view.StartCustomCounter();
    } else {
        m_view.PauseActiveCounter();
        if (m_view.CustomOnlyActive())
            m_view.PauseCustomCounter();
    }
}
