#include "DataSupport.h"
#include "TestSupport.h"

#include "app/AppError.h"
#include "app/Counters.h"
#include "app/Numbers.h"
#include "app/SavedState.h"
#include "app/Settings.h"
#include "app/SharedObjects.h"
#include "data/modTimeDatabase.h"
#include "msglib/ErrorReporter.h"
#include "settings/modRegistry.h"
#include "timing/RefreshCycle.h"
#include "timing/modIdle.h"
#include "timing/modSlew.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Records what the cycle asks of its window.
class FakeView : public RefreshView {
public:
    bool customEnabled = false;
    bool customOnlyActive = false;
    bool customPaused = true;
    QStringList calls;
    int clockWarnings = 0;
    long clockWarningError = 0;
    int beeps = 0;
    double stopwatchActive = -1;
    double stopwatchTotal = -1;
    std::function<void()> onRefreshCounters;

    bool CustomTimerEnabled() override { return customEnabled; }
    bool CustomOnlyActive() override { return customOnlyActive; }
    bool CustomPaused() override { return customPaused; }
    void StartActiveCounter() override { calls << QStringLiteral("active start"); }
    void PauseActiveCounter() override { calls << QStringLiteral("active pause"); }
    void StartCustomCounter() override { calls << QStringLiteral("custom start"); }
    void PauseCustomCounter() override { calls << QStringLiteral("custom pause"); }
    void ShowClockWarning() override {
        ++clockWarnings;
        if (clockWarningError)
            raiseError(clockWarningError, QStringLiteral("Can't show non-modal form"));
    }
    void Beep() override { ++beeps; }
    void ProcessStopwatches(double active, double total) override {
        stopwatchActive = active;
        stopwatchTotal = total;
    }
    void RefreshCounters() override {
        if (onRefreshCounters)
            onRefreshCounters();
    }
    void MakeTip() override {}
};

void resetCounters() {
    for (double* c :
         {&TotalActive, &TotalIdle, &TotalTicks, &ActiveToday, &TotalToday, &ActiveThisWeek,
          &TotalThisWeek, &TotalCustom, &HourActiveTicks, &HourTotalTicks, &HourActiveSurplus,
          &HourTotalSurplus, &SlewActiveTicks, &SlewIdleTicks, &SlewCompensation})
        *c = 0;
    UserActive = false;
    UnwrittenHours.clear();
}

} // namespace

class tst_refreshCycle : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void splitInterval_data();
    void splitInterval();
    void splitAfterAGap_data();
    void splitAfterAGap();
    void clockDifference_data();
    void clockDifference();
    void countersGrowByTheParts();
    void idleUserWithoutInputCountsIdle();
    void longGapAfterActivity();
    void hourCapKeepsSurplus_data();
    void hourCapKeepsSurplus();
    void customTimer_data();
    void customTimer();
    void counterStates_data();
    void counterStates();
    void nestedRunCountsWhatCameAfter();
    void countToTheEnd();
    void clockWarning_data();
    void clockWarning();
    void errorAnswers_data();
    void errorAnswers();
    void boundaries_data();
    void boundaries();
    void hourEndsWrittenWhileASaveReportIsUp();
    void countingGoesOnWhileTheHourChangeWaits();
    void clockReferencesAreTakenTogether();
    void noSlewWhereTheClocksAgree_data();
    void noSlewWhereTheClocksAgree();
    void slewRemovesADifference();
    void restartAfterALargeDifference();

private:
    std::unique_ptr<FakeClock> m_clock;
    // A new hour saves the counters and writes the hour's rows: a registry and a data file of
    // the test's own.
    std::unique_ptr<TempRegistry> m_registry;
    std::unique_ptr<TempDataFile> m_data;
    std::unique_ptr<lmMsgErr::ErrorReporter> m_reporter;
    QStringList m_reports;
    QString m_answer;
};

void tst_refreshCycle::init() {
    m_clock = std::make_unique<FakeClock>();
    m_registry = std::make_unique<TempRegistry>();
    m_data = std::make_unique<TempDataFile>();
    m_clock->tick = 100000;
    m_clock->lastInput = 0;
    resetCounters();
    IdlePeriod = 60000;
    SlewClock = true;
    TickWrapOffset = 0;
    PreviousTickReading = 0;
    InitIdleTracker();
    RestartSinceStartup();
    TakeClockReferences();
    m_reporter = std::make_unique<lmMsgErr::ErrorReporter>();
    ErrorReporter = m_reporter.get();
    m_reports.clear();
    m_answer = QStringLiteral("5");
    lmMsgErr::ErrorReporter::setResponder([this](const lmMsgErr::ErrorReport& r) {
        m_reports << r.routine;
        return m_answer;
    });
}

void tst_refreshCycle::cleanup() {
    ErrorReporter = nullptr;
    lmMsgErr::ErrorReporter::setResponder(nullptr);
    m_reporter.reset();
    m_data.reset();
    m_registry.reset();
    m_clock.reset();
}

void tst_refreshCycle::splitInterval_data() {
    QTest::addColumn<double>("lastInput");
    QTest::addColumn<double>("lastRefresh");
    QTest::addColumn<double>("now");
    QTest::addColumn<bool>("activeBefore");
    QTest::addColumn<double>("active");
    QTest::addColumn<double>("idle");
    QTest::addColumn<bool>("activeAfter");
    // Idle period 60000 ms throughout.
    QTest::addRow("input since the refresh")
        << 100500.0 << 100000.0 << 101000.0 << false << 1000.0 << 0.0 << true;
    QTest::addRow("input at the refresh tick")
        << 100000.0 << 100000.0 << 101000.0 << false << 1000.0 << 0.0 << true;
    QTest::addRow("idle stays idle")
        << 10000.0 << 100000.0 << 101000.0 << false << 0.0 << 1000.0 << false;
    QTest::addRow("active, input 30 s ago")
        << 71000.0 << 100000.0 << 101000.0 << true << 1000.0 << 0.0 << true;
    QTest::addRow("idle period runs out mid-interval")
        << 40500.0 << 100000.0 << 101000.0 << true << 500.0 << 500.0 << false;
    QTest::addRow("exactly the idle period stays active")
        << 41000.0 << 100000.0 << 101000.0 << true << 1000.0 << 0.0 << true;
    QTest::addRow("long gap after activity")
        << 99000.0 << 100000.0 << 3700000.0 << true << 59000.0 << 3541000.0 << false;
    QTest::addRow("no time passed")
        << 99000.0 << 100000.0 << 100000.0 << true << 0.0 << 0.0 << true;
    QTest::addRow("idle period shortened while active")
        << 10000.0 << 100000.0 << 101000.0 << true << 0.0 << 1000.0 << false;
}

void tst_refreshCycle::splitInterval() {
    QFETCH(double, lastInput);
    QFETCH(double, lastRefresh);
    QFETCH(double, now);
    QFETCH(bool, activeBefore);
    QFETCH(double, active);
    QFETCH(double, idle);
    QFETCH(bool, activeAfter);
    bool userActive = activeBefore;
    // The input the previous refresh saw matters only after a gap (the table below).
    const TickSplit split =
        SplitInterval(lastInput, lastInput, now, lastRefresh, 60000, userActive);
    QCOMPARE(split.active, active);
    QCOMPARE(split.idle, idle);
    QCOMPARE(userActive, activeAfter);
    QCOMPARE(split.active + split.idle, now - lastRefresh);
}

void tst_refreshCycle::splitAfterAGap_data() {
    QTest::addColumn<double>("previousInput");
    QTest::addColumn<bool>("activeBefore");
    QTest::addColumn<double>("lastInput");
    QTest::addColumn<double>("now");
    QTest::addColumn<double>("active");
    QTest::addColumn<bool>("activeAfter");
    // The previous refresh at 100 s; idle period 60 s.
    QTest::addRow("woken by a key, idle before the gap")
        << 0.0 << false << 3699800.0 << 3700000.0 << 60200.0 << true;
    QTest::addRow("woken by a key, active before the gap")
        << 95000.0 << true << 3699800.0 << 3700000.0 << 55000.0 + 60200.0 << true;
    QTest::addRow("input early in the gap, none after")
        << 95000.0 << true << 150000.0 << 3700000.0 << 110000.0 << false;
    QTest::addRow("inputs close enough to join")
        << 95000.0 << true << 200000.0 << 3700000.0 << 160000.0 << false;
    QTest::addRow("input ahead of an ordinary interval, idle before")
        << 0.0 << false << 130000.0 << 130000.0 << 30000.0 << true;
}

// A refresh that comes long after the previous one (a suspended machine, a stalled timer)
// books as active only what the inputs it sees can vouch for.
void tst_refreshCycle::splitAfterAGap() {
    QFETCH(double, previousInput);
    QFETCH(bool, activeBefore);
    QFETCH(double, lastInput);
    QFETCH(double, now);
    QFETCH(double, active);
    QFETCH(bool, activeAfter);
    const double lastRefresh = 100000;
    bool userActive = activeBefore;
    const TickSplit split =
        SplitInterval(lastInput, previousInput, now, lastRefresh, 60000, userActive);
    QCOMPARE(split.active, active);
    QCOMPARE(split.idle, now - lastRefresh - active);
    QCOMPARE(userActive, activeAfter);
}

void tst_refreshCycle::clockDifference_data() {
    QTest::addColumn<double>("tickMs");
    QTest::addColumn<double>("wallMs");
    QTest::addColumn<qint32>("seconds");
    QTest::addRow("in step") << 61000.0 << 61000.0 << 0;
    QTest::addRow("tick ahead by less than a second") << 61999.0 << 61000.0 << 0;
    QTest::addRow("wall ahead by less than a second") << 61000.0 << 61999.0 << 0;
    QTest::addRow("tick ahead a second") << 62000.0 << 61000.0 << 1;
    QTest::addRow("wall ahead 899.999 s") << 1000.0 << 900999.0 << -899;
    QTest::addRow("wall ahead 900 s and a little") << 1000.0 << 901005.0 << -900;
    QTest::addRow("wall put back 900 s") << 901000.0 << 1000.0 << 900;
    QTest::addRow("wall put a thousand years on") << 1000.0 << 3.2e13 << qint32(INT32_MIN);
    QTest::addRow("wall put a thousand years back") << 3.2e13 << 1000.0 << qint32(INT32_MAX);
}

void tst_refreshCycle::clockDifference() {
    QFETCH(double, tickMs);
    QFETCH(double, wallMs);
    QFETCH(qint32, seconds);
    QCOMPARE(ClockDifference(tickMs, wallMs), seconds);
}

void tst_refreshCycle::countersGrowByTheParts() {
    FakeView view;
    RefreshCycle cycle(view);
    m_clock->advance(400);
    m_clock->input();
    m_clock->advance(600);
    cycle.RecalcTimes();
    QVERIFY(UserActive);
    for (double c : {TotalActive, TotalTicks, ActiveToday, TotalToday, ActiveThisWeek,
                     TotalThisWeek, HourActiveTicks, HourTotalTicks, SlewActiveTicks})
        QCOMPARE(c, 1000.0);
    QCOMPARE(TotalIdle, 0.0);
    QCOMPARE(LastRefreshTick, 101000.0);
    QCOMPARE(LastRefreshTime, m_clock->now);
    QCOMPARE(view.stopwatchActive, 1000.0);
    QCOMPARE(view.stopwatchTotal, 1000.0);
}

void tst_refreshCycle::idleUserWithoutInputCountsIdle() {
    FakeView view;
    RefreshCycle cycle(view);
    // An input just before start-up does not count: the user starts idle.
    m_clock->lastInput = m_clock->tick - 10;
    m_clock->advance(1000);
    cycle.RecalcTimes();
    QVERIFY(!UserActive);
    QCOMPARE(TotalIdle, 1000.0);
    QCOMPARE(TotalActive, 0.0);
    QCOMPARE(TotalTicks, 1000.0);
    QCOMPARE(SlewIdleTicks, 1000.0);
}

// A gap (a suspended machine, a timer that did not fire) after activity counts as idle but for
// the rest of the idle period after the latest input.
void tst_refreshCycle::longGapAfterActivity() {
    FakeView view;
    RefreshCycle cycle(view);
    m_clock->advance(500);
    m_clock->input();
    m_clock->advance(500);
    cycle.RecalcTimes();
    QVERIFY(UserActive);
    m_clock->advance(3600000);
    cycle.RecalcTimes();
    QVERIFY(!UserActive);
    // The idle period after the input at 500 ms runs 59500 ms past this refresh.
    QCOMPARE(TotalActive, 1000.0 + 59500.0);
    QCOMPARE(TotalIdle, 3600000.0 - 59500.0);
    QCOMPARE(TotalTicks, 3601000.0);
}

void tst_refreshCycle::hourCapKeepsSurplus_data() {
    QTest::addColumn<double>("hourBefore");
    QTest::addColumn<double>("surplusBefore");
    QTest::addColumn<double>("hourAfter");
    QTest::addColumn<double>("surplusAfter");
    QTest::addRow("below the cap") << 1000.0 << 7.0 << 2000.0 << 7.0;
    QTest::addRow("up to the cap") << 35999000.0 << 7.0 << 36000000.0 << 7.0;
    QTest::addRow("over the cap") << 35999500.0 << 7.0 << 36000000.0 << 500.0;
    QTest::addRow("surplus replaced") << 36000000.0 << 9000.0 << 36000000.0 << 1000.0;
}

void tst_refreshCycle::hourCapKeepsSurplus() {
    QFETCH(double, hourBefore);
    QFETCH(double, surplusBefore);
    QFETCH(double, hourAfter);
    QFETCH(double, surplusAfter);
    FakeView view;
    RefreshCycle cycle(view);
    HourActiveTicks = HourTotalTicks = hourBefore;
    HourActiveSurplus = HourTotalSurplus = surplusBefore;
    m_clock->input();
    m_clock->advance(1000);
    cycle.RecalcTimes();
    QCOMPARE(HourActiveTicks, hourAfter);
    QCOMPARE(HourTotalTicks, hourAfter);
    QCOMPARE(HourActiveSurplus, surplusAfter);
    QCOMPARE(HourTotalSurplus, surplusAfter);
}

void tst_refreshCycle::customTimer_data() {
    QTest::addColumn<bool>("paused");
    QTest::addColumn<bool>("onlyActive");
    QTest::addColumn<double>("expected");
    // 600 ms active, then idle past the idle period: A = 60000 - 400, I = the rest.
    QTest::addRow("paused") << true << false << 0.0;
    QTest::addRow("running, all time") << false << false << 61000.0;
    QTest::addRow("running, only active") << false << true << 59600.0;
}

void tst_refreshCycle::customTimer() {
    QFETCH(bool, paused);
    QFETCH(bool, onlyActive);
    QFETCH(double, expected);
    FakeView view;
    view.customPaused = paused;
    view.customOnlyActive = onlyActive;
    RefreshCycle cycle(view);
    UserActive = true;
    m_clock->lastInput = m_clock->tick - 400;
    m_clock->advance(61000);
    cycle.RecalcTimes();
    QCOMPARE(TotalCustom, expected);
}

void tst_refreshCycle::counterStates_data() {
    QTest::addColumn<bool>("input");
    QTest::addColumn<bool>("customEnabled");
    QTest::addColumn<bool>("onlyActive");
    QTest::addColumn<QStringList>("calls");
    QTest::addRow("active") << true << false << false << QStringList{"active start"};
    QTest::addRow("active with custom timer")
        << true << true << false << QStringList{"active start", "custom start"};
    QTest::addRow("idle") << false << true << false << QStringList{"active pause"};
    QTest::addRow("idle, custom counts only active")
        << false << false << true << QStringList{"active pause", "custom pause"};
}

void tst_refreshCycle::counterStates() {
    QFETCH(bool, input);
    QFETCH(bool, customEnabled);
    QFETCH(bool, onlyActive);
    QFETCH(QStringList, calls);
    FakeView view;
    view.customEnabled = customEnabled;
    view.customOnlyActive = onlyActive;
    RefreshCycle cycle(view);
    m_clock->advance(1000);
    if (input)
        m_clock->input();
    cycle.RecalcTimes();
    QCOMPARE(view.calls, calls);
}

// A message box inside a refresh lets the timer fire again; that run returns at once and the
// next one counts the time.
// A refresh that runs while another waits (for a dialog) counts and shows the time since the
// one that waits, and nobody counts it twice.
void tst_refreshCycle::nestedRunCountsWhatCameAfter() {
    FakeView view;
    RefreshCycle cycle(view);
    int nested = 0;
    double shownMeanwhile = 0;
    view.onRefreshCounters = [&] {
        if (nested++ == 0) {
            m_clock->advance(500);
            cycle.RecalcTimes();
            shownMeanwhile = TotalTicks;
        }
    };
    m_clock->advance(1000);
    cycle.RecalcTimes();
    QCOMPARE(nested, 2);
    QCOMPARE(shownMeanwhile, 1500.0);
    QCOMPARE(TotalTicks, 1500.0);
    QVERIFY(!cycle.RecalcBusy);
    view.onRefreshCounters = nullptr;
    cycle.RecalcTimes();
    QCOMPARE(TotalTicks, 1500.0);
    // The hour gets the share counted meanwhile with the next refresh.
    QCOMPARE(HourTotalTicks, 1500.0);
}

// The save at the end holds the time since the last refresh, the hour's counters included, and
// what was counted aside while a refresh waited.
void tst_refreshCycle::countToTheEnd() {
    FakeView view;
    RefreshCycle cycle(view);
    int nested = 0;
    view.onRefreshCounters = [&] {
        if (nested++ == 0) {
            m_clock->advance(300);
            cycle.RecalcTimes();
        }
    };
    m_clock->advance(1000);
    cycle.RecalcTimes();
    m_clock->input();
    m_clock->advance(700);
    cycle.CountToTheEnd();
    QCOMPARE(TotalTicks, 2000.0);
    QCOMPARE(TotalActive, 700.0);
    QCOMPARE(HourTotalTicks, 2000.0);
    QCOMPARE(HourActiveTicks, 700.0);
    QVERIFY(m_reports.isEmpty());
}

void tst_refreshCycle::clockWarning_data() {
    QTest::addColumn<bool>("slewClock");
    QTest::addColumn<qint64>("wallJump");
    QTest::addColumn<long>("warningError");
    QTest::addColumn<int>("warnings");
    QTest::addColumn<int>("beeps");
    QTest::addColumn<qint32>("difference");
    QTest::addColumn<double>("counted");
    // A small difference is slewed: each of the two idle refreshes gives up a quarter.
    QTest::addRow("small difference")
        << true << qint64(-899) << 0L << 0 << 0 << qint32(899) << 1500.0;
    QTest::addRow("large difference")
        << true << qint64(-900) << 0L << 1 << 0 << qint32(900) << 2000.0;
    QTest::addRow("clock set forward")
        << true << qint64(3600) << 0L << 1 << 0 << qint32(-3600) << 2000.0;
    QTest::addRow("modal window open")
        << true << qint64(-900) << 401L << 1 << 1 << qint32(900) << 2000.0;
    QTest::addRow("slew off") << false << qint64(-900) << 0L << 0 << 0 << qint32(0) << 2000.0;
}

// The tick clock runs 1 s while the wall clock moves by 1 s plus the jump.
void tst_refreshCycle::clockWarning() {
    QFETCH(bool, slewClock);
    QFETCH(qint64, wallJump);
    QFETCH(long, warningError);
    QFETCH(int, warnings);
    QFETCH(int, beeps);
    QFETCH(qint32, difference);
    QFETCH(double, counted);
    SlewClock = slewClock;
    FakeView view;
    view.clockWarningError = warningError;
    RefreshCycle cycle(view);
    m_clock->advance(1000);
    m_clock->now = m_clock->now.addSecs(wallJump);
    cycle.RecalcTimes();
    QCOMPARE(cycle.LastClockDifference, difference);
    // The same difference found again shows nothing more.
    m_clock->advance(1000);
    cycle.RecalcTimes();
    QCOMPARE(view.clockWarnings, warnings);
    QCOMPARE(view.beeps, beeps);
    QVERIFY(m_reports.isEmpty());
    QCOMPARE(TotalTicks, counted);
}

void tst_refreshCycle::errorAnswers_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("warnings");
    // Ignored, the warning that failed still notes the difference and is not tried again;
    // left, the routine notes nothing and the next refresh warns. Either way the interval
    // was counted before the warning came up.
    QTest::addRow("ignore goes on") << "5" << 1;
    QTest::addRow("cancel leaves the routine") << "2" << 2;
}

// An error in a step is reported with the routine's name; the cycle stays usable whatever the
// answer.
void tst_refreshCycle::errorAnswers() {
    QFETCH(QString, answer);
    QFETCH(int, warnings);
    FakeView view;
    view.clockWarningError = 5;
    RefreshCycle cycle(view);
    m_answer = answer;
    m_clock->advance(1000);
    m_clock->now = m_clock->now.addSecs(-3600);
    cycle.RecalcTimes();
    QCOMPARE(m_reports, QStringList{QStringLiteral("RecalcTimes&")});
    QCOMPARE(TotalTicks, 1000.0);
    QCOMPARE(LastRefreshTick, 101000.0);
    QVERIFY(!cycle.RecalcBusy);
    // The next refresh counts what comes after.
    view.clockWarningError = 0;
    m_clock->advance(1000);
    cycle.RecalcTimes();
    QCOMPARE(TotalTicks, 2000.0);
    QCOMPARE(view.clockWarnings, warnings);
    QCOMPARE(cycle.LastClockDifference, 3600);
}

void tst_refreshCycle::boundaries_data() {
    QTest::addColumn<QDateTime>("previous");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<bool>("dayCleared");
    QTest::addColumn<bool>("weekCleared");
    // Weeks begin on Monday; 5 December 2026 is a Saturday. Each refresh counts 1000 ms.
    const auto at = [](int y, int m, int d, int h, int min, int s) {
        return QDateTime(QDate(y, m, d), QTime(h, min, s, 500));
    };
    QTest::addRow("within the hour") << at(2026, 12, 5, 10, 30, 0) << false << false << false;
    QTest::addRow("new hour") << at(2026, 12, 5, 10, 59, 59) << true << false << false;
    QTest::addRow("new day") << at(2026, 12, 5, 23, 59, 59) << true << true << false;
    QTest::addRow("new week") << at(2026, 12, 6, 23, 59, 59) << true << true << true;
    QTest::addRow("new year in mid-week") << at(2026, 12, 31, 23, 59, 59) << true << true << true;
}

// The refresh that crosses a boundary counts in the old day and week, which are cleared only
// after it. What is stored then is the new day's and week's, so that a restart after an
// unclean end goes on from them.
void tst_refreshCycle::boundaries() {
    QFETCH(QDateTime, previous);
    QFETCH(bool, saved);
    QFETCH(bool, dayCleared);
    QFETCH(bool, weekCleared);
    FirstDayOfWeek = 2;
    m_clock->now = previous;
    StartTime = SlewReferenceTime = LastRefreshTime = previous;
    LastSaved = previous;
    ActiveToday = TotalToday = 5000;
    ActiveThisWeek = TotalThisWeek = 50000;
    FakeView view;
    RefreshCycle cycle(view);
    m_clock->input();
    m_clock->advance(1000);
    cycle.RecalcTimes();
    QCOMPARE(TotalToday, dayCleared ? 0.0 : 6000.0);
    QCOMPARE(ActiveToday, dayCleared ? 0.0 : 6000.0);
    QCOMPARE(TotalThisWeek, weekCleared ? 0.0 : 51000.0);
    QCOMPARE(ActiveThisWeek, weekCleared ? 0.0 : 51000.0);
    QCOMPARE(LastRefreshTime, m_clock->now.addMSecs(-500));
    const QString none = QStringLiteral("none");
    for (const auto& [name, live] : {std::pair{QStringLiteral("TotalToday"), TotalToday},
                                     std::pair{QStringLiteral("ActiveThisWeek"), ActiveThisWeek}})
        QCOMPARE(GetRegSetting(name, none, TimersSection), saved ? ShortestText(live) : none);
    QVERIFY(m_reports.isEmpty());
    if (saved) {
        // Killed now and started again at once: the day and week go on as they stand.
        const double today = TotalToday;
        const double week = TotalThisWeek;
        TotalToday = TotalThisWeek = -1;
        LoadLastState();
        QCOMPARE(TotalToday, today);
        QCOMPARE(TotalThisWeek, week);
    }
    // Each boundary is seen once.
    TotalToday = 0;
    m_clock->advance(1000);
    cycle.RecalcTimes();
    QCOMPARE(TotalToday, 1000.0);
}

// The end of an hour reached while a failed save's report is up is written once the file takes
// writes again, though the hour's own save could not run.
void tst_refreshCycle::hourEndsWrittenWhileASaveReportIsUp() {
    m_clock->now = QDateTime(QDate(2026, 12, 5), QTime(10, 59, 0));
    TakeClockReferences();
    ResetHourTotals(m_clock->now);
    SaveInterval = 60;
    LastSaved = m_clock->now.addSecs(-60);
    FakeView view;
    RefreshCycle cycle(view);
    m_clock->advance(51000);
    cycle.RecalcTimes();
    QCOMPARE(HourTotalTicks, 51000.0);
    QCOMPARE(sqliteShell(m_data->path(),
                         QStringLiteral("CREATE TRIGGER broken BEFORE UPDATE ON RunningTime BEGIN "
                                        "SELECT RAISE(ABORT, 'the disk failed'); END")),
             QString());
    int reports = 0;
    lmMsgErr::ErrorReporter::setResponder([&](const lmMsgErr::ErrorReport&) {
        // While the report is up the refresh goes on, and crosses the hour.
        if (reports++ == 0) {
            for (int refresh = 0; refresh < 2; ++refresh) {
                m_clock->advance(5000);
                cycle.RecalcTimes();
            }
        }
        return QStringLiteral("5");
    });
    m_clock->advance(1000);
    cycle.timRefresh_Timer();
    QCOMPARE(reports, 1);
    QCOMPARE(CurrentHour, 11);

    QCOMPARE(sqliteShell(m_data->path(), QStringLiteral("DROP TRIGGER broken")), QString());
    m_clock->advance(60000);
    cycle.timRefresh_Timer();
    QCOMPARE(reports, 1);
    QCOMPARE(sqliteShell(m_data->path(), QStringLiteral("SELECT H10, H11 FROM RunningTime")),
             QStringLiteral("57|65"));
}

// The save at an hour's change fails and its report stays up: counting and the display go on
// meanwhile without a second report, and the new hour gets what was counted.
void tst_refreshCycle::countingGoesOnWhileTheHourChangeWaits() {
    m_clock->now = QDateTime(QDate(2026, 12, 5), QTime(10, 59, 59));
    TakeClockReferences();
    ResetHourTotals(m_clock->now);
    SaveInterval = 60;
    LastSaved = m_clock->now;
    FakeView view;
    int shown = 0;
    view.onRefreshCounters = [&] { ++shown; };
    RefreshCycle cycle(view);
    QCOMPARE(sqliteShell(m_data->path(),
                         QStringLiteral("CREATE TRIGGER broken BEFORE UPDATE ON RunningTime BEGIN "
                                        "SELECT RAISE(ABORT, 'the disk failed'); END")),
             QString());
    QList<double> todayMeanwhile;
    int shownMeanwhile = 0;
    int reports = 0;
    lmMsgErr::ErrorReporter::setResponder([&](const lmMsgErr::ErrorReport&) {
        if (reports++ == 0) {
            const int shownBefore = shown;
            for (int refresh = 0; refresh < 3; ++refresh) {
                m_clock->input();
                m_clock->advance(1000);
                cycle.timRefresh_Timer();
                todayMeanwhile << ActiveToday;
            }
            shownMeanwhile = shown - shownBefore;
        }
        return QStringLiteral("5");
    });
    m_clock->input();
    m_clock->advance(1000);
    cycle.timRefresh_Timer();
    QCOMPARE(reports, 1);
    QCOMPARE(todayMeanwhile, (QList<double>{2000, 3000, 4000}));
    QCOMPARE(shownMeanwhile, 3);
    QCOMPARE(ActiveToday, 4000.0);
    QCOMPARE(CurrentHour, 11);
    QCOMPARE(HourActiveTicks, 4000.0);
    QCOMPARE(HourTotalTicks, 4000.0);
}

void tst_refreshCycle::clockReferencesAreTakenTogether() {
    m_clock->tick = 123456;
    m_clock->now = QDateTime(QDate(2026, 12, 5), QTime(9, 30, 0, 250));
    TakeClockReferences();
    QCOMPARE(StartTick, 123456.0);
    QCOMPARE(LastRefreshTick, 123456.0);
    for (const QDateTime& reference : {StartTime, SlewReferenceTime, LastRefreshTime})
        QCOMPARE(reference, m_clock->now);
}

void tst_refreshCycle::noSlewWhereTheClocksAgree_data() {
    QTest::addColumn<int>("startMs");
    QTest::addColumn<quint32>("tickDelay");
    // Where in its second the wall clock was read at start-up, and how much later the tick
    // reference was taken.
    QTest::addRow("on the second") << 0 << 0u;
    QTest::addRow("late in the second") << 900 << 0u;
    QTest::addRow("late, tick taken later") << 900 << 300u;
    QTest::addRow("mid-second, tick taken much later") << 500 << 999u;
    QTest::addRow("at the end of the second") << 999 << 1u;
}

void tst_refreshCycle::noSlewWhereTheClocksAgree() {
    QFETCH(int, startMs);
    QFETCH(quint32, tickDelay);
    m_clock->now = QDateTime(QDate(2026, 12, 5), QTime(10, 0, 0, startMs));
    TakeClockReferences();
    // The tick reference read a little after the wall clock's.
    m_clock->advance(tickDelay);
    LastRefreshTick = StartTick = GetDoubleTickCount();
    FakeView view;
    RefreshCycle cycle(view);
    for (quint32 step : {1000u, 1000u, 250u, 750u, 1000u, 1300u, 700u, 1000u, 1000u, 1000u}) {
        m_clock->advance(step);
        cycle.RecalcTimes();
        QCOMPARE(cycle.LastClockDifference, 0);
    }
    QCOMPARE(SlewCompensation, 0.0);
    QCOMPARE(TotalTicks, 9000.0);
}

// The wall clock put back two seconds: the refreshes give up a little each until the
// counters agree with it, and nothing is lost on the way.
void tst_refreshCycle::slewRemovesADifference() {
    FakeView view;
    RefreshCycle cycle(view);
    m_clock->advance(1000);
    m_clock->now = m_clock->now.addSecs(-2);
    cycle.RecalcTimes();
    QCOMPARE(cycle.LastClockDifference, 2);
    // Idle throughout: the idle balance takes the whole target of 1500 ms, 137 ms at first.
    QCOMPARE(TotalIdle, 863.0);
    QCOMPARE(SlewCompensation, 137.0);
    for (int i = 0; i < 30; ++i) {
        m_clock->advance(1000);
        cycle.RecalcTimes();
    }
    QCOMPARE(cycle.LastClockDifference, 0);
    QCOMPARE(TotalTicks + SlewCompensation, 31000.0);
    QCOMPARE(TotalTicks, TotalIdle);
    QCOMPARE(TotalToday, TotalTicks);
    QVERIFY(SlewCompensation > 1000 && SlewCompensation < 3000);
}

// After the reset a large difference is gone, so a later one is warned about again; today's
// and this week's counters go on.
void tst_refreshCycle::restartAfterALargeDifference() {
    FakeView view;
    RefreshCycle cycle(view);
    ActiveToday = TotalToday = 5000;
    m_clock->input();
    m_clock->advance(1000);
    m_clock->now = m_clock->now.addSecs(1800);
    cycle.RecalcTimes();
    QCOMPARE(view.clockWarnings, 1);
    m_clock->advance(400);
    RestartSinceStartup();
    QCOMPARE(TotalTicks, 0.0);
    QCOMPARE(TotalActive, 0.0);
    QCOMPARE(TotalIdle, 0.0);
    QCOMPARE(TotalToday, 6000.0);
    m_clock->advance(600);
    cycle.RecalcTimes();
    QCOMPARE(cycle.LastClockDifference, 0);
    QCOMPARE(TotalTicks, 1000.0);
    QCOMPARE(TotalToday, 7000.0);
    QCOMPARE(SlewCompensation, 0.0);
    m_clock->advance(1000);
    m_clock->now = m_clock->now.addSecs(-900);
    cycle.RecalcTimes();
    QCOMPARE(view.clockWarnings, 2);
    QCOMPARE(cycle.LastClockDifference, 900);
}

QTEST_GUILESS_MAIN(tst_refreshCycle)
#include "tst_refreshCycle.moc"
