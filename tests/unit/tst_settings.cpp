/*
 * Tests for loading the application settings from the user hive into globals. Before each test,
 * init gives it a fresh temporary registry and fills every global with values no load would
 * produce, so each check shows whether the load wrote that global. Tests store text values, call
 * LoadSettingsFromRegistry and compare the globals. FirstDayOfWeekFromText and DebugLogTarget are
 * also checked directly.
 */
#include "TestSupport.h"

#include "app/AppError.h"
#include "app/Settings.h"
#include "settings/modRegistry.h"

#include <QTest>

namespace {

// The empty section name writes to the default section of the user hive, which is where
// LoadSettingsFromRegistry reads from.
void setSetting(const QString& name, const QString& text) {
    QVERIFY(SetRegSetting(name, text, QString(), true, HKEY_CURRENT_USER));
}

// Values no load would give, so a test sees which ones a load wrote.
void scribbleOverSettings() {
    LogDebugDatabase = LogDebugEventLog = LogDebug = true;
    IdlePeriod = SaveInterval = RefreshInterval = SlewFactor = MaxSlewRatio = -1;
    FirstDayOfWeek = -1;
    SlewClock = UseTrayIcon = false;
    ShowDays = true;
}

} // namespace

class tst_settings : public QObject {
    Q_OBJECT
private slots:
    void init();
    void emptyKeyGivesDefaults();
    void storedValues();
    void integerTexts_data();
    void integerTexts();
    void textThatIsNotANumber();
    void firstDayOfWeek_data();
    void firstDayOfWeek();
    void debugLogTarget_data();
    void debugLogTarget();

private:
    std::unique_ptr<TempRegistry> m_registry;
};

void tst_settings::init() {
    // Resetting first destroys the previous registry before the new one is created, so the two
    // never exist at the same time.
    m_registry.reset();
    m_registry = std::make_unique<TempRegistry>();
    scribbleOverSettings();
}

void tst_settings::emptyKeyGivesDefaults() {
    LoadSettingsFromRegistry();
    QCOMPARE(LogDebugDatabase, false);
    QCOMPARE(LogDebugEventLog, false);
    QCOMPARE(LogDebug, false);
    QCOMPARE(IdlePeriod, 60000);
    QCOMPARE(SaveInterval, 60);
    QCOMPARE(RefreshInterval, 1000);
    QCOMPARE(SlewClock, true);
    QCOMPARE(SlewFactor, 53);
    QCOMPARE(MaxSlewRatio, 4);
    QCOMPARE(FirstDayOfWeek, 2);
    QCOMPARE(UseTrayIcon, true);
    QCOMPARE(ShowDays, false);
}

void tst_settings::storedValues() {
    setSetting(QStringLiteral("LogDebugDatabase"), QStringLiteral("yes"));
    setSetting(QStringLiteral("IdlePeriod"), QStringLiteral("30000"));
    setSetting(QStringLiteral("SaveInterval"), QStringLiteral("15"));
    setSetting(QStringLiteral("RefreshInterval"), QStringLiteral("500"));
    setSetting(QStringLiteral("SlewClock"), QStringLiteral("0"));
    setSetting(QStringLiteral("SlewFactor"), QStringLiteral("10"));
    setSetting(QStringLiteral("MaxSlewRatio"), QStringLiteral("2"));
    setSetting(QStringLiteral("FirstDayOfWeek"), QStringLiteral("1"));
    setSetting(QStringLiteral("UseTrayIcon"), QStringLiteral("false"));
    setSetting(QStringLiteral("ShowDays"), QStringLiteral("1"));
    LoadSettingsFromRegistry();
    QCOMPARE(LogDebugDatabase, true);
    QCOMPARE(LogDebugEventLog, false);
    // LogDebug is never stored, yet it comes out true, following LogDebugDatabase.
    QCOMPARE(LogDebug, true);
    QCOMPARE(IdlePeriod, 30000);
    QCOMPARE(SaveInterval, 15);
    QCOMPARE(RefreshInterval, 500);
    // "0" and "false" both read as false, while "yes" and "1" read as true.
    QCOMPARE(SlewClock, false);
    QCOMPARE(SlewFactor, 10);
    QCOMPARE(MaxSlewRatio, 2);
    QCOMPARE(FirstDayOfWeek, 1);
    QCOMPARE(UseTrayIcon, false);
    QCOMPARE(ShowDays, true);
}

void tst_settings::integerTexts_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint32>("expected");
    // Fractions round half to even: 250.5 gives 250, 1500.5 gives 1500, and 1501.5 gives 1502.
    QTest::addRow("refresh half to even") << "RefreshInterval"
                                          << "250.5" << 250;
    QTest::addRow("idle half down") << "IdlePeriod"
                                    << "1500.5" << 1500;
    QTest::addRow("idle half up") << "IdlePeriod"
                                  << "1501.5" << 1502;
    // Out-of-range values are loaded as they are; -5 stays -5.
    QTest::addRow("no range enforced") << "SaveInterval"
                                       << "-5" << -5;
    QTest::addRow("blanks around") << "SlewFactor"
                                   << " 17 " << 17;
    // An empty text counts as missing and gives the default of 4.
    QTest::addRow("empty is the default") << "MaxSlewRatio"
                                          << "" << 4;
}

void tst_settings::integerTexts() {
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(qint32, expected);
    setSetting(name, text);
    LoadSettingsFromRegistry();
    // Built after the load from the globals' current values, so looking up the row's name picks
    // the one that row stored.
    const QMap<QString, qint32> loaded{{QStringLiteral("RefreshInterval"), RefreshInterval},
                                       {QStringLiteral("IdlePeriod"), IdlePeriod},
                                       {QStringLiteral("SaveInterval"), SaveInterval},
                                       {QStringLiteral("SlewFactor"), SlewFactor},
                                       {QStringLiteral("MaxSlewRatio"), MaxSlewRatio}};
    QCOMPARE(loaded.value(name), expected);
}

// The load stops at the bad value and passes the error on; what was read before it is in the
// record, what comes after keeps what it held.
void tst_settings::textThatIsNotANumber() {
    setSetting(QStringLiteral("IdlePeriod"), QStringLiteral("45000"));
    setSetting(QStringLiteral("SaveInterval"), QStringLiteral("often"));
    try {
        LoadSettingsFromRegistry();
        QFAIL("no error raised");
    } catch (const AppError& e) {
        QCOMPARE(e.number, long(ErrTypeMismatch));
        QVERIFY2(e.source.startsWith(QStringLiteral("Public Sub LoadSettingsFromRegistry()&")),
                 qPrintable(e.source));
    }
    QCOMPARE(IdlePeriod, 45000);
    // The -1 and false values are the ones scribbleOverSettings set, which shows the load stopped
    // before writing these globals.
    QCOMPARE(SaveInterval, -1);
    QCOMPARE(RefreshInterval, -1);
    QCOMPARE(UseTrayIcon, false);
}

void tst_settings::firstDayOfWeek_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint32>("expected");
    QTest::addRow("default Monday") << "2" << 2;
    QTest::addRow("Saturday") << "7" << 7;
    QTest::addRow("system's own") << "0" << 0;
    // The number is wrapped modulo 8 after taking its absolute value. So 8 gives 0, 9 gives 1, and
    // -11 gives 11, which wraps to 3.
    QTest::addRow("eight wraps to the system's") << "8" << 0;
    QTest::addRow("nine") << "9" << 1;
    QTest::addRow("negative") << "-3" << 3;
    QTest::addRow("negative beyond eight") << "-11" << 3;
    // Rounding comes first and is half to even: 2.5 gives 2, and 3.5 gives 4.
    QTest::addRow("half to even") << "2.5" << 2;
    QTest::addRow("odd half up") << "3.5" << 4;
    // Only the leading number is read, so "5th day" gives 5 and text with no leading digits gives
    // 0.
    QTest::addRow("leading number") << "5th day" << 5;
    QTest::addRow("no digits") << "Monday" << 0;
}

void tst_settings::firstDayOfWeek() {
    QFETCH(QString, text);
    QFETCH(qint32, expected);
    QCOMPARE(FirstDayOfWeekFromText(text), expected);
    // The load must agree with the helper for the same text.
    setSetting(QStringLiteral("FirstDayOfWeek"), text);
    LoadSettingsFromRegistry();
    QCOMPARE(FirstDayOfWeek, expected);
}

void tst_settings::debugLogTarget_data() {
    QTest::addColumn<QString>("dataPath");
    QTest::addColumn<QString>("target");
    // The last extension is cut and "Debug.Log" is added in its place. A path with no extension
    // just gets it added at the end.
    QTest::addRow("only the last extension is cut") << "/home/ann/Data/my.times.twd"
                                                    << "/home/ann/Data/my.timesDebug.Log";
    QTest::addRow("plain") << "/home/ann/Tickwell/data.twd"
                           << "/home/ann/Tickwell/dataDebug.Log";
    QTest::addRow("no extension") << "/srv/tickdata"
                                  << "/srv/tickdataDebug.Log";
}

void tst_settings::debugLogTarget() {
    QFETCH(QString, dataPath);
    QFETCH(QString, target);
    QCOMPARE(DebugLogTarget(dataPath), target);
}

QTEST_GUILESS_MAIN(tst_settings)
#include "tst_settings.moc"
