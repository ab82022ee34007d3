/*
 * Tests for the hourly time store: ResetHourTotals loads the current hour's Activity and
 * RunningTime seconds into the global tick counters, UpdateDatabaseCounters writes them back, and
 * LogDebugEvent records debug events to the EventLog table or a log file. Before each test, init
 * builds a fresh temporary registry, data file, fake clock and log directory, sets fixed user and
 * computer names and clears the counters, so each test starts from the same state. Tests read the
 * file back through sqliteShell, and the helpers turn a row's 24 hour columns into a short
 * H<n>=<seconds> string. Failures are caught by ReportRecorder, which lists each report's routine
 * and can answer the report or run code while it is shown.
 */
#include "DataSupport.h"
#include "Responders.h"
#include "TestSupport.h"

#include "app/AppGlobals.h"
#include "app/Counters.h"
#include "app/Settings.h"
#include "data/modDataPath.h"
#include "data/modTimeDatabase.h"
#include "platform/Connection.h"
#include "platform/EventLogging.h"
#include "settings/modRegistry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QDate Today(2026, 12, 5); // day 9835

// Builds a moment on Today so a test can choose both the hour, which ResetHourTotals takes as
// CurrentHour, and how far into it the clock is.
QDateTime at(int hour, int minute, int second = 0) {
    return QDateTime(Today, QTime(hour, minute, second));
}

// Puts the globals back to the values the tests treat as a fresh start: ticks, hour and day at -1,
// both surpluses 0 and no hours waiting to be written.
void resetCounters() {
    HourActiveTicks = HourTotalTicks = -1;
    HourActiveSurplus = HourTotalSurplus = 0;
    CurrentHour = CurrentDayNumber = -1;
    UnwrittenHours.clear();
}

// The hour columns of the table's row for today, "H0=..;H1=.." with only those not 0.
QString filledHours(const QString& data, const QString& table, const QString& user) {
    // Builds one expression that joins every hour column into a single text value, as 'H0=' || H0
    // || ';' || 'H1=' || H1 and so on, so one shell call returns the whole row.
    QString columns;
    for (int hour = 0; hour < 24; ++hour)
        columns += QStringLiteral("%1'H%2=' || H%2")
                       .arg(hour ? QStringLiteral(" || ';' || ") : QString())
                       .arg(hour);
    // The user name is quoted by doubling each apostrophe, so a name such as O'Brien stays inside
    // the SQL literal.
    const QString row = sqliteShell(
        data, QStringLiteral("SELECT %1 FROM %2 WHERE ActiveDay = 9835 "
                             "AND UserName = '%3'")
                  .arg(columns, table, QString(user).replace(u'\'', QStringLiteral("''"))));
    QStringList filled;
    // Only a value of exactly 0 is dropped, because the match is on "=0" at the end: "H5=100" is
    // kept, and a row with only hour 10 set reads "H10=600".
    for (const QString& pair : row.split(u';')) {
        if (!pair.endsWith(QStringLiteral("=0")))
            filled << pair;
    }
    return filled.join(u';');
}

// The count comes back as the shell prints it, so callers compare against text such as "1".
QString rowCount(const QString& data, const QString& table) {
    return sqliteShell(data, QStringLiteral("SELECT count(*) FROM %1").arg(table));
}

// Inserts today's row for alice on pc with one hour set; the QCOMPARE fails the test if the shell
// prints anything, such as an error.
void setHour(const QString& data, const QString& table, int hour, int seconds) {
    QCOMPARE(sqliteShell(data, QStringLiteral("INSERT INTO %1 (ActiveDay, UserName, ComputerName, "
                                              "H%2) VALUES (9835, 'alice', 'pc', %3)")
                                   .arg(table)
                                   .arg(hour)
                                   .arg(seconds)),
             QString());
}

} // namespace

// Each private slot is a test function; a slot ending in _data supplies the rows that the
// same-named test runs once per row.
class tst_modTimeDatabase : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void resetHourTotals_data();
    void resetHourTotals();
    void rowsAreMadeOnce();
    void columnOfEachHour_data();
    void columnOfEachHour();
    void secondsWritten_data();
    void secondsWritten();
    void namesAreStoredAsTheyAre_data();
    void namesAreStoredAsTheyAre();
    void failedSecondUpdateLeavesBoth();
    void failedSecondInsertLeavesBoth();
    void missingRowsAreMadeBySave();
    void lockedFileIsReportedOnceAndSavedLater();
    void deletedFileIsReportedOnceAndNotRemade();
    void saveDuringItsOwnReportIsLeftOut();
    void unreadableFileStartsTheHourEmpty();
    void fullDiskIsReportedAndSavedLater();
    void logDebugEvent_data();
    void logDebugEvent();
    void surplusEvents();
    void debugLogFileBesideTheDataFile();

private:
    // Owned per test so each test gets its own registry, data file, clock and log directory; init
    // builds them and cleanup drops them.
    std::unique_ptr<TempRegistry> m_registry;
    std::unique_ptr<TempDataFile> m_data;
    std::unique_ptr<FakeClock> m_clock;
    std::unique_ptr<QTemporaryDir> m_logDir;
};

void tst_modTimeDatabase::init() {
    m_registry = std::make_unique<TempRegistry>();
    m_data = std::make_unique<TempDataFile>();
    m_clock = std::make_unique<FakeClock>();
    m_logDir = std::make_unique<QTemporaryDir>();
    // Fixed names make the UserName and ComputerName columns predictable; tests that need other
    // names set them afterwards.
    UserName = QStringLiteral("alice");
    ComputerName = QStringLiteral("pc");
    // All debug logging starts off, so only tests that switch it on find EventLog rows or log
    // text.
    LogDebugDatabase = LogDebugEventLog = LogDebug = false;
    // The system log socket points at a path that does not exist, and file logging goes into the
    // temporary directory, where logDebugEvent reads it back.
    setSystemLogSocket(m_logDir->path() + QStringLiteral("/no-system-log"));
    StartEventLogging(m_logDir->path() + QStringLiteral("/dataDebug.Log"));
    resetCounters();
}

void tst_modTimeDatabase::cleanup() {
    StartEventLogging(QString());
    m_clock.reset();
    m_data.reset();
    m_registry.reset();
}

void tst_modTimeDatabase::resetHourTotals_data() {
    // Stored values are seconds in column H10, while counters and surpluses are ticks at a
    // thousand per second, so 600 stored reads back as 600000.
    QTest::addColumn<QTime>("time");
    QTest::addColumn<int>("storedActive"); // -1: no row yet
    QTest::addColumn<int>("storedTotal");
    QTest::addColumn<double>("surplus"); // before, both counters
    QTest::addColumn<double>("active");
    QTest::addColumn<double>("activeSurplus");
    QTest::addColumn<double>("total");
    QTest::addColumn<double>("totalSurplus");
    QTest::addRow("no rows yet") << QTime(10, 20) << -1 << -1 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0;
    QTest::addRow("an earlier run this hour")
        << QTime(10, 20) << 600 << 1100 << 0.0 << 600000.0 << 0.0 << 1100000.0 << 0.0;
    // At 10:05 only 300 s have passed, so 900 stored active seconds are cut to 300000 ticks and
    // the active surplus is left unused, while total takes its 200 s plus the 5000 surplus,
    // 205000, which fits.
    QTest::addRow("more stored than has passed")
        << QTime(10, 5) << 900 << 200 << 5000.0 << 300000.0 << 5000.0 << 205000.0 << 0.0;
    // At 10:01 only 60000 ticks have passed: 60000 of the 120000 surplus goes into each counter
    // and the other 60000 is carried.
    QTest::addRow("surplus beyond the time passed")
        << QTime(10, 1) << -1 << -1 << 120000.0 << 60000.0 << 60000.0 << 60000.0 << 60000.0;
    QTest::addRow("surplus within the time passed")
        << QTime(10, 5) << -1 << -1 << 120000.0 << 120000.0 << 0.0 << 120000.0 << 0.0;
    // 10:20:30 is 1230 s into the hour; 1200 stored plus 30 s of surplus reaches that exactly, so
    // all the surplus is used.
    QTest::addRow("stored plus surplus just fits")
        << QTime(10, 20, 30) << 1200 << 1200 << 30000.0 << 1230000.0 << 0.0 << 1230000.0 << 0.0;
    // With no time passed nothing can be added, so the whole surplus stays.
    QTest::addRow("first second of the hour")
        << QTime(10, 0) << 0 << 0 << 7000.0 << 0.0 << 7000.0 << 0.0 << 7000.0;
}

void tst_modTimeDatabase::resetHourTotals() {
    QFETCH(QTime, time);
    QFETCH(int, storedActive);
    QFETCH(int, storedTotal);
    QFETCH(double, surplus);
    QFETCH(double, active);
    QFETCH(double, activeSurplus);
    QFETCH(double, total);
    QFETCH(double, totalSurplus);
    // A negative stored value skips the insert, leaving ResetHourTotals to make the row itself.
    if (storedActive >= 0)
        setHour(m_data->path(), QStringLiteral("Activity"), 10, storedActive);
    if (storedTotal >= 0)
        setHour(m_data->path(), QStringLiteral("RunningTime"), 10, storedTotal);
    // Both surpluses start equal, so one column describes them.
    HourActiveSurplus = HourTotalSurplus = surplus;
    ReportRecorder recorder;

    ResetHourTotals(QDateTime(Today, time));
    // A normal load raises no report.
    QCOMPARE(recorder.reports.size(), 0);
    QCOMPARE(CurrentHour, 10);
    QCOMPARE(CurrentDayNumber, 9835);
    QCOMPARE(HourActiveTicks, active);
    QCOMPARE(HourActiveSurplus, activeSurplus);
    QCOMPARE(HourTotalTicks, total);
    QCOMPARE(HourTotalSurplus, totalSurplus);
    // Loading changes nothing in the file but the rows it needs.
    QCOMPARE(filledHours(m_data->path(), QStringLiteral("Activity"), UserName),
             storedActive > 0 ? QStringLiteral("H10=%1").arg(storedActive) : QString());
    // One row per table whether or not the test inserted one first, so loading adds a row only
    // when none exists.
    QCOMPARE(rowCount(m_data->path(), QStringLiteral("Activity")), QStringLiteral("1"));
    QCOMPARE(rowCount(m_data->path(), QStringLiteral("RunningTime")), QStringLiteral("1"));
}

void tst_modTimeDatabase::rowsAreMadeOnce() {
    // Two hours on the same day reuse today's row.
    ResetHourTotals(at(10, 20));
    ResetHourTotals(at(11, 0));
    // A name in other capitals is the same user.
    UserName = QStringLiteral("ALICE");
    ResetHourTotals(at(12, 0));
    QCOMPARE(rowCount(m_data->path(), QStringLiteral("Activity")), QStringLiteral("1"));
    QCOMPARE(rowCount(m_data->path(), QStringLiteral("RunningTime")), QStringLiteral("1"));
    // Midnight starts a new ActiveDay, so a second row is added beside the first.
    ResetHourTotals(QDateTime(Today.addDays(1), QTime(0, 0)));
    QCOMPARE(
        sqliteShell(m_data->path(), QStringLiteral("SELECT ActiveDay FROM Activity ORDER BY 1")),
        QStringLiteral("9835\n9836"));
}

void tst_modTimeDatabase::columnOfEachHour_data() {
    QTest::addColumn<int>("hour");
    for (int hour : {0, 9, 10, 21, 23})
        QTest::addRow("%d o'clock", hour) << hour;
}

void tst_modTimeDatabase::columnOfEachHour() {
    QFETCH(int, hour);
    // Loading at the hour's last second sets CurrentHour to the hour under test, which decides the
    // column the save writes.
    ResetHourTotals(at(hour, 59, 59));
    // At 9 o'clock active is 109000 ticks, written as H9=109, and total 209000, written as H9=209.
    HourActiveTicks = 1000.0 * (100 + hour);
    HourTotalTicks = 1000.0 * (200 + hour);
    UpdateDatabaseCounters();
    QCOMPARE(filledHours(m_data->path(), QStringLiteral("Activity"), UserName),
             QStringLiteral("H%1=%2").arg(hour).arg(100 + hour));
    QCOMPARE(filledHours(m_data->path(), QStringLiteral("RunningTime"), UserName),
             QStringLiteral("H%1=%2").arg(hour).arg(200 + hour));
}

void tst_modTimeDatabase::secondsWritten_data() {
    QTest::addColumn<double>("ticks");
    QTest::addColumn<QString>("seconds");
    // Ticks become seconds rounded half to even: 1500 gives 1.5 and then 2, and 2500 gives 2.5 and
    // then 2.
    QTest::addRow("a second and a half rounds to even") << 1500.0 << "2";
    QTest::addRow("two and a half rounds to even") << 2500.0 << "2";
    // 3599400 rounds to 3599 and 3601499 to 3601, and both are written as 3600, so a count within
    // a second of a full hour is stored as exactly an hour; 3598 and 3602 are kept.
    QTest::addRow("3599 is a full hour") << 3599400.0 << "3600";
    QTest::addRow("3601 is a full hour") << 3601499.0 << "3600";
    QTest::addRow("3598 stays") << 3598000.0 << "3598";
    QTest::addRow("3602 stays") << 3602000.0 << "3602";
}

void tst_modTimeDatabase::secondsWritten() {
    QFETCH(double, ticks);
    QFETCH(QString, seconds);
    // Saving 999 s first means the tested value shows the second save did not add to what was
    // already in H10.
    ResetHourTotals(at(10, 59, 59));
    HourActiveTicks = 999000;
    UpdateDatabaseCounters();
    // Each save overwrites the hour with its running total.
    HourActiveTicks = ticks;
    UpdateDatabaseCounters();
    QCOMPARE(sqliteShell(m_data->path(), QStringLiteral("SELECT H10 FROM Activity")), seconds);
}

void tst_modTimeDatabase::namesAreStoredAsTheyAre_data() {
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("computer");
    QTest::addRow("apostrophes") << "O'Brien"
                                 << "Ann's PC";
    // Text that would alter a query if pasted into it must reach the columns unchanged, and
    // Activity must keep both rows.
    QTest::addRow("statement text") << "x' OR '1'='1"
                                    << "pc'; DELETE FROM Activity; --";
    QTest::addRow("unknown") << "<Unknown>"
                             << "<Unknown>";
}

void tst_modTimeDatabase::namesAreStoredAsTheyAre() {
    QFETCH(QString, user);
    QFETCH(QString, computer);
    // A row for a different user on the same day and computer comes first; the tested names must
    // get their own row rather than reusing it.
    UserName = QStringLiteral("someone else");
    ResetHourTotals(at(10, 59));
    HourActiveTicks = HourTotalTicks = 60000;
    UpdateDatabaseCounters();

    UserName = user;
    ComputerName = computer;
    ResetHourTotals(at(10, 59));
    HourActiveTicks = HourTotalTicks = 1800000;
    UpdateDatabaseCounters();
    // ORDER BY H10 puts the 60 s row first, fixing the order for the comparison.
    QCOMPARE(sqliteShell(m_data->path(),
                         QStringLiteral("SELECT UserName, ComputerName, H10 FROM Activity ORDER BY "
                                        "H10")),
             QStringLiteral("someone else|pc|60\n%1|%2|1800").arg(user, computer));
    // The next run loads what this one wrote.
    ResetHourTotals(at(10, 59));
    QCOMPARE(HourActiveTicks, 1800000.0);
}

// A kill or a failure between the two updates of a save must never leave an hour with more
// active than running seconds.
void tst_modTimeDatabase::failedSecondUpdateLeavesBoth() {
    ResetHourTotals(at(10, 30));
    HourActiveTicks = HourTotalTicks = 600000;
    UpdateDatabaseCounters();
    // The trigger makes every update of RunningTime fail with the given message, so the save fails
    // at its RunningTime step.
    QCOMPARE(sqliteShell(m_data->path(),
                         QStringLiteral("CREATE TRIGGER broken BEFORE UPDATE ON RunningTime BEGIN "
                                        "SELECT RAISE(ABORT, 'the disk failed'); END")),
             QString());
    ReportRecorder recorder;
    // With the answer "5" the save ends after its single report.
    recorder.answers = QStringList{QStringLiteral("5")};
    HourActiveTicks = HourTotalTicks = 1200000;
    UpdateDatabaseCounters();
    QCOMPARE(recorder.routines(), QStringList{QStringLiteral("UpdateDatabaseCounters")});
    QVERIFY(recorder.reports.first().description.contains(QStringLiteral("the disk failed")));
    // Activity still holds 600 although its table has no trigger, so the failed save left both
    // tables as the earlier save wrote them.
    QCOMPARE(filledHours(m_data->path(), QStringLiteral("Activity"), UserName),
             QStringLiteral("H10=600"));
    QCOMPARE(filledHours(m_data->path(), QStringLiteral("RunningTime"), UserName),
             QStringLiteral("H10=600"));
    // Retry, once the file is mended while the report is up, runs the whole save again.
    recorder.answers = QStringList{QStringLiteral("4")};
    // Dropping the trigger while the report is shown lets the retried save succeed.
    recorder.whenReported = [&] {
        sqliteShell(m_data->path(), QStringLiteral("DROP TRIGGER broken"));
    };
    UpdateDatabaseCounters();
    // Only one more report: the retry found the trigger gone.
    QCOMPARE(recorder.reports.size(), 2);
    QCOMPARE(filledHours(m_data->path(), QStringLiteral("Activity"), UserName),
             QStringLiteral("H10=1200"));
    QCOMPARE(filledHours(m_data->path(), QStringLiteral("RunningTime"), UserName),
             QStringLiteral("H10=1200"));
}

void tst_modTimeDatabase::failedSecondInsertLeavesBoth() {
    // Here inserts fail, so ResetHourTotals cannot make today's RunningTime row.
    QCOMPARE(sqliteShell(m_data->path(),
                         QStringLiteral("CREATE TRIGGER broken BEFORE INSERT ON RunningTime BEGIN "
                                        "SELECT RAISE(ABORT, 'the disk failed'); END")),
             QString());
    ReportRecorder recorder;
    recorder.answers = QStringList{QStringLiteral("5")};
    ResetHourTotals(at(10, 30));
    QCOMPARE(recorder.routines(), QStringList{QStringLiteral("ResetHourTotals")});
    // No Activity row either: the failed load adds neither row.
    QCOMPARE(rowCount(m_data->path(), QStringLiteral("Activity")), QStringLiteral("0"));
    QCOMPARE(rowCount(m_data->path(), QStringLiteral("RunningTime")), QStringLiteral("0"));
    // The hour starts empty rather than going on with the hour before.
    QCOMPARE(CurrentHour, 10);
    QCOMPARE(HourActiveTicks, 0.0);
    QCOMPARE(HourTotalTicks, 0.0);
}

// After another data file was chosen in the middle of an hour, the save makes the new file's
// rows rather than losing the rest of the hour.
void tst_modTimeDatabase::missingRowsAreMadeBySave() {
    ResetHourTotals(at(10, 30));
    // The checks below read other.path(), so from here the save goes to this new file, which has
    // no rows for today.
    const TempDataFile other;
    HourActiveTicks = 90000;
    HourTotalTicks = 120000;
    ReportRecorder recorder;
    UpdateDatabaseCounters();
    // The save makes the missing rows without raising a report.
    QCOMPARE(recorder.reports.size(), 0);
    QCOMPARE(filledHours(other.path(), QStringLiteral("Activity"), UserName),
             QStringLiteral("H10=90"));
    QCOMPARE(filledHours(other.path(), QStringLiteral("RunningTime"), UserName),
             QStringLiteral("H10=120"));
}

void tst_modTimeDatabase::lockedFileIsReportedOnceAndSavedLater() {
    ResetHourTotals(at(10, 30));
    HourActiveTicks = HourTotalTicks = 60000;
    // A second connection holds a write transaction open, so the save finds the database locked.
    Connection other;
    QVERIFY(other.Open(ConnectionString(QString()), QString(), QString(), -1));
    QVERIFY(other.BeginTrans());
    QVERIFY(other.Execute(QStringLiteral("UPDATE EventLog SET EventID = 0")));
    ReportRecorder recorder;
    UpdateDatabaseCounters();
    // One report, raised by the save itself, whose text names the lock.
    QCOMPARE(recorder.routines(), QStringList{QStringLiteral("UpdateDatabaseCounters")});
    QVERIFY2(recorder.reports.first().description.contains(QStringLiteral("locked")),
             qPrintable(recorder.reports.first().description));
    QVERIFY(other.CommitTrans());
    other.Close();
    // Once the lock is released, the next save writes the 60 s with no further report.
    UpdateDatabaseCounters();
    QCOMPARE(recorder.reports.size(), 1);
    QCOMPARE(filledHours(m_data->path(), QStringLiteral("Activity"), UserName),
             QStringLiteral("H10=60"));
}

void tst_modTimeDatabase::deletedFileIsReportedOnceAndNotRemade() {
    ResetHourTotals(at(10, 30));
    HourActiveTicks = 60000;
    HourTotalTicks = 70000;
    // Removing the file makes the save's open fail.
    QVERIFY(QFile::remove(m_data->path()));
    ReportRecorder recorder;
    UpdateDatabaseCounters();
    QCOMPARE(recorder.routines(), QStringList{QStringLiteral("OpenCN")});
    // The failed save does not create a new file in its place.
    QVERIFY(!QFile::exists(m_data->path()));
    // The counters keep what was counted, so a later save can still write it.
    QCOMPARE(HourActiveTicks, 60000.0);
    QCOMPARE(HourTotalTicks, 70000.0);
    // Once the file is back, the next save writes what was counted.
    QVERIFY(copyTemplate(m_data->path()));
    UpdateDatabaseCounters();
    // Still one report: the restored file is written without complaint.
    QCOMPARE(recorder.reports.size(), 1);
    QCOMPARE(filledHours(m_data->path(), QStringLiteral("RunningTime"), UserName),
             QStringLiteral("H10=70"));
}

// While a report of a failed save is up, the refresh timer goes on and may save again; that save
// must not pile a second report on the first.
void tst_modTimeDatabase::saveDuringItsOwnReportIsLeftOut() {
    ResetHourTotals(at(10, 30));
    QVERIFY(QFile::remove(m_data->path()));
    ReportRecorder recorder;
    // nested counts calls of the report hook; only the first call saves again, from inside the
    // report.
    int nested = 0;
    recorder.whenReported = [&] {
        if (nested++ == 0)
            UpdateDatabaseCounters();
    };
    UpdateDatabaseCounters();
    // nested is 1 with a single report, so the inner save was left out rather than reporting the
    // same fault again.
    QCOMPARE(nested, 1);
    QCOMPARE(recorder.reports.size(), 1);
    // Once the report is answered, the next save is made and reported as usual.
    UpdateDatabaseCounters();
    // The file is still gone, so this save reports again.
    QCOMPARE(recorder.reports.size(), 2);
}

void tst_modTimeDatabase::unreadableFileStartsTheHourEmpty() {
    HourActiveTicks = HourTotalTicks = 3000000; // the hour before
    // Only the active side has a surplus; the total surplus stays 0 from resetCounters.
    HourActiveSurplus = 20000;
    QVERIFY(writeFile(m_data->path(), "no longer a database"));
    ReportRecorder recorder;
    // 10 s into hour 11: 10000 of the 20000 surplus fits, leaving 10000, while total has no
    // surplus and starts at 0; the previous hour's 3000000 is not kept.
    ResetHourTotals(at(11, 0, 10));
    // The unreadable file is reported once, from OpenCN.
    QCOMPARE(recorder.routines(), QStringList{QStringLiteral("OpenCN")});
    QCOMPARE(CurrentHour, 11);
    QCOMPARE(HourActiveTicks, 10000.0);
    QCOMPARE(HourActiveSurplus, 10000.0);
    QCOMPARE(HourTotalTicks, 0.0);
}

void tst_modTimeDatabase::fullDiskIsReportedAndSavedLater() {
    QTemporaryDir small;
    FullDisk disk(small.path());
    // Where FullDisk cannot set up a disk that can be filled, the test is skipped with its reason.
    if (!disk.problem().isEmpty())
        QSKIP(qPrintable(disk.problem()));
    const QString data = small.path() + QStringLiteral("/data.twd");
    QVERIFY(copyTemplate(data));
    // The data file on the small disk becomes the current one before the hour is loaded.
    SaveDataPath(data);
    ResetData();
    ResetHourTotals(at(10, 30));
    HourActiveTicks = HourTotalTicks = 60000;
    // Filling the disk makes the next save fail.
    disk.fill();
    ReportRecorder recorder;
    UpdateDatabaseCounters();
    QCOMPARE(recorder.routines(), QStringList{QStringLiteral("UpdateDatabaseCounters")});
    disk.freeUp();
    UpdateDatabaseCounters();
    QCOMPARE(recorder.reports.size(), 1);
    QCOMPARE(filledHours(data, QStringLiteral("Activity"), UserName), QStringLiteral("H10=60"));
    // After the failed write and the later save, the file still passes SQLite's integrity check.
    QCOMPARE(sqliteShell(data, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
}

void tst_modTimeDatabase::logDebugEvent_data() {
    QTest::addColumn<bool>("toTable");
    QTest::addColumn<bool>("toEventLog");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("tableRows");
    QTest::addColumn<QString>("logText");
    // In the table, apostrophes in the description become backquotes while the user and computer
    // names keep theirs; the row holds description, event id, user, computer and the clock's time.
    QTest::addRow("table: apostrophe becomes a backquote")
        << true << false << "can't stop"
        << "can`t stop|2|O'Brien|Ann's PC|2026-12-05 10:00:00"
        << "";
    QTest::addRow("event log only: apostrophe stays")
        << false << true << "can't stop"
        << ""
        << "EventID: 2 User Name: O'Brien Computer Name: Ann's PC\r\ncan't stop";
    // With both on, the table write changes the description first, so the event log receives the
    // backquoted text; "%1" is stored as given, not filled in.
    QTest::addRow("both: the event log gets the backquote")
        << true << true << "it's %1"
        << "it`s %1|2|O'Brien|Ann's PC|2026-12-05 10:00:00"
        << "EventID: 2 User Name: O'Brien Computer Name: Ann's PC\r\nit`s %1";
    QTest::addRow("neither") << false << false << "can't stop"
                             << ""
                             << "";
}

void tst_modTimeDatabase::logDebugEvent() {
    QFETCH(bool, toTable);
    QFETCH(bool, toEventLog);
    QFETCH(QString, description);
    QFETCH(QString, tableRows);
    QFETCH(QString, logText);
    UserName = QStringLiteral("O'Brien");
    ComputerName = QStringLiteral("Ann's PC");
    LogDebugDatabase = toTable;
    LogDebugEventLog = toEventLog;
    // description is passed so the call can change it; given keeps the original for comparison.
    const QString given = description;
    ReportRecorder recorder;
    LogDebugEvent(description, 2, vbLogEventTypeInformation);
    QCOMPARE(recorder.reports.size(), 0);
    // The caller's string is changed only when the table is written.
    QCOMPARE(description, toTable ? QString(given).replace(u'\'', u'`') : given);
    QCOMPARE(sqliteShell(m_data->path(), QStringLiteral("SELECT * FROM EventLog")), tableRows);
    QFile log(m_logDir->path() + QStringLiteral("/dataDebug.Log"));
    // A log file that cannot be opened counts as empty text.
    const QString logged =
        log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    if (logText.isEmpty())
        QCOMPARE(logged, QString());
    else
        QVERIFY2(logged.contains(logText), qPrintable(logged));
}

void tst_modTimeDatabase::surplusEvents() {
    LogDebugDatabase = LogDebug = true;
    HourActiveSurplus = 120000;
    HourTotalSurplus = 90500.5;
    // At 10:01, 60000 ticks fit: the 120000 active surplus leaves 60000 and the 90500.5 total
    // surplus leaves 30500.5, and each leftover is written as an event with id 1.
    ResetHourTotals(at(10, 1));
    QCOMPARE(sqliteShell(m_data->path(),
                         QStringLiteral("SELECT EventDescription, EventID FROM EventLog")),
             QStringLiteral("Surplus active for hour 10 was 60000|1\n"
                            "Surplus total for hour  10 was 30500.5|1"));
    // Without debug logging the surplus goes unmentioned.
    LogDebugDatabase = LogDebug = false;
    ResetHourTotals(at(11, 0, 1));
    // Still two rows: with logging off the second load records nothing.
    QCOMPARE(rowCount(m_data->path(), QStringLiteral("EventLog")), QStringLiteral("2"));
}

// Where the machine has no system log, the settings send debug events to a file named after
// the data file.
void tst_modTimeDatabase::debugLogFileBesideTheDataFile() {
    // Switches event-log debugging on through the registry; LoadSettingsFromRegistry reads it into
    // the settings.
    QVERIFY(SetRegSetting(QStringLiteral("LogDebugEventLog"), QStringLiteral("1")));
    LoadSettingsFromRegistry();
    QString description = QStringLiteral("Stopwatch tea started");
    LogDebugEvent(description, 2, vbLogEventTypeInformation);
    // The log sits in the data file's directory, not the directory StartEventLogging was given in
    // init.
    QFile log(m_data->dir() + QStringLiteral("/dataDebug.Log"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    QVERIFY(log.readAll().contains("EventID: 2 User Name: alice Computer Name: pc\r\nStopwatch tea "
                                   "started"));
}

QTEST_GUILESS_MAIN(tst_modTimeDatabase)
#include "tst_modTimeDatabase.moc"
