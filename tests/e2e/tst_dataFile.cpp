/*
 * Runs the real program in a throwaway home and checks what it leaves on disk: the settings hive,
 * read as text, the SQLite data file, read by the sqlite3 tool, and the error log. Each test
 * starts a TickwellProcess, answers the data file dialog, reports and shutdown questions by keys
 * sent to their windows, and waits for refreshes as proof that counting runs. The cases cover a
 * first start without a data file, files that cannot serve, a file deleted while running, and
 * seconds split at an hour's edge.
 */
#include "DataSupport.h"
#include "E2eSupport.h"
#include "FakeTime.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <csignal>
#include <optional>

namespace {

// Hands one statement to the sqlite3 command-line tool, so the file is read by a reader other than
// the program; rows come back one per line, as the table list below expects.
QString sqlite(const QString& path, const QString& sql) {
    return runTool(QStringLiteral("sqlite3"), {path, sql});
}

// An unreadable or missing hive gives an empty string, so the contains() checks that use it fail
// instead of stopping the test.
QString hiveText(const E2eHome& home) {
    QFile hive(home.userHive());
    return hive.open(QIODevice::ReadOnly) ? QString::fromUtf8(hive.readAll()) : QString();
}

} // namespace

class tst_dataFile : public QObject {
    Q_OBJECT
private slots:
    void firstStartMakesTheDataFile();
    void timeInTheDialogIsNoClockDifference();
    void cancellingAtFirstStartCanEndTheProgram();
    void unusableDataFileIsReportedOnceAndKept_data();
    void unusableDataFileIsReportedOnceAndKept();
    void deletedWhileRunningIsReportedAndNotMadeAgain();
    void eachHourHasItsOwnColumn();
};

// A missing data file makes the program open the data file dialog, which the test fills in before
// any counting starts.
void tst_dataFile::firstStartMakesTheDataFile() {
    E2eHome home(E2eHome::DataFile::Missing);
    TickwellProcess tickwell(home);
    tickwell.start();
    const QString dialog = waitForWindow(DataFileDialogTitle, 15000);
    QVERIFY2(!dialog.isEmpty(), "no data file dialog");
    makeDataFileInDialog(home, dialog);
    // A failed check inside the helper returns only from the helper, so the test must stop here
    // itself.
    if (QTest::currentTestFailed())
        return;

    // A refresh after the dialog shows the program went on to count; on failure its other output
    // is printed.
    QVERIFY2(!tickwell.nextRefresh(15000).isEmpty(), qPrintable(tickwell.otherLines().join(u'\n')));
    // The hive stores the chosen path as a quoted "name"="value" line.
    QVERIFY(
        hiveText(home).contains(QStringLiteral("\"DatabasePath\"=\"%1\"").arg(home.dataFile())));
    // The hours of the user are theirs alone to read, whatever the umask.
    QCOMPARE(fileMode(home.dataFile()), 0600);
    // Once this first start is done, the hive holds FirstTime as the string 0.
    QVERIFY(hiveText(home).contains(QStringLiteral("\"FirstTime\"=\"0\"")));
    // Any reader of SQLite files finds the five tables, and the rows of this hour.
    QCOMPARE(sqlite(home.dataFile(), QStringLiteral("SELECT name FROM sqlite_master WHERE type = "
                                                    "'table' ORDER BY name")),
             QStringLiteral("Activity\nEventLog\nRunningTime\nStopwatchActivity\n"
                            "StopwatchRunningTime"));
    // One row each, written without the program being stopped first.
    QCOMPARE(sqlite(home.dataFile(), QStringLiteral("SELECT count(*) FROM Activity")),
             QStringLiteral("1"));
    QCOMPARE(sqlite(home.dataFile(), QStringLiteral("SELECT count(*) FROM RunningTime")),
             QStringLiteral("1"));
}

// Counting starts once the data file is open: the time in the dialog, here with the wall
// clock moved on meanwhile as twenty minutes would, is no clock difference to slew or warn of.
void tst_dataFile::timeInTheDialogIsNoClockDifference() {
    // Settings exist but the data file does not, so the dialog still comes up.
    E2eHome home(E2eHome::DataFile::Missing);
    home.writeSettings(QuickSettings);
    const QString offsetFile = home.path() + QStringLiteral("/faketime.rc");
    QVERIFY(writeOffset(offsetFile, QStringLiteral("+0")));
    TickwellProcess tickwell(home);
    // The offset is read from this file, so rewriting it while the program runs moves its wall
    // clock.
    tickwell.process().setProcessEnvironment(offsetBy(home.environment(), offsetFile));
    tickwell.start();
    const QString dialog = waitForWindow(DataFileDialogTitle, 15000);
    QVERIFY2(!dialog.isEmpty(), "no data file dialog");
    // Twenty minutes pass on the wall clock while the dialog is open, and none on the steady tick.
    QVERIFY(writeOffset(offsetFile, QStringLiteral("+1200")));
    makeDataFileInDialog(home, dialog);
    if (QTest::currentTestFailed())
        return;

    QMap<QString, double> refresh;
    // Each of five refreshes must find the clocks in step; an empty refresh means the program
    // stopped counting.
    for (int i = 0; i < 5; ++i) {
        refresh = tickwell.nextRefresh(15000);
        QVERIFY2(!refresh.isEmpty(), qPrintable(tickwell.otherLines().join(u'\n')));
        QCOMPARE(refresh.value(QStringLiteral("ClockDifference")), 0.0);
    }
    // With no difference found, nothing is slewed, and the warning window stays away for a second.
    QCOMPARE(refresh.value(QStringLiteral("SlewCompensation")), 0.0);
    QVERIFY(waitForWindow(QStringLiteral("Clock has changed"), 1000).isEmpty());
}

void tst_dataFile::cancellingAtFirstStartCanEndTheProgram() {
    E2eHome home(E2eHome::DataFile::Missing);
    TickwellProcess tickwell(home);
    tickwell.start();
    const QString dialog = waitForWindow(DataFileDialogTitle, 15000);
    QVERIFY2(!dialog.isEmpty(), "no data file dialog");
    // Space presses the dialog's focused button, which here asks whether to shut down.
    pressKeys(dialog, {QStringLiteral("space")});
    const QString question = waitForWindow(QStringLiteral("Confirm shutdown"), 15000);
    QVERIFY2(!question.isEmpty(), "no shutdown question");
    // No shows the dialog again; Yes ends the program.
    pressKeys(question, {QStringLiteral("Tab"), QStringLiteral("space")});
    const QString again = waitForWindow(DataFileDialogTitle, 15000);
    QVERIFY2(!again.isEmpty(), "the dialog did not come back");
    pressKeys(again, {QStringLiteral("space")});
    const QString asked = waitForWindow(QStringLiteral("Confirm shutdown"), 15000);
    QVERIFY(!asked.isEmpty());
    // Return presses the default button, Yes.
    pressKeys(asked, {QStringLiteral("Return")});

    // The program ends of its own accord with code 0; the trace shows it finished without saving
    // and never refreshed.
    QVERIFY(tickwell.waitForExit(10000));
    QCOMPARE(tickwell.process().exitCode(), 0);
    QVERIFY(tickwell.traceLines().contains(QStringLiteral("FinishUp save=0")));
    QVERIFY(tickwell.traceLines().filter(QStringLiteral("refresh")).isEmpty());
    // Nothing was written: no data file, and no Timers section in the hive.
    QVERIFY(!QFile::exists(home.dataFile()));
    QVERIFY(!hiveText(home).contains(QStringLiteral("Timers")));
}

void tst_dataFile::unusableDataFileIsReportedOnceAndKept_data() {
    // Each row's bytes become the data file; message is a phrase the error log must hold.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("readOnly"); // "file" or "folder": made so before the start
    QTest::addColumn<QString>("message");
    // The template bytes make a data file the program accepts, the starting point for the damaged
    // and locked rows.
    const QByteArray database = readFile(templatePath());
    QTest::addRow("a text file") << QByteArray("my notes, not a database\n") << QString()
                                 << "not a database";
    QTest::addRow("an empty file") << QByteArray() << QString() << "not a Tickwell data file";
    // Half a database still starts like SQLite but fails its reads.
    QTest::addRow("a truncated database")
        << database.left(database.size() / 2) << QString() << "malformed";
    // A valid SQLite file whose only row looks like an hour's value must still be refused for
    // lacking the tables.
    QTest::addRow("a database without the tables")
        << databaseMadeBy(QStringLiteral("CREATE TABLE notes (line TEXT); "
                                         "INSERT INTO notes VALUES ('H10=600')"))
        << QString() << "not a Tickwell data file";
    QTest::addRow("a read-only file") << database << "file"
                                      << "cannot be written";
    QTest::addRow("a read-only folder") << database << "folder"
                                        << "cannot be written";
}

// A file that cannot serve is reported once and the data file dialog follows; the file keeps
// every byte it had.
void tst_dataFile::unusableDataFileIsReportedOnceAndKept() {
    QFETCH(QByteArray, content);
    QFETCH(QString, readOnly);
    QFETCH(QString, message);
    E2eHome home;
    QVERIFY(writeFile(home.dataFile(), content));
    // Only the two read-only rows make a ReadOnlyPath; it lives to the end of the test.
    std::optional<ReadOnlyPath> locked;
    if (!readOnly.isEmpty()) {
        locked.emplace(readOnly == QStringLiteral("file") ? home.dataFile()
                                                          : QFileInfo(home.dataFile()).path());
        // When the path cannot be made read-only here, the row cannot test anything and is
        // skipped.
        if (!locked->problem().isEmpty())
            QSKIP(qPrintable(locked->problem()));
    }
    TickwellProcess tickwell(home);
    tickwell.start();
    const QString report = waitForWindow(QStringLiteral("Tickwell - Unexpected error"), 15000);
    QVERIFY2(!report.isEmpty(), "the file was not reported");
    // The report must be answered before the dialog follows it.
    pressKeys(report, {QStringLiteral("Escape")});
    const QString dialog = waitForWindow(DataFileDialogTitle, 15000);
    QVERIFY2(!dialog.isEmpty(), "no data file dialog after the report");

    QFile log(home.path() + QStringLiteral("/state/tickwell/errors.log"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QString logged = QString::fromUtf8(log.readAll());
    // OpenCN appears once in the log, so the file was reported a single time.
    QCOMPARE(logged.count(QStringLiteral("OpenCN")), 1);
    QVERIFY2(logged.contains(message), qPrintable(logged));
    QVERIFY2(logged.contains(home.dataFile()), qPrintable(logged));
    QCOMPARE(fileMode(log.fileName()), 0600);
    // Not one byte of the refused file changed, and the program still runs, waiting in the dialog.
    QCOMPARE(readFile(home.dataFile()), content);
    QCOMPARE(tickwell.process().state(), QProcess::Running);
}

// Deleted while the program runs, the data file is reported at the next save, not made again
// as an empty one, and counting goes on behind the report.
void tst_dataFile::deletedWhileRunningIsReportedAndNotMadeAgain() {
    E2eHome home;
    // A save each second makes the next save, and so the report, come soon after the delete.
    home.writeSettings(quickSettingsWith({{QStringLiteral("SaveInterval"), QStringLiteral("1")}}));
    TickwellProcess tickwell(home);
    tickwell.start();
    QVERIFY(!tickwell.nextRefresh(15000).isEmpty());
    QVERIFY(QFile::remove(home.dataFile()));
    const QString report = waitForWindow(QStringLiteral("Tickwell - Unexpected error"), 15000);
    QVERIFY2(!report.isEmpty(), "the missing file was not reported");
    // Ten more refreshes while the report is open must add at least 1500 ticks: counting does not
    // wait for the answer.
    const double before = tickwell.nextRefresh().value(QStringLiteral("TotalTicks"));
    for (int i = 0; i < 10; ++i)
        QVERIFY(!tickwell.nextRefresh().isEmpty());
    QVERIFY(tickwell.lastRefresh().value(QStringLiteral("TotalTicks")) >= before + 1500);
    // The save that failed did not make a new, empty file in its place.
    QVERIFY(!QFile::exists(home.dataFile()));
    // Reports are logged once answered.
    pressKeys(report, {QStringLiteral("Escape")});
    // The log is written only once the report is answered, so the test waits for it.
    QTRY_VERIFY_WITH_TIMEOUT(
        QFile::exists(home.path() + QStringLiteral("/state/tickwell/errors.log")), 10000);

    QFile log(home.path() + QStringLiteral("/state/tickwell/errors.log"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QString logged = QString::fromUtf8(log.readAll());
    QVERIFY2(logged.contains(QStringLiteral("could not be opened")) &&
                 logged.contains(home.dataFile()),
             qPrintable(logged));
}

// Started ten seconds before 11:00 and ended after it: the seconds before the hour land in
// H10, those after it in H11, in both tables, read back by another reader.
void tst_dataFile::eachHourHasItsOwnColumn() {
    E2eHome home;
    home.writeSettings(QuickSettings);
    TickwellProcess tickwell(home);
    QVERIFY(countAcrossEleven(home, tickwell));
    // About three seconds of mouse input after the hour, so Activity gets seconds in H11 as well.
    for (int i = 0; i < 15; ++i) {
        nudgeMouse();
        QTest::qWait(200);
    }
    ::kill(static_cast<pid_t>(tickwell.process().processId()), SIGTERM);
    QVERIFY(tickwell.waitForExit(10000));

    // Both hours lie on the same day, so one row holds them.
    QCOMPARE(sqlite(home.dataFile(), QStringLiteral("SELECT count(*) FROM RunningTime")),
             QStringLiteral("1"));
    for (const QString& table : {QStringLiteral("RunningTime"), QStringLiteral("Activity")}) {
        const int before = hourOn5December(home, table, 10);
        const int after = hourOn5December(home, table, 11);
        // At most ten seconds can fall before 11:00, since the run started ten seconds earlier.
        QVERIFY2(before > 0 && before <= 10, qPrintable(table + QString::number(before)));
        QVERIFY2(after > 0, qPrintable(table + QString::number(after)));
        // Every hour column other than H10 and H11 must sum to zero.
        QCOMPARE(sqlite(home.dataFile(),
                        QStringLiteral("SELECT H0+H1+H2+H3+H4+H5+H6+H7+H8+H9+H12+H13+H14+H15+H16+"
                                       "H17+H18+H19+H20+H21+H22+H23 FROM %1")
                            .arg(table)),
                 QStringLiteral("0"));
    }
    // Never more active seconds than running ones in an hour.
    for (int hour : {10, 11}) {
        QVERIFY(hourOn5December(home, QStringLiteral("Activity"), hour) <=
                hourOn5December(home, QStringLiteral("RunningTime"), hour));
    }
}

QTEST_GUILESS_MAIN(tst_dataFile)
#include "tst_dataFile.moc"
