/*
 * Tests for the options logic without its widgets. They cover correction of typed timing values,
 * which characters each entry box accepts, the slew-count wording, first-day-of-week numbering,
 * the autostart command, and the load and save path between OptionValues, the globals and the
 * settings store. init gives each test a fresh TempRegistry and reloads the globals from it, so
 * every test starts from the defaults. The autostart tests inspect the desktop entry in
 * autostartFolder() that SaveOptionValues writes or deletes.
 */
#include "TestSupport.h"

#include "app/AppGlobals.h"
#include "app/Settings.h"
#include "platform/Autostart.h"
#include "settings/modOptions.h"
#include "settings/modRegistry.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QTest>

using namespace Qt::StringLiterals;

// Lets TimingEntry serve as a QTest data column.
Q_DECLARE_METATYPE(TimingEntry)

namespace {

// Gives an empty string when the entry cannot be opened, so a missing file compares as empty text.
QString autostartEntry() {
    QFile file(autostartFolder() + u"/Tickwell.desktop"_s);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Every field differs from the default checked in defaultsLoaded, so a value that failed to save
// or load shows up as a mismatch instead of passing by chance.
OptionValues changedValues() {
    OptionValues values;
    values.useTrayIcon = false;
    values.runOnStartup = true;
    values.startHidden = 2;
    values.showDays = true;
    values.slewClock = false;
    values.idlePeriod = u"90"_s;
    values.saveInterval = u"30"_s;
    values.refreshInterval = u"0.25"_s;
    values.firstDayOfWeek = 1;
    return values;
}

} // namespace

class tst_modOptions : public QObject {
    Q_OBJECT
private slots:
    void init();
    void correction_data();
    void correction();
    void entryCharacters_data();
    void entryCharacters();
    void slewCount_data();
    void slewCount();
    void shownFirstDay_data();
    void shownFirstDay();
    void weekdayNamesFromSunday();
    void startupCommand_data();
    void startupCommand();
    void defaultsLoaded();
    void savedValuesLoadAgain();
    void saveWritesEveryValue();
    void runAtLogonWrittenAndDeleted();
    void handMadeEntryWithTheSameCommandKept();

private:
    std::unique_ptr<TempRegistry> m_registry;
};

void tst_modOptions::init() {
    // Destroys the previous store before the next one is created, so the two never exist at once.
    m_registry.reset();
    m_registry = std::make_unique<TempRegistry>();
    LoadSettingsFromRegistry();
}

// The rows show the limits. Idle and save values are capped at 3600, and a leading minus sign is
// dropped (-5000 gives 5000, then 3600). Idle rounds to whole seconds half to even, so 12.5 gives
// 12 and 13.5 gives 14. A typed 0 becomes 60, yet 0.4 ends as 0. Refresh keeps two decimals half
// to even (0.125 gives 0.12, 0.375 gives 0.38), turns 0 into 1 and 0.004 into 0.01.
void tst_modOptions::correction_data() {
    QTest::addColumn<TimingEntry>("entry");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    const auto idle = TimingEntry::Idle;
    const auto save = TimingEntry::Save;
    const auto refresh = TimingEntry::Refresh;
    QTest::addRow("idle 3601") << idle << u"3601"_s << u"3600"_s;
    QTest::addRow("idle 3600 kept") << idle << u"3600"_s << u"3600"_s;
    QTest::addRow("idle 0") << idle << u"0"_s << u"60"_s;
    QTest::addRow("idle 12.5 to even") << idle << u"12.5"_s << u"12"_s;
    QTest::addRow("idle 13.5 to even") << idle << u"13.5"_s << u"14"_s;
    QTest::addRow("idle 0.4 becomes 0") << idle << u"0.4"_s << u"0"_s;
    QTest::addRow("idle -30 pasted") << idle << u"-30"_s << u"30"_s;
    QTest::addRow("idle -5000 pasted") << idle << u"-5000"_s << u"3600"_s;
    // Text with no leading number falls back to 60, while 45s keeps its leading 45.
    QTest::addRow("idle letters") << idle << u"abc"_s << u"60"_s;
    QTest::addRow("idle empty") << idle << QString() << u"60"_s;
    QTest::addRow("idle leading number kept") << idle << u"45s"_s << u"45"_s;
    QTest::addRow("save 3601") << save << u"3601"_s << u"3600"_s;
    QTest::addRow("save 0") << save << u"0"_s << u"60"_s;
    QTest::addRow("save 0.5") << save << u"0.5"_s << u"1"_s;
    QTest::addRow("save 1.5 to even") << save << u"1.5"_s << u"2"_s;
    QTest::addRow("save -0.5 pasted") << save << u"-0.5"_s << u"1"_s;
    QTest::addRow("refresh 0.004") << refresh << u"0.004"_s << u"0.01"_s;
    QTest::addRow("refresh 0.125") << refresh << u"0.125"_s << u"0.12"_s;
    QTest::addRow("refresh 0.375 to even") << refresh << u"0.375"_s << u"0.38"_s;
    QTest::addRow("refresh 0") << refresh << u"0"_s << u"1"_s;
    QTest::addRow("refresh 0.5") << refresh << u"0.5"_s << u"0.5"_s;
    QTest::addRow("refresh 1e9") << refresh << u"1e9"_s << u"3600"_s;
    QTest::addRow("refresh -2.5 pasted") << refresh << u"-2.5"_s << u"2.5"_s;
}

void tst_modOptions::correction() {
    QFETCH(TimingEntry, entry);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QCOMPARE(CorrectedTimingText(entry, typed), shown);
}

// Numeric boxes take digits, the point and backspace (8). Password boxes take digits, ASCII
// letters and backspace but not the point. Both reject minus, space, comma, Ctrl+V (22) and a
// non-ASCII letter.
void tst_modOptions::entryCharacters_data() {
    QTest::addColumn<QChar>("c");
    QTest::addColumn<bool>("numeric");
    QTest::addColumn<bool>("password");
    QTest::addRow("digit") << QChar(u'7') << true << true;
    QTest::addRow("point") << QChar(u'.') << true << false;
    QTest::addRow("backspace") << QChar(8) << true << true;
    QTest::addRow("letter") << QChar(u'q') << false << true;
    QTest::addRow("capital") << QChar(u'Q') << false << true;
    QTest::addRow("minus") << QChar(u'-') << false << false;
    QTest::addRow("space") << QChar(u' ') << false << false;
    QTest::addRow("Ctrl+V") << QChar(22) << false << false;
    QTest::addRow("accented letter") << QChar(u'\u00e9') << false << false;
    QTest::addRow("comma") << QChar(u',') << false << false;
}

void tst_modOptions::entryCharacters() {
    QFETCH(QChar, c);
    QFETCH(bool, numeric);
    QFETCH(bool, password);
    QCOMPARE(IsNumericEntryCharacter(c), numeric);
    QCOMPARE(IsPasswordCharacter(c), password);
}

// Compensation is given in milliseconds and shown in seconds, so 2500 reads as 2.5. Only plus or
// minus one second uses the singular, and zero gets its own sentence.
void tst_modOptions::slewCount_data() {
    QTest::addColumn<double>("compensation");
    QTest::addColumn<QString>("text");
    QTest::addRow("none") << 0.0 << u"No adjustments have been made to the counters"_s;
    QTest::addRow("one") << 1000.0 << u"Counters have been adjusted by 1 second"_s;
    QTest::addRow("minus one") << -1000.0 << u"Counters have been adjusted by -1 second"_s;
    QTest::addRow("fraction") << 2500.0 << u"Counters have been adjusted by 2.5 seconds"_s;
    QTest::addRow("negative") << -42000.0 << u"Counters have been adjusted by -42 seconds"_s;
}

void tst_modOptions::slewCount() {
    QFETCH(double, compensation);
    QFETCH(QString, text);
    QCOMPARE(SlewCountText(compensation), text);
}

void tst_modOptions::shownFirstDay_data() {
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("shown");
    // QLocale numbers days Monday = 1 to Sunday = 7, while the stored form starts at Sunday = 1.
    // So % 7 + 1 turns Sunday 7 into 1 and Monday 1 into 2.
    const int systemDay = QLocale::system().firstDayOfWeek() % 7 + 1;
    QTest::addRow("Sunday") << 1 << 1;
    QTest::addRow("Monday") << 2 << 2;
    QTest::addRow("Saturday") << 7 << 7;
    // A stored 0 stands for the system's own first day.
    QTest::addRow("the system's own") << 0 << systemDay;
}

void tst_modOptions::shownFirstDay() {
    QFETCH(int, stored);
    QFETCH(int, shown);
    QCOMPARE(ShownFirstDay(stored), shown);
}

// WeekdayName uses the same Sunday-first numbering as ShownFirstDay.
void tst_modOptions::weekdayNamesFromSunday() {
    const QLocale locale = QLocale::system();
    QCOMPARE(WeekdayName(1), locale.dayName(Qt::Sunday));
    QCOMPARE(WeekdayName(2), locale.dayName(Qt::Monday));
    QCOMPARE(WeekdayName(7), locale.dayName(Qt::Saturday));
}

// The path is wrapped in double quotes and followed by " /Startup". Inside the quotes a double
// quote, $, backtick and backslash each get a backslash in front, and % is doubled.
void tst_modOptions::startupCommand_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("command");
    QTest::addRow("plain") << u"/usr/bin/tickwell"_s << u"\"/usr/bin/tickwell\" /Startup"_s;
    QTest::addRow("spaces") << u"/opt/My Apps/tickwell"_s
                            << u"\"/opt/My Apps/tickwell\" /Startup"_s;
    QTest::addRow("reserved characters")
        << u"/opt/a\"b$c`d\\e/tickwell"_s << u"\"/opt/a\\\"b\\$c\\`d\\\\e/tickwell\" /Startup"_s;
    QTest::addRow("percent") << u"/opt/100%/tickwell"_s << u"\"/opt/100%%/tickwell\" /Startup"_s;
}

void tst_modOptions::startupCommand() {
    QFETCH(QString, path);
    QFETCH(QString, command);
    QCOMPARE(StartupCommand(path), command);
}

// A fresh store holds nothing, so every value here comes from the built-in defaults.
void tst_modOptions::defaultsLoaded() {
    const OptionValues values = LoadOptionValues();
    QCOMPARE(values.useTrayIcon, true);
    QCOMPARE(values.runOnStartup, false);
    QCOMPARE(values.startHidden, 0);
    QCOMPARE(values.showDays, false);
    QCOMPARE(values.slewClock, true);
    QCOMPARE(values.idlePeriod, u"60"_s);
    QCOMPARE(values.saveInterval, u"60"_s);
    QCOMPARE(values.refreshInterval, u"1"_s);
    QCOMPARE(values.firstDayOfWeek, 2);
}

// The globals are changed between saving and loading, so the check passes only if the values are
// really read back from the store.
void tst_modOptions::savedValuesLoadAgain() {
    SaveOptionValues(changedValues());
    UseTrayIcon = true;
    IdlePeriod = 1;
    LoadSettingsFromRegistry();
    const OptionValues loaded = LoadOptionValues();
    const OptionValues saved = changedValues();
    QCOMPARE(loaded.useTrayIcon, saved.useTrayIcon);
    QCOMPARE(loaded.runOnStartup, saved.runOnStartup);
    QCOMPARE(loaded.startHidden, 1); // stored as true, read back as checked
    QCOMPARE(loaded.showDays, saved.showDays);
    QCOMPARE(loaded.slewClock, saved.slewClock);
    QCOMPARE(loaded.idlePeriod, saved.idlePeriod);
    QCOMPARE(loaded.saveInterval, saved.saveInterval);
    QCOMPARE(loaded.refreshInterval, saved.refreshInterval);
    QCOMPARE(loaded.firstDayOfWeek, saved.firstDayOfWeek);
}

void tst_modOptions::saveWritesEveryValue() {
    SlewFactor = 61;
    MaxSlewRatio = 5;
    SaveOptionValues(changedValues());
    const QMap<QString, QString> expected{
        {u"IdlePeriod"_s, u"90000"_s},    {u"SaveInterval"_s, u"30"_s},
        {u"RefreshInterval"_s, u"250"_s}, {u"SlewClock"_s, u"0"_s},
        {u"SlewFactor"_s, u"61"_s},       {u"MaxSlewRatio"_s, u"5"_s},
        {u"FirstDayOfWeek"_s, u"1"_s},    {u"UseTrayIcon"_s, u"0"_s},
        {u"StartHidden"_s, u"1"_s},       {u"ShowDays"_s, u"1"_s}};
    for (auto it = expected.begin(); it != expected.end(); ++it)
        QCOMPARE(GetRegSetting(it.key(), u"<none>"_s), it.value());
    // Saving also updates the globals, in milliseconds for the two intervals.
    QCOMPARE(IdlePeriod, 90000);
    QCOMPARE(RefreshInterval, 250);
    QCOMPARE(UseTrayIcon, false);
}

// Turning the option on writes an Exec line with the quoted program path and /Startup; turning it
// off removes the file.
void tst_modOptions::runAtLogonWrittenAndDeleted() {
    OptionValues values = LoadOptionValues();
    values.runOnStartup = true;
    SaveOptionValues(values);
    QVERIFY(RunsAtLogon());
    const QString entry = autostartEntry();
    QVERIFY2(entry.contains(u"\nExec=\""_s + QCoreApplication::applicationFilePath() +
                            u"\" /Startup\n"_s),
             qPrintable(entry));
    values.runOnStartup = false;
    SaveOptionValues(values);
    QVERIFY(!RunsAtLogon());
    QVERIFY(!QFile::exists(autostartFolder() + u"/Tickwell.desktop"_s));
}

// The Run value is written with exactly the command StartupCommand builds, and an extra line is
// appended to the desktop entry. LoadOptionValues then reports run-on-startup, and saving that
// unchanged choice must leave the entry, extra line included, as it was.
void tst_modOptions::handMadeEntryWithTheSameCommandKept() {
    const QString command = StartupCommand(QCoreApplication::applicationFilePath());
    QCOMPARE(RegSetKeyValue(HKEY_CURRENT_USER, RunKeyPath, ProductName, command, REG_SZ, true),
             ERROR_SUCCESS);
    QFile file(autostartFolder() + u"/Tickwell.desktop"_s);
    QVERIFY(file.open(QIODevice::Append));
    file.write("X-GNOME-Autostart-Delay=10\n");
    file.close();
    const QString before = autostartEntry();
    OptionValues values = LoadOptionValues();
    QVERIFY(values.runOnStartup);
    SaveOptionValues(values);
    QCOMPARE(autostartEntry(), before);
}

QTEST_GUILESS_MAIN(tst_modOptions)
#include "tst_modOptions.moc"
