// A stopwatch's counting: each refresh's time, the counters and tip that show it, and the
// buttons that start, pause and reset it.
#include "frmStopWatch.h"

#include "TrayWindow.h"
#include "app/AppError.h"
#include "app/Counters.h"
#include "app/Trace.h"
#include "platform/Clock.h"
#include "timing/modRollover.h"
#include "ucCounterDisplay.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// The user's activity flag is passed along with this refresh's activity and tick difference, and
// the counters are redrawn only after m_Count has taken them in.
void frmStopWatch::UpdateStopwatch(double ThisActive, double TickDiff) {
    reported(QStringLiteral("Public Sub UpdateStopwatch(ThisActive As Double, TickDiff As "
                            "Double)&"),
             QString(), [&](Step& step) {
                 step([&] { m_Count.UpdateStopwatch(UserActive, ThisActive, TickDiff); });
                 step([&] { showCount(); });
             });
    // The trace is written after the update steps, so it shows the new counts: totals rounded to
    // whole ticks, and 1 for running or 0 for paused.
    if (TraceOn())
        Trace(QStringLiteral("stopwatch %1 total=%2 active=%3 running=%4")
                  .arg(StopWatchName())
                  .arg(m_Count.Total, 0, 'f', 0)
                  .arg(m_Count.Active, 0, 'f', 0)
                  .arg(int(!m_Count.Paused())));
}

// The tick counts must be set before RefreshDisplay, which copies them into the described ticks.
// MakeTip comes after RefreshDisplay because the tip reads each counter's TimeDescription, which
// is built from those described ticks.
void frmStopWatch::showCount() {
    reported(QStringLiteral("showCount&"), QString(), [&](Step& step) {
        step([&] {
            uCountCustom->setTickCount(m_Count.Total);
            uCountCustomActive->setTickCount(m_Count.Active);
            // The total and the active counter take their running state separately, so the active
            // light can show paused while the total runs.
            if (m_Count.Paused())
                uCountCustom->Pause();
            else
                uCountCustom->Start();
            if (m_Count.ActivePaused())
                uCountCustomActive->Pause();
            else
                uCountCustomActive->Start();
        });
        step([&] { RefreshDisplay(); });
        step([&] { MakeTip(); });
    });
}

void frmStopWatch::RefreshDisplay() {
    reported(QStringLiteral("RefreshDisplay&"), QString(), [&](Step& step) {
        // Each counter gets its own step, so the second is still handled when the first fails.
        for (ucCounterDisplay* counter : {uCountCustom, uCountCustomActive}) {
            // Hidden counters keep their descriptions current for the tip without drawing.
            step([&] {
                if (ShownOnScreen(this))
                    counter->RefreshDisplay();
                else
                    counter->CalcParts();
            });
        }
    });
}

void frmStopWatch::EnableCustomStartButtons(bool loading) {
    reported(QStringLiteral("EnableCustomStartButtons&"), QString(), [&](Step& step) {
        // Read once, so every control below follows the same state. The name can be edited only
        // while paused, and the name tip shows only while running.
        const bool paused = m_Count.Paused();
        step([&] {
            cmdCustomStart->setEnabled(paused);
            mnuStart->setEnabled(paused);
            cmdCustomPause->setEnabled(!paused);
            mnuPause->setEnabled(!paused);
            txtProjectName->setEnabled(paused);
            lblNameTip->setVisible(!paused);
        });
        // Pausing stores the hour's count under the name in use; starting under a name other
        // than the one stored last begins that name's hour rows.
        if (paused && !loading) {
            step([&] { UpdateStopwatchDatabase(); });
            step([&] { m_LastStoredName = StopWatchName(); });
        } else if (!paused && StopWatchName() != m_LastStoredName) {
            // Starting under a new name seeds its hour totals with the ticks already gone in the
            // current hour.
            step([&] { ResetStopwatchHourTotals(CalcCurrentHourTicks(currentClock().Now())); });
        }
    });
}

void frmStopWatch::cmdCustomStart_Click() {
    counterButton(
        QStringLiteral("cmdCustomStart_Click&"), [this] { m_Count.Start(); }, true);
}

void frmStopWatch::cmdCustomPause_Click() {
    counterButton(
        QStringLiteral("cmdCustomPause_Click&"), [this] { m_Count.Pause(); }, true);
}

void frmStopWatch::cmdCustomReset_Click() {
    counterButton(
        QStringLiteral("cmdCustomReset_Click&"), [this] { m_Count.Reset(); }, false);
}

// Start and pause also reset the buttons and store or begin hour rows. Reset passes false and
// leaves both as they are. Either way, focus goes back through focusClose.
void frmStopWatch::counterButton(const QString& routine, const std::function<void()>& change,
                                 bool startOrPause) {
    reported(routine, QString(), [&](Step& step) {
        step([&] {
            change();
            showCount();
        });
        if (startOrPause)
            step([&] { EnableCustomStartButtons(false); });
        step([&] { focusClose(); });
    });
}
