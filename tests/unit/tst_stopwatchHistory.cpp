/*
 * Checks how stopwatch hour counters reach the SQLite data file and how stopwatch totals reach the
 * settings store. StopwatchHistory::ResetStopwatchHourTotals starts a stopwatch's counters for the
 * current hour from the rows already stored plus any carried surplus, and creates the rows when
 * there are none. UpdateStopwatchDatabase writes the counters back as whole seconds, and only when
 * they differ from what it last read or wrote. ResetHourTotals moves the shared current hour and
 * reaches every registered StopwatchSaver. Each test gets a fresh temporary settings store, data
 * file and clock, and reads rows back through the sqlite shell.
 */
#include "DataSupport.h"
#include "Responders.h"
#include "TestSupport.h"

#include "app/AppGlobals.h"
#include "app/Settings.h"
#include "app/StopwatchSavers.h"
#include "data/StopwatchHistory.h"
#include "data/StopwatchValues.h"
#include "data/modTimeDatabase.h"
#include "platform/EventLogging.h"
#include "settings/modRegistry.h"

#include <QFile>
#include <QTest>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const QDate Today(2026, 12, 5); // day 9835

// Builds a moment on Today, the day that ActiveDay holds in every row written here.
QDateTime at(int hour, int minute, int second = 0) {
    return QDateTime(Today, QTime(hour, minute, second));
}

// The rows of a stopwatch table: name, day and the hour columns that are not 0.
QString rows(const QString& data, const QString& table) {
    QString columns;
    // Adds one CASE for each hour column from H0 to H23, so zero hours drop out of the output and
    // each row reads like "tea 9835 alice H10=60".
    for (int hour = 0; hour < 24; ++hour)
        columns += u" || CASE WHEN H%1 <> 0 THEN ' H%1=' || H%1 ELSE '' END"_s.arg(hour);
    return sqliteShell(data, u"SELECT StopwatchName || ' ' || ActiveDay || ' ' || UserName%1 "
                             "FROM %2 ORDER BY StopwatchName, ActiveDay"_s.arg(columns, table));
}

// Inserts a row for the fixed day, user and computer with one hour column set, and fails the test
// if the shell prints anything, such as an error.
void setHour(const QString& data, const QString& table, const QString& name, int hour,
             int seconds) {
    QCOMPARE(
        sqliteShell(data, u"INSERT INTO %1 (StopwatchName, ActiveDay, UserName, "
                          "ComputerName, H%2) VALUES ('%3', 9835, 'alice', 'pc', %4)"_s.arg(table)
                              .arg(hour)
                              .arg(name)
                              .arg(seconds)),
        QString());
}

// Stands for an open stopwatch window, as far as the hour's change reaches it.
class HourOfAStopwatch : public StopwatchSaver {
public:
    // Registers on construction and unregisters on destruction, so it is on the saver list exactly
    // while it lives.
    explicit HourOfAStopwatch(QString name) : m_name(std::move(name)) { AddStopwatchSaver(this); }
    ~HourOfAStopwatch() override { RemoveStopwatchSaver(this); }
    void UpdateStopwatch(double, double) override {}
    void AutoSave() override {}
    void UpdateStopwatchDatabase() override {}
    void ChangeAutoSaveTip() override {}
    // This is the only hook that does any work: it hands the elapsed time to its own history, with
    // history on, and updates its own hours.
    void ResetStopwatchHourTotals(double elapsed) override {
        history.ResetStopwatchHourTotals(m_name, elapsed, true, hours);
    }
    StopwatchHistory history;
    StopwatchHours hours;

private:
    QString m_name;
};

} // namespace

class tst_stopwatchHistory : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void reset_data();
    void reset();
    void withoutHistoryNoStatement();
    void writesOnlyWhatChanged();
    void nothingChangedOpensNothing();
    void nothingCountedWritesNothing();
    void newHourHasItsOwnColumn();
    void readRowsAreTheLastWritten();
    void sameNameSameRows();
    void namesAreStoredAsTheyAre_data();
    void namesAreStoredAsTheyAre();
    void hourChangeReachesEveryStopwatch();
    void unwritableFileIsReportedOnceAndWrittenLater();
    void surplusEvents();
    void savedValues_data();
    void savedValues();
    void savedValueText_data();
    void savedValueText();
    void writtenValuesReadBackExactly_data();
    void writtenValuesReadBackExactly();

private:
    // These are created in init and reset in cleanup, one set per test.
    std::unique_ptr<TempRegistry> m_registry;
    std::unique_ptr<TempDataFile> m_data;
    std::unique_ptr<FakeClock> m_clock;
};

void tst_stopwatchHistory::init() {
    m_registry = std::make_unique<TempRegistry>();
    m_data = std::make_unique<TempDataFile>();
    m_clock = std::make_unique<FakeClock>();
    UserName = u"alice"_s;
    ComputerName = u"pc"_s;
    // Debug logging stays off unless a test turns it on, as surplusEvents does and then undoes.
    LogDebugDatabase = LogDebugEventLog = LogDebug = false;
    UnwrittenHours.clear();
    // Sets the current hour to 10 at 20 minutes past; elapsed times below are counted from 10:00
    // on Today.
    ResetHourTotals(at(10, 20));
}

void tst_stopwatchHistory::cleanup() {
    // Releases in the reverse order of init.
    m_clock.reset();
    m_data.reset();
    m_registry.reset();
}

void tst_stopwatchHistory::reset_data() {
    QTest::addColumn<int>("storedActive"); // -1: no rows yet
    QTest::addColumn<int>("storedTotal");
    QTest::addColumn<double>("surplus"); // before, both sides
    QTest::addColumn<QTime>("time");
    QTest::addColumn<double>("active");
    QTest::addColumn<double>("activeSurplus");
    QTest::addColumn<double>("total");
    QTest::addColumn<double>("totalSurplus");
    QTest::addRow("first start: rows made")
        << -1 << -1 << 0.0 << QTime(10, 20) << 0.0 << 0.0 << 0.0 << 0.0;
    // Stored seconds come back as milliseconds: 300 and 600 become 300000 and 600000.
    QTest::addRow("an earlier stopwatch of the name this hour")
        << 300 << 600 << 0.0 << QTime(10, 20) << 300000.0 << 0.0 << 600000.0 << 0.0;
    // At 10:05 only 300000 ms have passed, so 900 s of activity is held to 300000 and the 5000
    // surplus stays; the total of 100000 plus the 5000 surplus fits and uses the surplus up,
    // giving 105000.
    QTest::addRow("more stored than has passed")
        << 900 << 100 << 5000.0 << QTime(10, 5) << 300000.0 << 5000.0 << 105000.0 << 0.0;
    // At 10:01, 60000 ms have passed: each side takes 60000 of its 120000 surplus and carries the
    // other 60000.
    QTest::addRow("surplus carried as far as the hour holds")
        << -1 << -1 << 120000.0 << QTime(10, 1) << 60000.0 << 60000.0 << 60000.0 << 60000.0;
}

void tst_stopwatchHistory::reset() {
    QFETCH(int, storedActive);
    QFETCH(int, storedTotal);
    QFETCH(double, surplus);
    QFETCH(QTime, time);
    QFETCH(double, active);
    QFETCH(double, activeSurplus);
    QFETCH(double, total);
    QFETCH(double, totalSurplus);
    if (storedActive >= 0) {
        setHour(m_data->path(), u"StopwatchActivity"_s, u"tea"_s, 10, storedActive);
        setHour(m_data->path(), u"StopwatchRunningTime"_s, u"tea"_s, 10, storedTotal);
    }
    StopwatchHistory history;
    // The -1 fields show that the call sets both counters rather than adding to them.
    StopwatchHours hours{-1, -1, surplus, surplus};
    ReportRecorder recorder;
    // The elapsed time passed in is the milliseconds from 10:00 to the row's time.
    history.ResetStopwatchHourTotals(u"tea"_s, QTime(10, 0).msecsTo(time), true, hours);
    QCOMPARE(recorder.reports.size(), 0);
    QCOMPARE(hours.active, active);
    QCOMPARE(hours.activeSurplus, activeSurplus);
    QCOMPARE(hours.total, total);
    QCOMPARE(hours.totalSurplus, totalSurplus);
    // One row in each table, holding what it held.
    const QString activeRow = storedActive > 0 ? u" H10=%1"_s.arg(storedActive) : QString();
    const QString totalRow = storedTotal > 0 ? u" H10=%1"_s.arg(storedTotal) : QString();
    QCOMPARE(rows(m_data->path(), u"StopwatchActivity"_s), u"tea 9835 alice"_s + activeRow);
    QCOMPARE(rows(m_data->path(), u"StopwatchRunningTime"_s), u"tea 9835 alice"_s + totalRow);
}

// Without history the hour counters still start afresh each hour, and the data file is not
// touched: not even opened, or its absence would be reported.
void tst_stopwatchHistory::withoutHistoryNoStatement() {
    // The file is removed first; any attempt to open it would show up as a report.
    QVERIFY(QFile::remove(m_data->path()));
    ReportRecorder recorder;
    StopwatchHistory history;
    StopwatchHours hours{900000, 900000, 120000, 0};
    // With history off, the counters come only from surplus: 60000 of the 120000 active surplus
    // fills the minute gone, and the total, with no surplus, is 0.
    history.ResetStopwatchHourTotals(u"tea"_s, 60000, false, hours);
    QCOMPARE(hours.active, 60000.0);
    QCOMPARE(hours.activeSurplus, 60000.0);
    QCOMPARE(hours.total, 0.0);
    // With history off nothing is written, so the missing file raises no report.
    history.UpdateStopwatchDatabase(u"tea"_s, false, {5000, 7000, 0, 0});
    QCOMPARE(recorder.reports.size(), 0);
}

void tst_stopwatchHistory::writesOnlyWhatChanged() {
    StopwatchHistory history;
    StopwatchHours hours;
    // Twenty minutes into hour 10, with no rows yet, the counters start at 0 and rows are made.
    history.ResetStopwatchHourTotals(u"tea"_s, 1200000, true, hours);
    hours.active = 60000;
    hours.total = 90000;
    // Milliseconds are written as seconds: 60000 and 90000 appear as 60 and 90.
    history.UpdateStopwatchDatabase(u"tea"_s, true, hours);
    QCOMPARE(rows(m_data->path(), u"StopwatchActivity"_s), u"tea 9835 alice H10=60"_s);
    QCOMPARE(rows(m_data->path(), u"StopwatchRunningTime"_s), u"tea 9835 alice H10=90"_s);
    // Something else writes both columns; only the side that changed is written again.
    sqliteShell(m_data->path(), u"UPDATE StopwatchActivity SET H10 = 1"_s);
    sqliteShell(m_data->path(), u"UPDATE StopwatchRunningTime SET H10 = 1"_s);
    hours.total = 120000;
    history.UpdateStopwatchDatabase(u"tea"_s, true, hours);
    QCOMPARE(rows(m_data->path(), u"StopwatchActivity"_s), u"tea 9835 alice H10=1"_s);
    QCOMPARE(rows(m_data->path(), u"StopwatchRunningTime"_s), u"tea 9835 alice H10=120"_s);
    hours.active = 61000;
    // Now only the active side differs from what was last written.
    history.UpdateStopwatchDatabase(u"tea"_s, true, hours);
    QCOMPARE(rows(m_data->path(), u"StopwatchActivity"_s), u"tea 9835 alice H10=61"_s);
    QCOMPARE(rows(m_data->path(), u"StopwatchRunningTime"_s), u"tea 9835 alice H10=120"_s);
}

// Unchanged counters in the same hour cost nothing: the data file gone meanwhile is not even
// missed.
void tst_stopwatchHistory::nothingChangedOpensNothing() {
    StopwatchHistory history;
    const StopwatchHours hours{60000, 90000, 0, 0};
    history.UpdateStopwatchDatabase(u"tea"_s, true, hours);
    QVERIFY(QFile::remove(m_data->path()));
    ReportRecorder recorder;
    // These are the same hours as were just written: nothing is written, and the missing file is
    // never opened.
    history.UpdateStopwatchDatabase(u"tea"_s, true, hours);
    QCOMPARE(recorder.reports.size(), 0);
    // A change is written, and so its failure reported.
    history.UpdateStopwatchDatabase(u"tea"_s, true, {61000, 90000, 0, 0});
    // The report names the routine that failed to open the file.
    QCOMPARE(recorder.routines(), QStringList{u"OpenCN"_s});
}

// A stopwatch opened and never started writes nothing, and so never overwrites what an earlier
// stopwatch of its name wrote in this hour.
void tst_stopwatchHistory::nothingCountedWritesNothing() {
    setHour(m_data->path(), u"StopwatchRunningTime"_s, u"tea"_s, 10, 600);
    StopwatchHistory history;
    // All-zero counters match empty rows, so nothing is written over the stored 600.
    history.UpdateStopwatchDatabase(u"tea"_s, true, {});
    QCOMPARE(rows(m_data->path(), u"StopwatchRunningTime"_s), u"tea 9835 alice H10=600"_s);
    QCOMPARE(rows(m_data->path(), u"StopwatchActivity"_s), QString());
}

void tst_stopwatchHistory::newHourHasItsOwnColumn() {
    StopwatchHistory history;
    StopwatchHours hours{60000, 90000, 0, 0};
    history.UpdateStopwatchDatabase(u"tea"_s, true, hours);
    // Moves the current hour to 11 with 30 s gone; with no surplus, both counters restart at 0.
    ResetHourTotals(at(11, 0, 30));
    history.ResetStopwatchHourTotals(u"tea"_s, 30000, true, hours);
    QCOMPARE(hours.active, 0.0);
    QCOMPARE(hours.total, 0.0);
    // The new hour's rows hold what its counters hold: nothing to write, nothing opened.
    QVERIFY(QFile::rename(m_data->path(), m_data->path() + u".away"_s));
    ReportRecorder recorder;
    history.UpdateStopwatchDatabase(u"tea"_s, true, hours);
    QCOMPARE(recorder.reports.size(), 0);
    QVERIFY(QFile::rename(m_data->path() + u".away"_s, m_data->path()));
    hours = {20000, 30000, 0, 0};
    history.UpdateStopwatchDatabase(u"tea"_s, true, hours);
    // The hour 11 values land in the same day row as hour 10, beside its column.
    QCOMPARE(rows(m_data->path(), u"StopwatchActivity"_s), u"tea 9835 alice H10=60 H11=20"_s);
    QCOMPARE(rows(m_data->path(), u"StopwatchRunningTime"_s), u"tea 9835 alice H10=90 H11=30"_s);
}

// Rows just read for a name are what is written from then on; a counter the hour cannot hold
// (more stored than time gone) is written as it stands.
void tst_stopwatchHistory::readRowsAreTheLastWritten() {
    setHour(m_data->path(), u"StopwatchActivity"_s, u"tea"_s, 10, 300);
    setHour(m_data->path(), u"StopwatchRunningTime"_s, u"tea"_s, 10, 1500);
    StopwatchHistory history;
    StopwatchHours hours;
    // At 20 minutes, the 1500 s stored exceeds the 1200000 ms gone, so the total is held to
    // 1200000 while active keeps its 300000.
    history.ResetStopwatchHourTotals(u"tea"_s, 1200000, true, hours);
    sqliteShell(m_data->path(), u"UPDATE StopwatchActivity SET H10 = 1"_s);
    sqliteShell(m_data->path(), u"UPDATE StopwatchRunningTime SET H10 = 1"_s);
    // Active still equals what was read, so the outside 1 stays; the total differs from the 1500
    // read, so 1200 is written.
    history.UpdateStopwatchDatabase(u"tea"_s, true, hours);
    QCOMPARE(rows(m_data->path(), u"StopwatchActivity"_s), u"tea 9835 alice H10=1"_s);
    QCOMPARE(rows(m_data->path(), u"StopwatchRunningTime"_s), u"tea 9835 alice H10=1200"_s);
}

// Two stopwatches captioned alike, in any capitals, share their rows: the last writer wins,
// and nobody meets a duplicate row.
void tst_stopwatchHistory::sameNameSameRows() {
    StopwatchHistory first;
    StopwatchHistory second;
    StopwatchHours firstHours;
    StopwatchHours secondHours;
    ReportRecorder recorder;
    first.ResetStopwatchHourTotals(u"tea"_s, 1200000, true, firstHours);
    // Differing only in capitals, the second finds the first one's row rather than adding its own.
    second.ResetStopwatchHourTotals(u"TEA"_s, 1200000, true, secondHours);
    first.UpdateStopwatchDatabase(u"tea"_s, true, {60000, 60000, 0, 0});
    second.UpdateStopwatchDatabase(u"TEA"_s, true, {120000, 120000, 0, 0});
    QCOMPARE(recorder.reports.size(), 0);
    // The stored name stays as first written; the value is the later writer's.
    QCOMPARE(rows(m_data->path(), u"StopwatchRunningTime"_s), u"tea 9835 alice H10=120"_s);
}

void tst_stopwatchHistory::namesAreStoredAsTheyAre_data() {
    QTest::addColumn<QString>("name");
    QTest::addRow("apostrophe") << "o'brien's%20tea";
    QTest::addRow("quotes and a backslash") << "\"a\"%20\\b";
    QTest::addRow("statement text") << "x');%20delete%20from%20stopwatchactivity;%20--";
    QTest::addRow("beyond ASCII") << "caf\u00e9%20\u00fcber";
}

void tst_stopwatchHistory::namesAreStoredAsTheyAre() {
    QFETCH(QString, name);
    // A row for another name, which must outlive whatever the test name holds.
    StopwatchHistory other;
    StopwatchHours otherHours;
    other.ResetStopwatchHourTotals(u"other"_s, 1200000, true, otherHours);
    other.UpdateStopwatchDatabase(u"other"_s, true, {1000, 1000, 0, 0});
    StopwatchHistory history;
    StopwatchHours hours;
    ReportRecorder recorder;
    history.ResetStopwatchHourTotals(name, 1200000, true, hours);
    history.UpdateStopwatchDatabase(name, true, {60000, 90000, 0, 0});
    QCOMPARE(recorder.reports.size(), 0);
    // ORDER BY H10 puts the other row's 1 first; the test name must come back character for
    // character.
    QCOMPARE(sqliteShell(m_data->path(),
                         u"SELECT StopwatchName, H10 FROM StopwatchRunningTime ORDER BY H10"_s),
             u"other|1\n%1|90"_s.arg(name));
    // A later stopwatch of the name finds what this one wrote.
    StopwatchHistory later;
    StopwatchHours laterHours;
    later.ResetStopwatchHourTotals(name, 1200000, true, laterHours);
    // The 90 stored seconds read back as 90000 ms.
    QCOMPARE(laterHours.total, 90000.0);
}

// The hour's change prepares the rows of every open stopwatch with the time gone in the hour.
void tst_stopwatchHistory::hourChangeReachesEveryStopwatch() {
    HourOfAStopwatch tea(u"tea"_s);
    HourOfAStopwatch lunch(u"lunch"_s);
    // Both are filled far past what the new hour holds; only lunch carries a surplus.
    tea.hours.total = lunch.hours.total = 3000000;
    lunch.hours.totalSurplus = 90000;
    // One minute into hour 11: tea restarts at 0, while lunch takes 60000 of its 90000 surplus and
    // keeps 30000.
    ResetHourTotals(at(11, 1));
    QCOMPARE(tea.hours.total, 0.0);
    QCOMPARE(lunch.hours.total, 60000.0);
    QCOMPARE(lunch.hours.totalSurplus, 30000.0);
    // Each registered stopwatch got its row in the new hour.
    QCOMPARE(
        sqliteShell(m_data->path(), u"SELECT StopwatchName FROM StopwatchActivity ORDER BY 1"_s),
        u"lunch\ntea"_s);
}

// A data file that cannot be written loses that write alone: one report, and the next call
// writes what was counted.
void tst_stopwatchHistory::unwritableFileIsReportedOnceAndWrittenLater() {
    StopwatchHistory history;
    StopwatchHours hours;
    history.ResetStopwatchHourTotals(u"tea"_s, 1200000, true, hours);
    // A trigger makes every update of the running-time table abort with a known message.
    QCOMPARE(sqliteShell(m_data->path(),
                         u"CREATE TRIGGER broken BEFORE UPDATE ON StopwatchRunningTime BEGIN "
                         "SELECT RAISE(ABORT, 'the disk failed'); END"_s),
             QString());
    ReportRecorder recorder;
    history.UpdateStopwatchDatabase(u"tea"_s, true, {60000, 90000, 0, 0});
    // There is exactly one report, from the write routine, carrying the database's message.
    QCOMPARE(recorder.routines(), QStringList{u"UpdateStopwatchDatabase"_s});
    QVERIFY(recorder.reports.first().description.contains(u"the disk failed"_s));
    // All or nothing: the active side is not written alone.
    QCOMPARE(rows(m_data->path(), u"StopwatchActivity"_s), u"tea 9835 alice"_s);
    sqliteShell(m_data->path(), u"DROP TRIGGER broken"_s);
    // The same counters are passed again: the failed write did not count as written, so both sides
    // are written now, without a new report.
    history.UpdateStopwatchDatabase(u"tea"_s, true, {60000, 90000, 0, 0});
    QCOMPARE(recorder.reports.size(), 1);
    QCOMPARE(rows(m_data->path(), u"StopwatchActivity"_s), u"tea 9835 alice H10=60"_s);
    QCOMPARE(rows(m_data->path(), u"StopwatchRunningTime"_s), u"tea 9835 alice H10=90"_s);
}

void tst_stopwatchHistory::surplusEvents() {
    LogDebugDatabase = LogDebug = true;
    StopwatchHistory history;
    // Both counters are at 0, with surpluses of 120000 and 90500.5; a minute gone leaves 60000 and
    // 30500.5 carried, and each is logged with event ID 1.
    StopwatchHours hours{0, 0, 120000, 90500.5};
    history.ResetStopwatchHourTotals(u"tea"_s, 60000, true, hours);
    // The descriptions are compared exactly as the code writes them, spacing included.
    QCOMPARE(sqliteShell(m_data->path(), u"SELECT EventDescription, EventID FROM EventLog"_s),
             u"Stopwatch teaSurplus active for hour 10 was 60000|1\n"
             "Stopwatch teaSurplus total for hour  10 was 30500.5|1"_s);
    LogDebugDatabase = LogDebug = false;
}

void tst_stopwatchHistory::savedValues_data() {
    QTest::addColumn<QString>("key");
    QTest::addRow("an unnamed stopwatch") << "stopwatch%201";
    QTest::addRow("quotes, apostrophes, backslashes") << "o'brien%20\"x\"%20\\y";
    QTest::addRow("brackets and an equals sign") << "[a]=b";
    QTest::addRow("beyond ASCII") << "caf\u00e9";
}

void tst_stopwatchHistory::savedValues() {
    QFETCH(QString, key);
    // A key that was never saved reads as 0.
    QCOMPARE(ReadSavedStopwatch(key).total, 0.0);
    // Totals are passed as total, then active; the active 120000.4 is stored as the whole number
    // 120000.
    QVERIFY(SaveStopwatchTotals(key, {300000, 120000.4}));
    QVERIFY(SaveStopwatchTotals(u"other"_s, {1, 1}));
    const StopwatchTotals read = ReadSavedStopwatch(key);
    QCOMPARE(read.total, 300000.0);
    QCOMPARE(read.active, 120000.0);
    // Both values are kept as plain text under the same key, in two sections.
    QCOMPARE(GetRegSetting(key, QString(), StopwatchValuesSection), u"300000"_s);
    QCOMPARE(GetRegSetting(key, QString(), StopwatchActiveValuesSection), u"120000"_s);
    // The settings file still reads as a whole.
    QCOMPARE(ReadSavedStopwatch(u"other"_s).total, 1.0);
}

void tst_stopwatchHistory::savedValueText_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<double>("read");
    QTest::addRow("whole ms") << "300000" << 300000.0;
    QTest::addRow("a point") << "1500.5" << 1500.5;
    // Reading stops at the comma, keeping 1500.
    QTest::addRow("a comma is no point") << "1500,5" << 1500.0;
    QTest::addRow("not a number") << "lots" << 0.0;
    QTest::addRow("empty") << "" << 0.0;
    // Negative text reads as 0.
    QTest::addRow("negative") << "-5000" << 0.0;
}

void tst_stopwatchHistory::savedValueText() {
    QFETCH(QString, stored);
    QFETCH(double, read);
    // Writes the raw text straight to the total section, without going through
    // SaveStopwatchTotals.
    QVERIFY(SetRegSetting(u"tea"_s, stored, StopwatchValuesSection));
    QCOMPARE(ReadSavedStopwatch(u"tea"_s).total, read);
}

void tst_stopwatchHistory::writtenValuesReadBackExactly_data() {
    QTest::addColumn<double>("ms");
    QTest::addColumn<QString>("text");
    QTest::addRow("nothing") << 0.0 << "0";
    QTest::addRow("a day") << 86400000.0 << "86400000";
    // A half goes to the even neighbour: 1498.5 becomes 1498 and 1499.5 becomes 1500.
    QTest::addRow("a half rounds to even, down") << 1498.5 << "1498";
    QTest::addRow("a half rounds to even, up") << 1499.5 << "1500";
    // Even a value this large is written digit for digit.
    QTest::addRow("beyond what 32 bits hold") << 9007199254740992.0 << "9007199254740992";
}

void tst_stopwatchHistory::writtenValuesReadBackExactly() {
    QFETCH(double, ms);
    QFETCH(QString, text);
    QCOMPARE(StopwatchValueText(ms), text);
    QVERIFY(SaveStopwatchTotals(u"tea"_s, {ms, ms}));
    // Under the default rounding mode, std::nearbyint rounds halves to even, which matches the
    // text written.
    QCOMPARE(ReadSavedStopwatch(u"tea"_s).total, std::nearbyint(ms));
}

// QTEST_GUILESS_MAIN makes a QCoreApplication for these tests.
QTEST_GUILESS_MAIN(tst_stopwatchHistory)
#include "tst_stopwatchHistory.moc"
