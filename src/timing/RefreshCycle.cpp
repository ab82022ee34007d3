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

#include <algorithm>
#include <cmath>
#include <limits>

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

TickSplit SplitInterval(double lastInput, double nowTick, double lastRefreshTick, double idlePeriod,
                        bool& userActive) {
    const double interval = nowTick - lastRefreshTick;
    if (lastInput >= lastRefreshTick) {
        userActive = true;
        return {interval, 0};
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
        step([&] { SaveState(false, true); });
    });
}

void RefreshCycle::RecalcTimes() {
    if (RecalcBusy)
        return;
    RecalcBusy = true;
    double A = 0;
    double I = 0;
    double T = 0;
    double nowTick = LastRefreshTick;
    QDateTime now = LastRefreshTime;
    reported(QStringLiteral("RecalcTimes&"), QString(), [&](Step& step) {
        double lastInput = 0;
        // The clocks are compared to the millisecond: whole seconds of the wall clock against
        // milliseconds of ticks would differ by a second at some phases of the second and
        // start a slew where the clocks agree.
        qint64 wallMsSinceReference = 0;
        step([&] {
            lastInput = GetLatestInputTickDouble();
            nowTick = GetDoubleTickCount();
            const QDateTime exactNow = currentClock().Now();
            now = ToTheSecond(exactNow);
            wallMsSinceReference = SlewReferenceTime.msecsTo(exactNow);
        });
        step([&] {
            const TickSplit split =
                SplitInterval(lastInput, nowTick, LastRefreshTick, IdlePeriod, UserActive);
            A = split.active;
            I = split.idle;
            T = A + I;
        });
        if (SlewClock)
            CompareClocks(step, A, I, static_cast<double>(wallMsSinceReference));
        step([&] {
            SlewCompensation += T - A - I;
            T = A + I;
        });
        step([&] {
            TotalActive += A;
            TotalIdle += I;
            TotalTicks += T;
            ActiveToday += A;
            TotalToday += T;
            ActiveThisWeek += A;
            TotalThisWeek += T;
            SlewActiveTicks += A;
            SlewIdleTicks += I;
        });
        RollOver(step, now);
        step([&] { AddToHour(HourActiveTicks, A, HourActiveSurplus); });
        step([&] { AddToHour(HourTotalTicks, T, HourTotalSurplus); });
        step([&] { LastRefreshTick = nowTick; });
        step([&] { ShowCounterStates(); });
        step([&] { LastRefreshTime = now; });
        step([&] {
            // The refresh in which the user turns idle has just paused an active-only custom
            // timer, yet the first part of it was still active time: a running timer counts it.
            if (!m_view.CustomPaused() || m_view.CustomTimerEnabled())
                TotalCustom += m_view.CustomOnlyActive() ? A : T;
        });
        step([&] { m_view.ProcessStopwatches(A, T); });
        step([&] { m_view.RefreshCounters(); });
        step([&] { m_view.MakeTip(); });
    });
    traceRefresh(A, I, LastClockDifference);
    // Cleared also when the routine was left after an error, or no refresh would ever run
    // again.
    RecalcBusy = false;
}

// Each statement is a step of its own, so that an error ignored in one still lets the others
// run: a warning that cannot be shown must still note the difference, or it would be tried
// again at every refresh.
void RefreshCycle::CompareClocks(Step& step, double& active, double& idle, double wallMs) {
    qint32 difference = 0;
    step([&] { difference = ClockDifference(TotalTicks + active + idle, wallMs); });
    step([&] {
        if (std::abs(difference) < 900)
            SlewTicks(difference, active, idle);
    });
    step([&] {
        if (std::abs(difference) >= 900 && LastClockDifference == 0)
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
// only on a new hour.
void RefreshCycle::RollOver(Step& step, const QDateTime& now) {
    bool newHour = false;
    step([&] { newHour = IsNewHour(now); });
    if (!newHour)
        return;
    step([&] { SaveState(true, true); });
    step([&] { ResetHourTotals(now); });
    bool newDay = false;
    step([&] {
        newDay = IsNewDay(now);
        if (!newDay)
            return;
        ResetDayTotals();
        if (IsNewWeek(now))
            ResetWeekTotals();
    });
    // The save above stored the old day's totals under the new day's date: an unclean end
    // before the next save would bring them back as today's.
    if (newDay)
        step([&] { SaveState(true, false); });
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
