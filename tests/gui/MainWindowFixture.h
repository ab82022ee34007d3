/*
 * Sets up the program's globals and message library for one main window under test and tears them
 * down again, so that several runs can share one registry and data file. The constructor routes
 * the tray check and the process end into the fixture; start then zeroes the counters, sets fixed
 * settings globals, sets the fake clock to a known tick and installs responders that record error
 * reports and messages instead of showing them. load and loadShown build the window, refreshAfter
 * steps the clock and runs the window's recalculation, and the accessors read its counters and
 * stored settings.
 */
#pragma once

#include "DataSupport.h"
#include "TestSupport.h"

#include "app/AppGlobals.h"
#include "app/Counters.h"
#include "app/Settings.h"
#include "app/SharedObjects.h"
#include "app/Startup.h"
#include "msglib/ErrorReporter.h"
#include "msglib/MessageBoxObject.h"
#include "settings/modRegistry.h"
#include "timing/modIdle.h"
#include "ui/NotifyIcon.h"
#include "ui/TrayTip.h"
#include "ui/frmMain.h"
#include "ui/modMessage.h"
#include "ui/modXPLook.h"
#include "ui/ucCounterDisplay.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QTest>

#include <memory>

// Everything a main window needs, in a test: its own registry and data file, a clock the test
// steps, the message library answering in code, and a FinishUp that counts the ends rather
// than ending.
class MainWindowFixture {
public:
    using Answer = std::function<void(const lmMsgErr::MessageRequest&, lmMsgErr::MessageOutcome&)>;

    MainWindowFixture() {
        NotifyIcon::setTrayProbe([this] { return trayAvailable; });
        // Each process end is counted in ends instead of ending the test.
        setProcessEnd([this](int) { ++ends; });
        start();
    }

    ~MainWindowFixture() {
        stop();
        // Cleared so the probe no longer calls into this fixture once it is gone.
        NotifyIcon::setTrayProbe(nullptr);
    }

    // A new run of the program on the same registry.
    void restart() {
        // The registry and data file members are left as they are, so the next start sees what the
        // previous run saved.
        stop();
        start();
    }

    frmMain& load() {
        window = std::make_unique<frmMain>();
        return *window;
    }

    // Shown and active, so that its keys reach it as the user's do.
    frmMain& loadShown() {
        load().show();
        window->activateWindow();
        // The result is ignored; a window that never became active shows up in the checks on its
        // keys.
        [[maybe_unused]] const bool active = QTest::qWaitForWindowActive(window.get());
        return *window;
    }
    void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) const {
        QTest::keyClick(window->windowHandle(), key, modifiers);
    }

    template <class Widget> Widget* child(const QString& name) const {
        return window->findChild<Widget*>(name);
    }
    ucCounterDisplay* counter(const QString& name) const { return child<ucCounterDisplay>(name); }
    QAction* action(const QString& name) const { return child<QAction>(name); }
    QString digits(const QString& counterName) const {
        // Needs the counter and its lblCounter label to exist.
        return counter(counterName)->findChild<QLabel*>(QStringLiteral("lblCounter"))->text();
    }
    QString stored(const QString& name) const {
        return GetRegSetting(name, QStringLiteral("<none>"));
    }
    // One refresh ms after the previous one, with an input half-way through or none.
    void refreshAfter(quint32 ms, bool withInput) {
        // Splitting by ms / 2 and ms - ms / 2 loses nothing on odd values: 1001 becomes 500, then
        // the input, then 501.
        clock.advance(ms / 2);
        if (withInput)
            clock.input();
        clock.advance(ms - ms / 2);
        window->cycle().RecalcTimes();
    }

    TempRegistry registry;
    TempDataFile dataFile; // after the registry, which names it
    FakeClock clock;
    std::unique_ptr<frmMain> window;
    // routine: description of each error report, in the order given.
    QStringList reports;
    QList<lmMsgErr::MessageRequest> messages;
    // Optional hook run after the default answer; it may change the outcome for each request.
    Answer answer;
    int ends = 0;

    // What the tray probe answers; a test sets it before load to change it.
    bool trayAvailable = true;

private:
    void start() {
        resetGlobals();
        InitXPLook();
        // Each run starts from the same clock base: tick 100000 and no wrap offset or previous
        // reading.
        clock.tick = 100000;
        TickWrapOffset = 0;
        PreviousTickReading = 0;
        InitIdleTracker();
        TakeClockReferences();
        ErrorReporter = new lmMsgErr::ErrorReporter;
        lmMsgErr::ErrorReporter::setResponder([this](const lmMsgErr::ErrorReport& report) {
            reports << report.routine + QStringLiteral(": ") + report.description;
            // Every report is answered with ReportCancel.
            return QString(lmMsgErr::ReportCancel);
        });
        InitMessageBox();
        lmMsgErr::MessageBoxObject::setResponder(
            [this](const lmMsgErr::MessageRequest& request, lmMsgErr::MessageOutcome& outcome) {
                messages << request;
                // Cancel is the answer unless the answer hook sets another.
                outcome.answer = lmMsgErr::AnswerCancel;
                if (answer)
                    answer(request, outcome);
            });
        // Reset for each run, so a restart begins with no recorded messages, no hook and no ends;
        // reports are kept across runs.
        messages.clear();
        answer = nullptr;
        ends = 0;
    }

    void stop() {
        // The window is destroyed first, while the message objects still exist.
        window.reset();
        lmMsgErr::MessageBoxObject::setResponder(nullptr);
        lmMsgErr::ErrorReporter::setResponder(nullptr);
        delete MessageBoxObject;
        MessageBoxObject = nullptr;
        delete ErrorReporter;
        ErrorReporter = nullptr;
    }

    // Zeroes every counter and sets fixed test values: user alice on desk, a 60000 ms idle period,
    // a 1000 ms refresh, the tray icon on.
    static void resetGlobals() {
        for (double* c :
             {&TotalActive, &TotalIdle, &TotalTicks, &ActiveToday, &TotalToday, &ActiveThisWeek,
              &TotalThisWeek, &TotalCustom, &HourActiveTicks, &HourTotalTicks, &HourActiveSurplus,
              &HourTotalSurplus, &SlewActiveTicks, &SlewIdleTicks, &SlewCompensation})
            *c = 0;
        UserActive = false;
        ShuttingDown = false;
        StartedAtLogon = false;
        UserName = QStringLiteral("alice");
        ComputerName = QStringLiteral("desk");
        UseTrayIcon = true;
        ShowDays = false;
        SlewClock = false;
        IdlePeriod = 60000;
        RefreshInterval = 1000;
        TrayIconData = NOTIFYICONDATA();
    }
};
