#include "DataSupport.h"
#include "DialogDriver.h"
#include "TestSupport.h"

#include "app/AppError.h"
#include "app/Counters.h"
#include "app/SavedState.h"
#include "app/Startup.h"
#include "data/modDataPath.h"
#include "settings/modRegistry.h"
#include "timing/RefreshCycle.h"
#include "timing/modIdle.h"
#include "timing/modSlew.h"

#include <QLineEdit>
#include <QTest>

#include <memory>

// Counting starts where start-up leaves its clock references: whatever happened before the
// first refresh, it counts only the refresh interval.
class tst_appInit : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void timeInTheDataFileDialogIsNoClockDifference_data();
    void timeInTheDataFileDialogIsNoClockDifference();
    void ignoredStartupErrorCountsFromStartup();

private:
    // One refresh a second after now, as the main window's timer runs it.
    RefreshCycle& refreshAfterASecond();

    std::unique_ptr<FakeClock> m_clock;
    std::unique_ptr<TempRegistry> m_registry;
    std::unique_ptr<TempDataFile> m_data;
    SilentView m_view;
    std::unique_ptr<RefreshCycle> m_cycle;
};

void tst_appInit::init() {
    m_clock = std::make_unique<FakeClock>();
    // Five hours after the machine started.
    m_clock->tick = 18000000;
    m_registry = std::make_unique<TempRegistry>();
    m_data = std::make_unique<TempDataFile>();
    // As in a new process: no references yet.
    StartTime = SlewReferenceTime = LastRefreshTime = LastSaved = QDateTime();
    StartTick = LastRefreshTick = 0;
    TickWrapOffset = 0;
    PreviousTickReading = 0;
    RestartSinceStartup();
    for (double* counter : {&TotalActive, &TotalIdle, &TotalTicks, &SlewCompensation})
        *counter = 0;
    m_cycle = std::make_unique<RefreshCycle>(m_view);
}

void tst_appInit::cleanup() {
    m_cycle.reset();
    ResetData();
    m_data.reset();
    m_registry.reset();
    m_clock.reset();
}

RefreshCycle& tst_appInit::refreshAfterASecond() {
    m_clock->advance(1000);
    m_cycle->RecalcTimes();
    return *m_cycle;
}

void tst_appInit::timeInTheDataFileDialogIsNoClockDifference_data() {
    QTest::addColumn<quint32>("inDialogMs");
    QTest::addRow("half a minute, within the slew") << 30000u;
    QTest::addRow("twenty minutes, a clock warning's worth") << 1200000u;
}

// A first start, or a data file on a drive not mounted yet: the user spends a while in the
// dialog before counting starts.
void tst_appInit::timeInTheDataFileDialogIsNoClockDifference() {
    QFETCH(quint32, inDialogMs);
    const QString chosen = m_data->path();
    QVERIFY(
        SetRegSetting(QStringLiteral("DatabasePath"), m_data->dir() + QStringLiteral("/none.twd")));
    ResetData();
    whenModal([&](QDialog* dialog) {
        m_clock->advance(inDialogMs);
        dialog->findChild<QLineEdit*>(QStringLiteral("txtPath"))->setText(chosen);
        clickButton(dialog, QStringLiteral("OK"));
    });
    AppInit();
    QCOMPARE(GetDataPath(DataFileName), chosen);
    QCOMPARE(StartTime, m_clock->now);

    const RefreshCycle& cycle = refreshAfterASecond();
    QCOMPARE(cycle.LastClockDifference, 0);
    QCOMPARE(SlewCompensation, 0.0);
    QCOMPARE(TotalTicks, 1000.0);
}

// A setting that does not read stops start-up; the user answers the report with Ignore and the
// main window comes up all the same.
void tst_appInit::ignoredStartupErrorCountsFromStartup() {
    QVERIFY(SetRegSetting(QStringLiteral("IdlePeriod"), QStringLiteral("a minute")));
    QVERIFY_THROWS_EXCEPTION(AppError, AppInit());

    refreshAfterASecond();
    QCOMPARE(TotalTicks, 1000.0);
    QCOMPARE(TotalActive + TotalIdle, 1000.0);
}

QTEST_MAIN(tst_appInit)
#include "tst_appInit.moc"
