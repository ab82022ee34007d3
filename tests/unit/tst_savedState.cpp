/*
 * Tests for saving the timing counters to the registry-style settings store and restoring them at
 * start-up. Each test gets a fresh temporary registry, data file, fake clock and error reporter in
 * init, and every counter and save-related global is reset there. The tests drive SaveState and
 * LoadLastState and read back what landed in the timers section. A responder lambda records every
 * error report and answers from a queue of scripted replies, falling back to Ignore. FakeStopwatch
 * objects register as stopwatch savers so a test can see which save calls reach each window and in
 * what order.
 */
#include "DataSupport.h"
#include "TestSupport.h"

#include "app/AppError.h"
#include "app/AppGlobals.h"
#include "app/Counters.h"
#include "app/Numbers.h"
#include "app/SavedState.h"
#include "app/Settings.h"
#include "app/SharedObjects.h"
#include "app/StopwatchSavers.h"
#include "data/modTimeDatabase.h"
#include "msglib/ErrorReporter.h"
#include "settings/modRegistry.h"

#include <QFile>
#include <QScopeGuard>
#include <QTest>

#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// The order matters: setCounters hands out consecutive values in this order, and
// saveWritesEveryCounter relies on the first seven names carrying those values and TotalCustom
// coming last.
const QStringList CounterNames{u"TotalActive"_s,   u"TotalTicks"_s, u"TotalIdle"_s,
                               u"ActiveToday"_s,   u"TotalToday"_s, u"ActiveThisWeek"_s,
                               u"TotalThisWeek"_s, u"TotalCustom"_s};

// Maps a counter name to the address of the global it stands for. An unknown name gets a null
// pointer from QMap::value, so callers pass only names from CounterNames.
double* counter(const QString& name) {
    // Built once on the first call. The pointers refer to globals, so they stay valid for the
    // whole run.
    static const QMap<QString, double*> counters{
        {u"TotalActive"_s, &TotalActive},     {u"TotalTicks"_s, &TotalTicks},
        {u"TotalIdle"_s, &TotalIdle},         {u"ActiveToday"_s, &ActiveToday},
        {u"TotalToday"_s, &TotalToday},       {u"ActiveThisWeek"_s, &ActiveThisWeek},
        {u"TotalThisWeek"_s, &TotalThisWeek}, {u"TotalCustom"_s, &TotalCustom}};
    return counters.value(name);
}

// Gives every counter a different value, so a swapped or missing write shows up as a wrong number.
// For example, with first = 1000, TotalActive gets 1000, TotalTicks 1001, and so on up to
// TotalCustom at 1007.
void setCounters(double first) {
    double value = first;
    for (const QString& name : CounterNames)
        *counter(name) = value++;
}

QString stored(const QString& name) {
    return GetRegSetting(name, u"<none>"_s, TimersSection);
}

// Writes each pair into the timers section and fails the test if the store refuses a write, so a
// test can start from stored text that a save would never produce.
void store(const QMap<QString, QString>& values) {
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        QVERIFY(SetRegSetting(it.key(), it.value(), TimersSection));
}

// Records what the save asks of one stopwatch window.
class FakeStopwatch : public StopwatchSaver {
public:
    // Registering in the constructor is what makes SaveState find this window. The log is held by
    // reference, so the list must outlive the stopwatch.
    FakeStopwatch(QString name, QStringList& log) : m_name(std::move(name)), m_log(log) {
        AddStopwatchSaver(this);
    }
    // Unregistering here lets a test close a stopwatch in the middle of a save just by destroying
    // it.
    ~FakeStopwatch() override { RemoveStopwatchSaver(this); }
    // Logs the call first, then runs the optional hook, so a test can act while the save is under
    // way.
    void AutoSave() override {
        m_log << m_name + u" AutoSave"_s;
        if (onAutoSave)
            onAutoSave();
    }
    void UpdateStopwatchDatabase() override { m_log << m_name + u" UpdateStopwatchDatabase"_s; }
    // The arguments are ignored; only the fact that the call was made is recorded.
    void UpdateStopwatch(double, double) override { m_log << m_name + u" UpdateStopwatch"_s; }
    void ResetStopwatchHourTotals(double) override {
        m_log << m_name + u" ResetStopwatchHourTotals"_s;
    }
    void ChangeAutoSaveTip() override { m_log << m_name + u" ChangeAutoSaveTip"_s; }
    // Empty by default; AutoSave checks it before calling.
    std::function<void()> onAutoSave;

private:
    QString m_name;
    QStringList& m_log;
};

} // namespace

class tst_savedState : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void counterText_data();
    void counterText();
    void counterValue_data();
    void counterValue();
    void lastSavedText_data();
    void lastSavedText();
    void saveWritesEveryCounter();
    void saveReplacesHiveOnce_data();
    void saveReplacesHiveOnce();
    void saveInterval_data();
    void saveInterval();
    void stopwatchesSave_data();
    void stopwatchesSave();
    void stopwatchClosedDuringSave();
    void restore_data();
    void restore();
    void countersThatAreNotNumbers();
    void unwritableRegistryReportedOnce();
    void retryReportsAgain();

private:
    // Replaced in every init, so stored values never carry over from one test to the next.
    std::unique_ptr<TempRegistry> m_registry;
    // Saves write the hour's rows, so there is a data file for them.
    std::unique_ptr<TempDataFile> m_data;
    // Tests set or advance its time to put a save inside or outside the save interval.
    std::unique_ptr<FakeClock> m_clock;
    // Installed as the global ErrorReporter in init. Cleanup clears that global before the
    // reporter is destroyed.
    std::unique_ptr<lmMsgErr::ErrorReporter> m_reporter;
    QList<lmMsgErr::ErrorReport> m_reports;
    // Each report takes the next reply from the front of this list. Once the list is empty, every
    // report is answered with Ignore.
    QStringList m_answers;
};

void tst_savedState::init() {
    m_registry = std::make_unique<TempRegistry>();
    m_data = std::make_unique<TempDataFile>();
    m_clock = std::make_unique<FakeClock>();
    m_reporter = std::make_unique<lmMsgErr::ErrorReporter>();
    // SaveState reports its failures through this global, so it must point at the live reporter
    // before any test saves.
    ErrorReporter = m_reporter.get();
    m_reports.clear();
    m_answers.clear();
    lmMsgErr::ErrorReporter::setResponder([this](const lmMsgErr::ErrorReport& report) {
        m_reports << report;
        return m_answers.isEmpty() ? QString(lmMsgErr::ReportIgnore) : m_answers.takeFirst();
    });
    // setCounters(0) leaves the values 0 to 7 spread over the counters, so the loop that follows
    // zeroes each one.
    setCounters(0);
    for (const QString& name : CounterNames)
        *counter(name) = 0;
    // An invalid LastSaved means there was no earlier save, so the first unforced save in a test
    // is not held back by the interval.
    LastSaved = QDateTime();
    UnwrittenHours.clear();
    SaveInterval = 60;
    FirstDayOfWeek = 2;
    OpenStopwatchCount = 0;
    ShuttingDown = false;
    // saveInterval relies on StartTime being the fake clock's first reading, 900 ms before its
    // first save.
    LastRefreshTime = StartTime = m_clock->now;
}

// The global pointer and the responder are cleared before the reporter goes, so nothing still
// points at a destroyed object.
void tst_savedState::cleanup() {
    ErrorReporter = nullptr;
    lmMsgErr::ErrorReporter::setResponder(nullptr);
    m_reporter.reset();
    m_clock.reset();
    m_data.reset();
    m_registry.reset();
}

void tst_savedState::counterText_data() {
    QTest::addColumn<double>("ms");
    QTest::addColumn<QString>("text");
    QTest::addRow("nothing") << 0.0 << u"0"_s;
    // Minus zero is written as plain "0", not "-0".
    QTest::addRow("minus nothing") << -0.0 << u"0"_s;
    QTest::addRow("ten hours") << 36000000.0 << u"36000000"_s;
    QTest::addRow("a year") << 31536000000.0 << u"31536000000"_s;
    // A value above 32 bits is written out in full, not in exponent form.
    QTest::addRow("beyond 32 bits") << 123456789012345.0 << u"123456789012345"_s;
    QTest::addRow("a fraction kept") << 12.5 << u"12.5"_s;
    QTest::addRow("negative") << -1500.0 << u"-1500"_s;
}

void tst_savedState::counterText() {
    QFETCH(double, ms);
    QFETCH(QString, text);
    QCOMPARE(ShortestText(ms), text);
    // Reading the text back gives the value only when it is positive. Zero and negatives read back
    // as 0; for example, "-1500" becomes 0.
    QCOMPARE(CounterValue(text), ms > 0 ? ms : 0.0);
}

void tst_savedState::counterValue_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("ms");
    QTest::addRow("whole") << u"5000"_s << 5000.0;
    QTest::addRow("fraction") << u"12.5"_s << 12.5;
    QTest::addRow("leading blanks") << u"  7"_s << 7.0;
    // Parsing takes the leading number and ignores the rest, so "12abc" gives 12. For the same
    // reason a comma ends the number, and "1,5" gives 1.
    QTest::addRow("number then text") << u"12abc"_s << 12.0;
    QTest::addRow("text") << u"abc"_s << 0.0;
    QTest::addRow("empty") << QString() << 0.0;
    QTest::addRow("comma as decimal point") << u"1,5"_s << 1.0;
    // Negative, overflowing, NaN and infinite results all come out as 0, so a counter can never go
    // below zero or become non-finite.
    QTest::addRow("negative") << u"-5000"_s << 0.0;
    QTest::addRow("beyond any double") << u"1e999"_s << 0.0;
    QTest::addRow("not a number") << u"nan"_s << 0.0;
    QTest::addRow("infinity") << u"inf"_s << 0.0;
}

void tst_savedState::counterValue() {
    QFETCH(QString, text);
    QFETCH(double, ms);
    QCOMPARE(CounterValue(text), ms);
}

void tst_savedState::lastSavedText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("when");
    const QDateTime fifth(QDate(2026, 12, 5), QTime(9, 5, 7));
    // The format is day/month/year then hours:minutes:seconds. Leading zeros are optional and
    // surrounding blanks are allowed.
    QTest::addRow("as written") << u"05/12/2026 09:05:07"_s << fifth;
    QTest::addRow("without leading zeros") << u"5/12/2026 9:5:7"_s << fifth;
    QTest::addRow("blanks around") << u" 05/12/2026 09:05:07 "_s << fifth;
    // Month-first text is still read day-first and gives a different valid day, not an error.
    QTest::addRow("month first is another day")
        << u"12/05/2026 09:05:07"_s << QDateTime(QDate(2026, 5, 12), QTime(9, 5, 7));
    QTest::addRow("empty") << QString() << QDateTime();
    QTest::addRow("not a date") << u"yesterday"_s << QDateTime();
    QTest::addRow("no such day") << u"31/02/2026 10:00:00"_s << QDateTime();
    QTest::addRow("other order") << u"2026-12-05 09:05:07"_s << QDateTime();
    QTest::addRow("no time") << u"05/12/2026"_s << QDateTime();
}

void tst_savedState::lastSavedText() {
    QFETCH(QString, text);
    QFETCH(QDateTime, when);
    QCOMPARE(ParseLastSaved(text), when);
    // Every text that parses must survive a round trip through LastSavedText unchanged.
    if (when.isValid())
        QCOMPARE(ParseLastSaved(LastSavedText(when)), when);
}

void tst_savedState::saveWritesEveryCounter() {
    setCounters(36000000);
    TotalCustom = 12.5;
    // The 800 ms fraction shows that the stored time drops milliseconds instead of rounding up.
    m_clock->now = QDateTime(QDate(2026, 12, 5), QTime(9, 5, 7, 800));
    SaveState(true, false);
    double expected = 36000000;
    // The first seven counters got consecutive values starting at 36000000. TotalCustom was
    // overwritten with 12.5, so it is checked on its own.
    for (const QString& name : CounterNames.mid(0, 7))
        QCOMPARE(stored(name), ShortestText(expected++));
    QCOMPARE(stored(u"TotalCustom"_s), u"12.5"_s);
    QCOMPARE(stored(u"LastSaved"_s), u"05/12/2026 09:05:07"_s);
    // The in-memory LastSaved is cut to whole seconds as well, matching the stored text.
    QCOMPARE(LastSaved, QDateTime(QDate(2026, 12, 5), QTime(9, 5, 7)));
    // Plain text in the file, readable by anyone.
    QFile hive(m_registry->userHive());
    QVERIFY(hive.open(QIODevice::ReadOnly));
    const QByteArray text = hive.readAll();
    QVERIFY(text.contains("[HKEY_CURRENT_USER\\Software\\Larchmere\\Tickwell\\Timers]"));
    // TotalToday is fifth in CounterNames, so it holds 36000000 + 4.
    QVERIFY(text.contains("\"TotalToday\"=\"36000004\""));
    QVERIFY(m_reports.isEmpty());
}

void tst_savedState::saveReplacesHiveOnce_data() {
    QTest::addColumn<bool>("settingsBefore");
    QTest::addColumn<bool>("savedBefore");
    QTest::addRow("no settings file yet") << false << false;
    QTest::addRow("settings without counters") << true << false;
    QTest::addRow("periodic save after another") << true << true;
}

// A save is one replacement of the settings file, however many values it holds: each
// replacement rewrites the whole file, and a kill between two would leave half a save.
void tst_savedState::saveReplacesHiveOnce() {
    QFETCH(bool, settingsBefore);
    QFETCH(bool, savedBefore);
    if (settingsBefore)
        QVERIFY(SetRegSetting(u"IdlePeriod"_s, u"60000"_s));
    if (savedBefore) {
        // An earlier save followed by a full 60 s interval makes the unforced save below due.
        SaveState(true, true);
        m_clock->advance(60000);
    }
    setCounters(1000);
    // Counts only the replacements made after it is created, so the earlier save is not included.
    HiveReplacements replacements;
    // Unforced on purpose: in the first two rows LastSaved is still invalid, so the save is due
    // anyway.
    SaveState(false, true);
    QCOMPARE(replacements.count(), 1);
    for (const QString& name : CounterNames)
        QCOMPARE(stored(name), ShortestText(*counter(name)));
    QCOMPARE(stored(u"LastSaved"_s), LastSavedText(m_clock->now));
    QVERIFY(m_reports.isEmpty());
}

void tst_savedState::saveInterval_data() {
    QTest::addColumn<qint32>("interval");
    QTest::addColumn<qint64>("msLater");
    QTest::addColumn<bool>("force");
    QTest::addColumn<bool>("saved");
    // The first save was at 10:00:00.900.
    QTest::addRow("59 s later") << 60 << qint64(59000) << false << false;
    QTest::addRow("60 s later") << 60 << qint64(60000) << false << true;
    // The interval is measured from LastSaved cut to whole seconds, 10:00:00. 59099 ms later is
    // 10:00:59.999, only 59 s on, so the save is not due. 59100 ms later is 10:01:00.000, 60 s on,
    // so it is.
    QTest::addRow("a whole second short") << 60 << qint64(59099) << false << false;
    QTest::addRow("the 60th second begun") << 60 << qint64(59100) << false << true;
    QTest::addRow("forced 1 s later") << 60 << qint64(1000) << true << true;
    QTest::addRow("forced at once") << 60 << qint64(0) << true << true;
    // Setting the clock back an hour makes the save due at once, instead of waiting an hour for
    // time to pass LastSaved again.
    QTest::addRow("clock put back") << 60 << qint64(-3600000) << false << true;
    QTest::addRow("another interval") << 5 << qint64(5000) << false << true;
    QTest::addRow("another interval, early") << 5 << qint64(4000) << false << false;
}

void tst_savedState::saveInterval() {
    QFETCH(qint32, interval);
    QFETCH(qint64, msLater);
    QFETCH(bool, force);
    QFETCH(bool, saved);
    SaveInterval = interval;
    m_clock->now = QDateTime(QDate(2026, 12, 5), QTime(10, 0, 0, 900));
    TotalToday = 1000;
    SaveState(true, true);
    QCOMPARE(stored(u"TotalToday"_s), u"1000"_s);
    TotalToday = 2000;
    m_clock->now = m_clock->now.addMSecs(msLater);
    SaveState(force, true);
    QCOMPARE(stored(u"TotalToday"_s), saved ? u"2000"_s : u"1000"_s);
    // When the second save is skipped, LastSaved keeps the first save's time, which is StartTime
    // plus 900 ms.
    QCOMPARE(stored(u"LastSaved"_s), LastSavedText(saved ? m_clock->now : StartTime.addMSecs(900)));
}

void tst_savedState::stopwatchesSave_data() {
    QTest::addColumn<int>("openCount");
    QTest::addColumn<bool>("shuttingDown");
    QTest::addColumn<bool>("force");
    QTest::addColumn<QStringList>("calls");
    // Each open stopwatch gets AutoSave and then UpdateStopwatchDatabase, in registration order.
    // One window is finished before the next one starts.
    const QStringList both{u"a AutoSave"_s, u"a UpdateStopwatchDatabase"_s, u"b AutoSave"_s,
                           u"b UpdateStopwatchDatabase"_s};
    QTest::addRow("two open") << 2 << false << false << both;
    QTest::addRow("forced") << 2 << false << true << both;
    // During shutdown the stopwatches are left out, even from a forced save.
    QTest::addRow("shutting down") << 2 << true << true << QStringList();
    // A count of zero skips them, even though two are registered.
    QTest::addRow("none counted open") << 0 << false << false << QStringList();
}

void tst_savedState::stopwatchesSave() {
    QFETCH(int, openCount);
    QFETCH(bool, shuttingDown);
    QFETCH(bool, force);
    QFETCH(QStringList, calls);
    QStringList log;
    FakeStopwatch a(u"a"_s, log);
    FakeStopwatch b(u"b"_s, log);
    OpenStopwatchCount = openCount;
    ShuttingDown = shuttingDown;
    SaveState(force, true);
    QCOMPARE(log, calls);
    // Within the interval nothing is saved, the stopwatches neither.
    log.clear();
    // 1 s after a save that always happens, the unforced save falls inside the 60 s interval.
    m_clock->advance(1000);
    SaveState(false, true);
    QCOMPARE(log, QStringList());
}

void tst_savedState::stopwatchClosedDuringSave() {
    QStringList log;
    FakeStopwatch a(u"a"_s, log);
    auto b = std::make_unique<FakeStopwatch>(u"b"_s, log);
    OpenStopwatchCount = 2;
    // Destroying b while a is saving unregisters it. The save must then skip b and report no
    // error.
    a.onAutoSave = [&] { b.reset(); };
    SaveState(true, true);
    QCOMPARE(log, (QStringList{u"a AutoSave"_s, u"a UpdateStopwatchDatabase"_s}));
    QVERIFY(m_reports.isEmpty());
}

void tst_savedState::restore_data() {
    QTest::addColumn<QString>("lastSaved");
    QTest::addColumn<QDateTime>("startup");
    QTest::addColumn<bool>("today");
    QTest::addColumn<bool>("week");
    // Weeks begin on Monday. 5 December 2026 is a Saturday.
    QTest::addRow("same day") << u"05/12/2026 08:00:00"_s
                              << QDateTime(QDate(2026, 12, 5), QTime(10, 0)) << true << true;
    // Saturday to Sunday: the day counters are cleared but the week counters are kept.
    QTest::addRow("next day, same week")
        << u"05/12/2026 23:59:59"_s << QDateTime(QDate(2026, 12, 6), QTime(0, 0)) << false << true;
    // Sunday night to Monday morning starts a new week, so both sets are cleared.
    QTest::addRow("first day of a new week")
        << u"06/12/2026 22:00:00"_s << QDateTime(QDate(2026, 12, 7), QTime(8, 0)) << false << false;
    QTest::addRow("a week later, same weekday")
        << u"05/12/2026 08:00:00"_s << QDateTime(QDate(2026, 12, 12), QTime(8, 0)) << false
        << false;
    // A change of year clears the week counters, even though the week itself has not changed.
    QTest::addRow("new year in mid-week")
        << u"31/12/2025 22:00:00"_s << QDateTime(QDate(2026, 1, 1), QTime(8, 0)) << false << false;
    // Without a readable LastSaved there is no day to compare with, so both sets are cleared.
    QTest::addRow("LastSaved missing")
        << QString() << QDateTime(QDate(2026, 12, 5), QTime(10, 0)) << false << false;
    QTest::addRow("LastSaved not a date")
        << u"yesterday"_s << QDateTime(QDate(2026, 12, 5), QTime(10, 0)) << false << false;
    // A save stamped later the same day still counts as today, so nothing is cleared.
    QTest::addRow("saved later the same day (clock put back)")
        << u"05/12/2026 18:00:00"_s << QDateTime(QDate(2026, 12, 5), QTime(10, 0)) << true << true;
}

void tst_savedState::restore() {
    QFETCH(QString, lastSaved);
    QFETCH(QDateTime, startup);
    QFETCH(bool, today);
    QFETCH(bool, week);
    store({{u"TotalActive"_s, u"100"_s},
           {u"TotalTicks"_s, u"200"_s},
           {u"TotalIdle"_s, u"300"_s},
           {u"ActiveToday"_s, u"5000"_s},
           {u"TotalToday"_s, u"7000"_s},
           {u"ActiveThisWeek"_s, u"50000"_s},
           {u"TotalThisWeek"_s, u"70000"_s},
           {u"TotalCustom"_s, u"9000"_s},
           {u"LastSaved"_s, lastSaved}});
    // LoadLastState compares the saved day with LastRefreshTime, not with the fake clock.
    LastRefreshTime = startup;
    LoadLastState();
    QCOMPARE(ActiveToday, today ? 5000.0 : 0.0);
    QCOMPARE(TotalToday, today ? 7000.0 : 0.0);
    QCOMPARE(ActiveThisWeek, week ? 50000.0 : 0.0);
    QCOMPARE(TotalThisWeek, week ? 70000.0 : 0.0);
    // TotalCustom is restored no matter how much time has passed.
    QCOMPARE(TotalCustom, 9000.0);
    // The counters since start-up always begin at 0.
    QCOMPARE(TotalActive, 0.0);
    QCOMPARE(TotalTicks, 0.0);
    QCOMPARE(TotalIdle, 0.0);
}

void tst_savedState::countersThatAreNotNumbers() {
    // LastSaved is the current time, so the day and week counters are kept. Only the parsing of
    // their text decides what they become.
    store({{u"ActiveToday"_s, u"abc"_s},
           {u"TotalToday"_s, u"12abc"_s},
           {u"ActiveThisWeek"_s, u"-50"_s},
           {u"TotalThisWeek"_s, u"1e999"_s},
           {u"TotalCustom"_s, QString(QChar(0))},
           {u"LastSaved"_s, LastSavedText(m_clock->now)}});
    // All are preset to 1, so a counter the load never wrote would show as 1, not 0.
    ActiveToday = TotalToday = ActiveThisWeek = TotalThisWeek = TotalCustom = 1;
    LoadLastState();
    QCOMPARE(ActiveToday, 0.0);
    QCOMPARE(TotalToday, 12.0);
    QCOMPARE(ActiveThisWeek, 0.0);
    QCOMPARE(TotalThisWeek, 0.0);
    QCOMPARE(TotalCustom, 0.0);
}

// Every save fails while the folder stays read-only, but the user hears of it once; the
// counting is not held up, and once a save has written everything a new failure is news.
void tst_savedState::unwritableRegistryReportedOnce() {
    TotalToday = 1000;
    SaveState(true, true);
    {
        // Lifts the read-only state when the block ends, letting the later saves succeed.
        UnwritableRegistry unwritable(m_registry->dir());
        QVERIFY(unwritable.inForce());
        TotalToday = 2000;
        SaveState(true, true);
        QCOMPARE(m_reports.size(), 1);
        QCOMPARE(m_reports.first().number, long(ErrPathFileAccess));
        // The routine name shows the failure was reported from within SaveState.
        QCOMPARE(m_reports.first().routine, u"SaveState&"_s);
        QVERIFY2(m_reports.first().description.contains(m_registry->userHive()),
                 qPrintable(m_reports.first().description));
        // The time of the attempt counts as a save, so the next one waits its interval.
        QCOMPARE(LastSaved, m_clock->now);
        // An unforced save after the interval and a forced save 1 s later both fail again, but
        // neither adds a report.
        m_clock->advance(60000);
        SaveState(false, true);
        m_clock->advance(1000);
        SaveState(true, true);
        QCOMPARE(m_reports.size(), 1);
    }
    // The failed saves left nothing behind: the stored value is still the one from before.
    QCOMPARE(stored(u"TotalToday"_s), u"1000"_s);
    // This save writes everything, so the next failure, under the second read-only period, is
    // reported anew.
    SaveState(true, true);
    QCOMPARE(stored(u"TotalToday"_s), u"2000"_s);
    QCOMPARE(m_reports.size(), 1);
    UnwritableRegistry again(m_registry->dir());
    SaveState(true, true);
    QCOMPARE(m_reports.size(), 2);
}

// Retry asks for the failing write once more, so its failure is told again; after Cancel
// the save stops, and the next one tries again without another report.
void tst_savedState::retryReportsAgain() {
    SaveState(true, true);
    UnwritableRegistry unwritable(m_registry->dir());
    const QDateTime before = LastSaved;
    m_clock->advance(1000);
    // The first report is answered with Retry. The retried write fails again, and that second
    // report is answered with Cancel.
    m_answers = {QString(lmMsgErr::ReportRetry), QString(lmMsgErr::ReportCancel)};
    SaveState(true, true);
    QCOMPARE(m_reports.size(), 2);
    // A cancelled save leaves LastSaved unchanged, unlike an ignored failure, which stamps the
    // time of the attempt.
    QCOMPARE(LastSaved, before);
    m_clock->advance(1000);
    // This save fails again without a new report, and its attempt time now counts as the last
    // save.
    SaveState(true, true);
    QCOMPARE(m_reports.size(), 2);
    QCOMPARE(LastSaved, m_clock->now);
}

QTEST_GUILESS_MAIN(tst_savedState)
#include "tst_savedState.moc"
