#include "MainWindowFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>

#include <algorithm>

class tst_frmMainCounters : public QObject {
    Q_OBJECT
private slots:
    void init() { m_fixture = std::make_unique<MainWindowFixture>(); }
    void cleanup();
    void hiddenWindowMakesOnlyItsCounters();
    void storedPeriodIsShown_data();
    void storedPeriodIsShown();
    void choosingAPeriodShowsItsCounters_data();
    void choosingAPeriodShowsItsCounters();
    void chosenPeriodComesBackAfterARestart();
    void customTimerStartsAsStored_data();
    void customTimerStartsAsStored();
    void startAndPauseAreStored();
    void resetWhileRunningKeepsRunningFromZero();
    void customTimerCounts_data();
    void customTimerCounts();
    void onlyActiveTimeIsStored();
    void userLine_data();
    void userLine();
    void refreshTimerRuns_data();
    void refreshTimerRuns();
    void refreshGoesOnWhileASaveWaitsForItsReport();

private:
    std::unique_ptr<MainWindowFixture> m_fixture;
};

void tst_frmMainCounters::cleanup() {
    // Any error report collected during the test fails it here, with the reports joined one per
    // line as the message.
    QVERIFY2(m_fixture->reports.isEmpty(), qPrintable(m_fixture->reports.join(u'\n')));
    m_fixture.reset();
}

// A window that stays in the notification area makes its counters, which hold the values and
// words of the tip, and nothing it would show: not even once the toolkit has polished it and
// its refreshes have run.
void tst_frmMainCounters::hiddenWindowMakesOnlyItsCounters() {
    MainWindowFixture& f = *m_fixture;
    // A 20 interval with the 100 wait below lets the refresh timer fire several times, so the
    // checks cover a window that has refreshed and not only one just loaded.
    RefreshInterval = 20;
    f.load();
    QTest::qWait(100);
    // 65000 ticks with input since the last refresh; the active counter's description reads "1
    // minute 5 seconds " with its trailing space.
    f.refreshAfter(65000, true);
    QCOMPARE(f.window->findChildren<ucCounterDisplay*>().size(), 3);
    for (const ucCounterDisplay* counter : f.window->findChildren<ucCounterDisplay*>())
        QVERIFY2(counter->findChildren<QWidget*>().isEmpty(), qPrintable(counter->objectName()));
    const QList<QWidget*> made = f.window->findChildren<QWidget*>();
    // Every widget under the window must be one of the three counters, so no selector, button or
    // label was made.
    QVERIFY(std::all_of(made.cbegin(), made.cend(), [](const QWidget* widget) {
        return qobject_cast<const ucCounterDisplay*>(widget) != nullptr;
    }));
    QCOMPARE(f.counter(QStringLiteral("uCountActive"))->TimeDescription(),
             QStringLiteral("1 minute 5 seconds "));
}

void tst_frmMainCounters::storedPeriodIsShown_data() {
    QTest::addColumn<QString>("stored"); // empty: nothing stored
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("totalCaption");
    QTest::addColumn<QString>("activeCaption");
    QTest::addRow("nothing stored") << ""
                                    << "today"
                                    << "Total time today"
                                    << "Active today";
    QTest::addRow("this week") << "this week"
                               << "this week"
                               << "Total time this week"
                               << "Active this week";
    QTest::addRow("since startup") << "since startup"
                                   << "since startup"
                                   << "Total time since startup"
                                   << "Active since startup";
    QTest::addRow("not an item") << "last month"
                                 << "today"
                                 << "Total time today"
                                 << "Active today";
}

void tst_frmMainCounters::storedPeriodIsShown() {
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    QFETCH(QString, totalCaption);
    QFETCH(QString, activeCaption);
    MainWindowFixture& f = *m_fixture;
    if (!stored.isEmpty())
        SetRegSetting(QStringLiteral("CurrentCounter"), stored);
    frmMain& window = f.load();
    QCOMPARE(f.counter(QStringLiteral("uCountTotal"))->Caption(), totalCaption);
    QCOMPARE(f.counter(QStringLiteral("uCountActive"))->Caption(), activeCaption);
    // Loading writes back the period it shows: with nothing stored it writes "today", and the
    // unknown "last month" is replaced by "today".
    QCOMPARE(f.stored(QStringLiteral("CurrentCounter")), shown);
    // The selector, made when the window is first shown, shows the period loaded.
    window.show();
    QCOMPARE(f.child<QComboBox>(QStringLiteral("cboSelectTimer"))->currentText(), shown);
}

void tst_frmMainCounters::choosingAPeriodShowsItsCounters_data() {
    QTest::addColumn<int>("downPresses"); // from "today"
    QTest::addColumn<QString>("period");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("active");
    QTest::addColumn<QString>("activeCaption");
    // Today 1 h total and 30 min active, this week 2 h and 1 h, since start-up 3 s and 2 s.
    QTest::addRow("today") << 0 << "today"
                           << "01 00 00"
                           << "00 30 00"
                           << "Active today";
    QTest::addRow("this week") << 1 << "this week"
                               << "02 00 00"
                               << "01 00 00"
                               << "Active this week";
}

void tst_frmMainCounters::choosingAPeriodShowsItsCounters() {
    QFETCH(int, downPresses);
    QFETCH(QString, period);
    QFETCH(QString, total);
    QFETCH(QString, active);
    QFETCH(QString, activeCaption);
    MainWindowFixture& f = *m_fixture;
    // Values are ticks shown as hh mm ss at 1000 ticks a second: 3600000 shows as "01 00 00" and
    // 3000 as "00 00 03".
    TotalToday = 3600000;
    ActiveToday = 1800000;
    TotalThisWeek = 7200000;
    ActiveThisWeek = 3600000;
    TotalTicks = 3000;
    TotalActive = 2000;
    f.loadShown();
    auto* selector = f.child<QComboBox>(QStringLiteral("cboSelectTimer"));
    selector->setFocus();
    // The list runs since startup, today, this week, so one Down from "today" reaches "this week".
    for (int i = 0; i < downPresses; ++i)
        QTest::keyClick(selector, Qt::Key_Down);
    QCOMPARE(selector->currentText(), period);
    QCOMPARE(f.digits(QStringLiteral("uCountTotal")), total);
    QCOMPARE(f.digits(QStringLiteral("uCountActive")), active);
    QCOMPARE(f.counter(QStringLiteral("uCountActive"))->Caption(), activeCaption);
    // Each change of the selector is stored at once, with no separate save step.
    QCOMPARE(f.stored(QStringLiteral("CurrentCounter")), period);

    // Up from "today" is since start-up.
    QTest::keyClick(selector, Qt::Key_Home);
    QCOMPARE(selector->currentText(), QStringLiteral("since startup"));
    QCOMPARE(f.digits(QStringLiteral("uCountTotal")), QStringLiteral("00 00 03"));
    QCOMPARE(f.digits(QStringLiteral("uCountActive")), QStringLiteral("00 00 02"));
    QCOMPARE(f.stored(QStringLiteral("CurrentCounter")), QStringLiteral("since startup"));
}

void tst_frmMainCounters::chosenPeriodComesBackAfterARestart() {
    MainWindowFixture& f = *m_fixture;
    f.loadShown();
    f.child<QComboBox>(QStringLiteral("cboSelectTimer"))
        ->setCurrentText(QStringLiteral("this week"));
    // Destroying the window and loading a new one reads CurrentCounter back from the registry, as
    // after a restart.
    f.window.reset();
    f.load();
    QCOMPARE(f.counter(QStringLiteral("uCountTotal"))->Caption(),
             QStringLiteral("Total time this week"));
    QCOMPARE(f.counter(QStringLiteral("uCountActive"))->Caption(),
             QStringLiteral("Active this week"));
    f.window->show();
    QCOMPARE(f.child<QComboBox>(QStringLiteral("cboSelectTimer"))->currentText(),
             QStringLiteral("this week"));
}

void tst_frmMainCounters::customTimerStartsAsStored_data() {
    QTest::addColumn<QString>("stored"); // empty: nothing stored
    QTest::addColumn<bool>("running");
    QTest::addRow("nothing stored is paused") << "" << false;
    QTest::addRow("paused") << "1" << false;
    QTest::addRow("running") << "0" << true;
    // The stored text is read as a boolean, so "0" and "false" both mean not paused; with nothing
    // stored the timer starts paused.
    QTest::addRow("running as a word") << "false" << true;
}

void tst_frmMainCounters::customTimerStartsAsStored() {
    QFETCH(QString, stored);
    QFETCH(bool, running);
    MainWindowFixture& f = *m_fixture;
    if (!stored.isEmpty())
        SetRegSetting(QStringLiteral("CustomPaused"), stored);
    frmMain& window = f.load();
    QCOMPARE(f.counter(QStringLiteral("uCountCustom"))->Paused(), !running);
    // CustomTimerEnabled follows the stored state even before the window has ever been shown.
    QCOMPARE(window.CustomTimerEnabled(), running);
    // The main counters' lights: total runs, active waits for the first input.
    QVERIFY(!f.counter(QStringLiteral("uCountTotal"))->Paused());
    QVERIFY(f.counter(QStringLiteral("uCountActive"))->Paused());
    // The buttons, made when the window is first shown, offer what the timer can do.
    window.show();
    QCOMPARE(f.child<QPushButton>(QStringLiteral("cmdCustomStart"))->isEnabled(), !running);
    QCOMPARE(f.child<QPushButton>(QStringLiteral("cmdCustomPause"))->isEnabled(), running);
}

void tst_frmMainCounters::startAndPauseAreStored() {
    MainWindowFixture& f = *m_fixture;
    f.loadShown();
    auto* start = f.child<QPushButton>(QStringLiteral("cmdCustomStart"));
    auto* pause = f.child<QPushButton>(QStringLiteral("cmdCustomPause"));
    // Alt+S is the start button's access key.
    f.pressKey(Qt::Key_S, Qt::AltModifier);
    // A mnemonic clicks its button a moment later.
    QTRY_COMPARE(f.stored(QStringLiteral("CustomPaused")), QStringLiteral("0"));
    QVERIFY(!start->isEnabled());
    QVERIFY(pause->isEnabled());
    QVERIFY(!f.counter(QStringLiteral("uCountCustom"))->Paused());
    // After starting, focus moves to the active counter and does not stay on the start button,
    // which is now disabled.
    QCOMPARE(QApplication::focusWidget(), f.counter(QStringLiteral("uCountActive")));

    QTest::mouseClick(pause, Qt::LeftButton);
    // Pausing stores "1", and start and pause swap their enabled states back.
    QCOMPARE(f.stored(QStringLiteral("CustomPaused")), QStringLiteral("1"));
    QCOMPARE(QApplication::focusWidget(), f.counter(QStringLiteral("uCountActive")));
    QVERIFY(start->isEnabled());
    QVERIFY(!pause->isEnabled());
    QVERIFY(f.counter(QStringLiteral("uCountCustom"))->Paused());
}

void tst_frmMainCounters::resetWhileRunningKeepsRunningFromZero() {
    MainWindowFixture& f = *m_fixture;
    SetRegBoolean(QStringLiteral("CustomPaused"), false);
    f.loadShown();
    // 5000 ticks with input add 5000 to the running custom timer; Reset then zeroes it without
    // pausing, so the next 2000 show as "00 00 02".
    f.refreshAfter(5000, true);
    QCOMPARE(TotalCustom, 5000.0);
    QTest::mouseClick(f.child<QPushButton>(QStringLiteral("cmdCustomReset")), Qt::LeftButton);
    QCOMPARE(TotalCustom, 0.0);
    QCOMPARE(f.digits(QStringLiteral("uCountCustom")), QStringLiteral("00 00 00"));
    QVERIFY(f.window->CustomTimerEnabled());
    f.refreshAfter(2000, true);
    QCOMPARE(TotalCustom, 2000.0);
    QCOMPARE(f.digits(QStringLiteral("uCountCustom")), QStringLiteral("00 00 02"));
}

void tst_frmMainCounters::customTimerCounts_data() {
    QTest::addColumn<bool>("onlyActive");
    QTest::addColumn<double>("custom");
    QTest::addColumn<bool>("pausedAfter");
    QTest::addColumn<bool>("shown"); // started with its button, or stored running and hidden
    // 3 s with an input 1.5 s in, then 70 s without: the idle period of 60 s after the input
    // still counts as active, 58.5 s of the 70.
    QTest::addRow("all time") << false << 73000.0 << false << true;
    QTest::addRow("active time only") << true << 61500.0 << true << true;
    QTest::addRow("all time, never shown") << false << 73000.0 << false << false;
    QTest::addRow("active time only, never shown") << true << 61500.0 << true << false;
}

void tst_frmMainCounters::customTimerCounts() {
    QFETCH(bool, onlyActive);
    QFETCH(double, custom);
    QFETCH(bool, pausedAfter);
    QFETCH(bool, shown);
    MainWindowFixture& f = *m_fixture;
    // The shown rows start the timer with its button after loading; the hidden rows store it as
    // running and never show the window, and both must count the same amounts.
    SetRegBoolean(QStringLiteral("CustomOnlyActive"), onlyActive);
    if (shown) {
        f.loadShown();
        QCOMPARE(f.child<QCheckBox>(QStringLiteral("chkCustomOnlyActive"))->isChecked(),
                 onlyActive);
        QTest::mouseClick(f.child<QPushButton>(QStringLiteral("cmdCustomStart")), Qt::LeftButton);
    } else {
        SetRegBoolean(QStringLiteral("CustomPaused"), false);
        f.load();
    }
    // Trace for active-only: these 3000 ticks with input all count, and the input lands at 1500.
    // Of the next 70000 without input, 58500 count, up to 60000 after that input, giving 3000 +
    // 58500 = 61500. All-time rows add the full 70000 for 73000.
    f.refreshAfter(3000, true);
    QVERIFY(!f.counter(QStringLiteral("uCountActive"))->Paused());
    f.refreshAfter(70000, false);
    // The active counter pauses after 60000 without input; the active-only custom counter shows
    // paused with it, while the all-time one keeps running.
    QVERIFY(f.counter(QStringLiteral("uCountActive"))->Paused());
    QCOMPARE(TotalCustom, custom);
    QCOMPARE(f.counter(QStringLiteral("uCountCustom"))->Paused(), pausedAfter);
    // Idle time adds nothing more to an active-only timer.
    f.refreshAfter(10000, false);
    QCOMPARE(TotalCustom, custom + (onlyActive ? 0 : 10000));
    // Input starts it again: it still runs, as far as its buttons go.
    f.refreshAfter(1000, true);
    QVERIFY(!f.counter(QStringLiteral("uCountCustom"))->Paused());
}

void tst_frmMainCounters::onlyActiveTimeIsStored() {
    MainWindowFixture& f = *m_fixture;
    f.loadShown();
    // Nothing is written at load; the setting appears only once the user changes the box.
    QCOMPARE(f.stored(QStringLiteral("CustomOnlyActive")), QStringLiteral("<none>"));
    // Alt+A ticks the box through its access key, storing "1"; the click after it unticks the box,
    // storing "0".
    f.pressKey(Qt::Key_A, Qt::AltModifier);
    QTRY_COMPARE(f.stored(QStringLiteral("CustomOnlyActive")), QStringLiteral("1"));
    QTest::mouseClick(f.child<QCheckBox>(QStringLiteral("chkCustomOnlyActive")), Qt::LeftButton);
    QCOMPARE(f.stored(QStringLiteral("CustomOnlyActive")), QStringLiteral("0"));
}

void tst_frmMainCounters::userLine_data() {
    QTest::addColumn<QString>("user");
    QTest::addColumn<bool>("atLogon");
    QTest::addColumn<QString>("storedProject"); // empty: nothing stored
    QTest::addColumn<QString>("lineStart");
    QTest::addColumn<QString>("project");
    QTest::addRow("known user") << "alice" << false << ""
                                << "Logged in as alice on computer desk"
                                << "";
    QTest::addRow("unknown user") << "<Unknown>" << false << ""
                                  << "Not logged in.  Computer name: desk"
                                  << "";
    QTest::addRow("at log-on, nothing stored") << "alice" << true << ""
                                               << "Logged in as alice on computer desk at "
                                               << "alice logged on";
    QTest::addRow("at log-on, a project stored") << "alice" << true << "Audit"
                                                 << "Logged in as alice on computer desk at "
                                                 << "Audit";
}

void tst_frmMainCounters::userLine() {
    QFETCH(QString, user);
    QFETCH(bool, atLogon);
    QFETCH(QString, storedProject);
    QFETCH(QString, lineStart);
    QFETCH(QString, project);
    MainWindowFixture& f = *m_fixture;
    // Set before loadShown so the window builds its user line and project field from them.
    UserName = user;
    StartedAtLogon = atLogon;
    if (!storedProject.isEmpty())
        SetRegSetting(QStringLiteral("ProjectName"), storedProject);
    f.loadShown();
    const QString line = f.child<QLabel>(QStringLiteral("lblUserName"))->text();
    QVERIFY2(line.startsWith(lineStart), qPrintable(line));
    // Text follows the line start, which ends in "at ", only at log-on; in the other rows the line
    // must be exactly lineStart.
    QCOMPARE(line.size() > lineStart.size(), atLogon);
    // At log-on with nothing stored the field shows "<user> logged on", a stored project takes its
    // place, and outside log-on the field is empty.
    QCOMPARE(f.child<QLineEdit>(QStringLiteral("txtProjectName"))->text(), project);
    // What loading put there is not stored as the user's project name.
    QCOMPARE(f.stored(QStringLiteral("ProjectName")),
             storedProject.isEmpty() ? QStringLiteral("<none>") : storedProject);
}

void tst_frmMainCounters::refreshTimerRuns_data() {
    QTest::addColumn<int>("setting");
    QTest::addColumn<int>("interval");
    QTest::addRow("as set") << 250 << 250;
    // Any setting of 0 or below gives a 1000 interval, while a positive setting such as 250 is
    // used as is.
    QTest::addRow("zero would never pause") << 0 << 1000;
    QTest::addRow("below zero") << -40 << 1000;
}

void tst_frmMainCounters::refreshTimerRuns() {
    QFETCH(int, setting);
    QFETCH(int, interval);
    RefreshInterval = setting;
    m_fixture->load();
    auto* timer = m_fixture->child<QTimer>(QStringLiteral("timRefresh"));
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), interval);
}

// A save that fails shows its report from inside the refresh timer's handler; while the report
// waits for the user, the timer goes on counting, and its saves do not stack a second report.
void tst_frmMainCounters::refreshGoesOnWhileASaveWaitsForItsReport() {
    MainWindowFixture& f = *m_fixture;
    // Captures SaveInterval now and, on any exit including a failed check, destroys the window
    // first and only then restores the value.
    const auto restore = qScopeGuard([&, saveInterval = SaveInterval] {
        f.window.reset();
        SaveInterval = saveInterval;
    });
    RefreshInterval = 20;
    // Removing the data file after loading is what makes the saves fail and raise reports.
    SaveInterval = 0;
    f.load();
    QVERIFY(QFile::remove(f.dataFile.path()));
    int reports = 0;
    int open = 0;
    int mostOpen = 0;
    bool countedMeanwhile = false;
    // Runs for each report while that report waits. open counts reports open at once and mostOpen
    // keeps the highest count. It moves the clock 1000 ticks and waits up to 5000 for TotalTicks
    // to grow, which happens only if the refresh timer still fires during the wait.
    lmMsgErr::ErrorReporter::setResponder([&](const lmMsgErr::ErrorReport&) {
        ++reports;
        mostOpen = std::max(mostOpen, ++open);
        const double before = TotalTicks;
        f.clock.advance(1000);
        countedMeanwhile = QTest::qWaitFor([&] { return TotalTicks > before; }, 5000);
        --open;
        // Answers each report with Cancel.
        return QString(lmMsgErr::ReportCancel);
    });
    // Waits until at least one report came and all have returned; mostOpen of 1 shows that no
    // second report opened inside the first.
    QTRY_VERIFY_WITH_TIMEOUT(reports > 0 && open == 0, 10000);
    QVERIFY(countedMeanwhile);
    QCOMPARE(mostOpen, 1);
}

QTEST_MAIN(tst_frmMainCounters)
#include "tst_frmMainCounters.moc"
