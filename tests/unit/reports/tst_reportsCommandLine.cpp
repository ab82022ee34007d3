/*
 * Runs the report program as a separate process with no display and checks what it prints and
 * returns: report output against expected files, the same output from a team database on a test
 * server, one-line errors and exit codes for bad input, a data path split at its spaces, reading
 * while another connection writes, and the help text. `initTestCase` builds the data files in a
 * folder whose name has spaces, and `runReports` starts the binary named by
 * `TICKWELL_REPORTS_BINARY`, returning its exit code and both output streams. Every run that reads
 * the data file also checks that the file was left untouched.
 */
#include "DataSupport.h"
#include "ServerSupport.h"

#include "platform/Connection.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// SQL scripts that build the data files.
const QString Fixtures = QStringLiteral(REPORT_FIXTURES);
// Folder of the exact outputs the program must print, one file per `outputs` row.
const QString Expected = QStringLiteral(REPORT_EXPECTED);
// Name of the database created on the test server; it contains a space.
const QString TeamDatabase = QStringLiteral("tickwell reports");

struct Run {
    // Stays -1 when the program timed out or did not exit normally, so no expected exit code can
    // match then.
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// The real program, without a display: the command-line mode must not need one.
Run runReports(const QStringList& arguments) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Removing every display variable means the command-line mode would fail here if it needed a
    // display.
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    process.setProcessEnvironment(environment);
    process.start(qEnvironmentVariable("TICKWELL_REPORTS_BINARY"), arguments);
    // After 30 seconds the process is killed and an empty `Run` is returned, so a hung program
    // fails the test instead of blocking it.
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    // A crash is reported as -1 rather than as whatever `exitCode` holds after an abnormal exit.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput(), process.readAllStandardError()};
}

QString connectionStringFor(const QString& path) {
    // Builds the connection string for `Connection::Open` below, with the path as data source and
    // an empty password.
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0; Data Source=") + path +
           QStringLiteral("; Jet OLEDB:Database Password = ");
}

} // namespace

class tst_reportsCommandLine : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void outputs_data();
    void outputs();
    void teamDatabaseReportsAsTheFile_data();
    void teamDatabaseReportsAsTheFile();
    void badInput_data();
    void badInput();
    void dataPathCutAtItsSpaces();
    void readsWhileAWriterHoldsItsTransaction();
    void lockedFileGivesOneLine();
    void help();

private:
    QTemporaryDir m_dir;
    QString m_data;
};

void tst_reportsCommandLine::initTestCase() {
    // Without the binary's path every run would fail to start, so the whole test stops here.
    QVERIFY(!qEnvironmentVariableIsEmpty("TICKWELL_REPORTS_BINARY"));
    // The data file goes in a folder whose name has a space, and its own name has another;
    // `dataPathCutAtItsSpaces` depends on exactly these two.
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("with spaces"))));
    m_data = m_dir.filePath(QStringLiteral("with spaces/data file.twd"));
    QCOMPARE(dataFileFromSql(m_data, Fixtures + QStringLiteral("/year_change.sql")), QString());
    QCOMPARE(dataFileFromSql(m_dir.filePath(QStringLiteral("bad.twd")),
                             Fixtures + QStringLiteral("/bad_values.sql")),
             QString());
    // `text.twd` and `other.db` exist only for the `badInput` rows: one is no database at all, the
    // other a database whose only table is `Notes`.
    QVERIFY(writeFile(m_dir.filePath(QStringLiteral("text.twd")),
                      "This is not a database, only a text file named like one.\n"));
    QCOMPARE(sqliteShell(m_dir.filePath(QStringLiteral("other.db")),
                         QStringLiteral("CREATE TABLE Notes (x); INSERT INTO Notes VALUES (1);")),
             QString());
}

void tst_reportsCommandLine::outputs_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("expected");
    // The range across the year change, shared by most rows.
    const QStringList change{"--from", "2026-12-28", "--to", "2027-01-04"};
    QTest::addRow("days as CSV") << change + QStringList{"--by", "day"} << "days.csv";
    // Without `--by` the report is grouped by day.
    QTest::addRow("days as JSON") << change + QStringList{"--format", "json"} << "days.json";
    QTest::addRow("weeks, one user")
        << change + QStringList{"--by=week", "--user", "ann"} << "weeks_ann.csv";
    QTest::addRow("months as JSON") << QStringList{"--from", "2026-12-01", "--to",     "2027-01-31",
                                                   "--by",   "month",      "--format", "json"}
                                    << "months.json";
    QTest::addRow("hours, one computer")
        << change + QStringList{"--by", "hour", "--computer", "pc1"} << "hours_pc1.csv";
    QTest::addRow("stopwatches, quoted names")
        << change + QStringList{"--by", "stopwatch"} << "stopwatches.csv";
    QTest::addRow("stopwatches as JSON")
        << change + QStringList{"--by", "stopwatch", "--format", "json"} << "stopwatches.json";
    // An empty range still exits 0 and prints a report, checked against its own expected file.
    QTest::addRow("an empty range")
        << QStringList{"--from", "2025-01-01", "--to", "2025-01-31", "--format", "json"}
        << "empty.json";
}

void tst_reportsCommandLine::outputs() {
    QFETCH(QStringList, options);
    QFETCH(QString, expected);
    // The file's bytes and modification time are taken before the run, so the checks below prove
    // that reading never writes to it.
    const QByteArray before = readFile(m_data);
    const QDateTime modified = QFileInfo(m_data).lastModified();
    const Run run = runReports(QStringList{QStringLiteral("datapath=") + m_data} + options);
    QVERIFY2(run.exitCode == 0, run.err.constData());
    // Output is compared as whole text, so any change of column, quoting or line ending fails.
    QCOMPARE(QString::fromUtf8(run.out), QString::fromUtf8(readFile(Expected + u'/' + expected)));
    QCOMPARE(readFile(m_data), before);
    QCOMPARE(QFileInfo(m_data).lastModified(), modified);
}

void tst_reportsCommandLine::teamDatabaseReportsAsTheFile_data() {
    // Reuses the same rows, so both data sources must print byte-for-byte the same reports.
    outputs_data();
}

// The same rows on a team database read as the file's do, every user and computer of the team
// included; a reader neither changes the server nor keeps a spool.
void tst_reportsCommandLine::teamDatabaseReportsAsTheFile() {
    // Skips rather than fails when no test server is configured.
    if (TestServer::adminUrl().isEmpty())
        QSKIP("TICKWELL_TEST_PG_URL is not set: scripts/test starts the PostgreSQL server");
    QFETCH(QStringList, options);
    QFETCH(QString, expected);
    QVERIFY(TestServer::makeDatabase(TeamDatabase, true));
    const QString rows = QString::fromUtf8(readFile(Fixtures + QStringLiteral("/year_change.sql")));
    // Loads the same SQL that built the data file; any "ERROR" from the server means the rows
    // differ from the file's.
    QVERIFY(!TestServer::psql(TeamDatabase, rows).contains(QLatin1String("ERROR")));
    // A row count and a sum over some hour columns, taken before and after the run, catch any
    // write the reader makes to the table.
    const QString written = QStringLiteral("SELECT count(*), sum(H9 + H10 + H14) FROM Activity");
    const QString before = TestServer::psql(TeamDatabase, written);
    // A temporary state folder, so that `spools` only sees what this run left behind.
    const TempStateHome state;
    const Run run = runReports(
        QStringList{QStringLiteral("datapath=") + TestServer::urlOf(TeamDatabase)} + options);
    QVERIFY2(run.exitCode == 0, run.err.constData());
    QCOMPARE(QString::fromUtf8(run.out), QString::fromUtf8(readFile(Expected + u'/' + expected)));
    QCOMPARE(TestServer::psql(TeamDatabase, written), before);
    QVERIFY(state.spools().isEmpty());
}

// Exit code 1 means the data file could not be used, 2 means a usage error, and 0 means a report
// was written with a notice on standard error.
void tst_reportsCommandLine::badInput_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    const QStringList december{"--from", "2026-12-01", "--to", "2026-12-31"};
    const QString dir = m_dir.path();
    QTest::addRow("a path that does not exist")
        << QStringList{"datapath=" + dir + "/missing.twd"} + december << 1 << "does not exist";
    QTest::addRow("a text file posing as the data file")
        << QStringList{"datapath=" + dir + "/text.twd"} + december << 1 << "cannot be read";
    QTest::addRow("a database without the tables")
        << QStringList{"datapath=" + dir + "/other.db"} + december << 1
        << "is not a Tickwell data file";
    QTest::addRow("a folder") << QStringList{"datapath=" + dir} + december << 1
                              << "is a folder, not a data file";
    // Only an option error (exit 2) reports a missing path; the first word of the command line is
    // not taken as one.
    QTest::addRow("no data path") << december << 2 << "No data file is named";
    QTest::addRow("an unknown option") << QStringList{"datapath=" + m_data, "--colour"} + december
                                       << 2 << "Unknown option \"--colour\"";
    QTest::addRow("an unknown grouping")
        << QStringList{"datapath=" + m_data, "--by", "year"} + december << 2
        << "--by takes day, week, month, hour or stopwatch";
    QTest::addRow("an unknown format")
        << QStringList{"datapath=" + m_data, "--format", "xml"} + december << 2
        << "--format takes csv or json";
    // 30 February does not exist, so the date fails even though its format is right.
    QTest::addRow("a date that is no date")
        << QStringList{"datapath=" + m_data, "--from", "2026-02-30", "--to", "2026-03-01"} << 2
        << "--from takes a date as YYYY-MM-DD";
    QTest::addRow("no end date") << QStringList{"datapath=" + m_data, "--from", "2026-12-01"} << 2
                                 << "No end date";
    QTest::addRow("a range backwards")
        << QStringList{"datapath=" + m_data, "--from", "2026-12-31", "--to", "2026-12-01"} << 2
        << "ends (--to) before it begins";
    QTest::addRow("an option without its value")
        << QStringList{"datapath=" + m_data, "--from", "2026-12-01", "--to"} << 2
        << "--to needs a value";
    // Exit code 0 with one stderr line: the notice goes to standard error while the report still
    // goes to standard output.
    QTest::addRow("an empty range: a report that says so")
        << QStringList{"datapath=" + m_data, "--from", "2025-12-01", "--to", "2025-12-31"} << 0
        << "No time was recorded from 2025-12-01 to 2025-12-31";
    // The count matches the six values that `tst_reportBuilder` finds in the first day of the same
    // file.
    QTest::addRow("hour values out of range: counted and said")
        << QStringList{"datapath=" + dir + "/bad.twd"} + december << 0
        << "6 hour values lie below 0 or beyond 3600 seconds";
}

void tst_reportsCommandLine::badInput() {
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    const QByteArray before = readFile(m_data);
    const Run run = runReports(arguments);
    QCOMPARE(run.exitCode, exitCode);
    // Empty pieces are dropped, so a trailing newline does not count as a second line; every case
    // must give exactly one line with the program's prefix.
    const QStringList lines = QString::fromUtf8(run.err).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines[0].startsWith(QStringLiteral("tickwellreports: ")), qPrintable(lines[0]));
    QVERIFY2(lines[0].contains(message), qPrintable(lines[0]));
    // Failing runs print no partial report.
    if (exitCode != 0)
        QVERIFY(run.out.isEmpty());
    QCOMPARE(readFile(m_data), before);
    // A journal file left next to the data file would mean the reader began a write.
    QVERIFY(!QFileInfo::exists(m_data + QStringLiteral("-journal")));
}

// A caller that split the command line at its spaces still names the file.
void tst_reportsCommandLine::dataPathCutAtItsSpaces() {
    // Splitting at each space gives three pieces, one for each of the two spaces in the folder and
    // file names; the check below fails if the temporary folder's path holds more.
    QStringList arguments = (QStringLiteral("datapath=") + m_data).split(u' ');
    QCOMPARE(arguments.size(), 3);
    arguments << QStringList{"--from", "2026-12-28", "--to", "2027-01-04"};
    const Run run = runReports(arguments);
    QVERIFY2(run.exitCode == 0, run.err.constData());
    // No `--by` or `--format` is given, so the output must equal the day CSV that the first
    // `outputs` row produces from the whole path.
    QCOMPARE(run.out, readFile(Expected + QStringLiteral("/days.csv")));
}

void tst_reportsCommandLine::readsWhileAWriterHoldsItsTransaction() {
    // As Tickwell saves an hour: the write lock taken, a row changed, not yet committed.
    Connection writer;
    // The writer opens the same file as the reader; the path is quoted nowhere, so spaces in it
    // must also work here.
    QVERIFY(writer.Open(connectionStringFor(m_data), QString(), QString(), -1));
    QVERIFY(writer.BeginTrans());
    // The update stays uncommitted while the report runs.
    QVERIFY(writer.Execute(QStringLiteral("UPDATE Activity SET H14 = 0 WHERE ActiveDay = 9858")));
    const Run run = runReports({QStringLiteral("datapath=") + m_data, QStringLiteral("--from"),
                                QStringLiteral("2026-12-28"), QStringLiteral("--to"),
                                QStringLiteral("2026-12-28")});
    QVERIFY2(run.exitCode == 0, run.err.constData());
    // The report holds the file as it was before the transaction.
    QVERIFY2(run.out.contains("2026-12-28,2026-12-28,2026-12-28,4500,5200"), run.out.constData());
    // Rolling back restores the row for the slots that follow.
    QVERIFY(writer.RollbackTrans());
}

void tst_reportsCommandLine::lockedFileGivesOneLine() {
    // A writer in the middle of its commit holds the file whole for itself.
    Connection writer;
    QVERIFY(writer.Open(connectionStringFor(m_data), QString(), QString(), -1));
    // An exclusive transaction keeps the reader out of the file entirely, unlike the plain
    // transaction above.
    QVERIFY(writer.Execute(QStringLiteral("BEGIN EXCLUSIVE")));
    QVERIFY(writer.Execute(QStringLiteral("UPDATE Activity SET H14 = 0 WHERE ActiveDay = 9858")));
    const Run run = runReports({QStringLiteral("datapath=") + m_data, QStringLiteral("--from"),
                                QStringLiteral("2026-12-28"), QStringLiteral("--to"),
                                QStringLiteral("2026-12-28")});
    // The rollback comes before any check, so a failed check cannot return from the slot while the
    // lock is still held.
    QVERIFY(writer.RollbackTrans());
    QCOMPARE(run.exitCode, 1);
    QVERIFY(run.out.isEmpty());
    // The whole message is compared, path included, after trimming the trailing newline.
    QCOMPARE(QString::fromUtf8(run.err).trimmed(),
             QStringLiteral("tickwellreports: The data file %1 is being written by another "
                            "program; try again in a moment")
                 .arg(m_data));
}

void tst_reportsCommandLine::help() {
    // Help is the only run with neither a data path nor a range; it goes to standard output and
    // exits 0.
    const Run run = runReports({QStringLiteral("--help")});
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.out.contains("--by day|week|month|hour|stopwatch"));
    QVERIFY(run.err.isEmpty());
}

QTEST_GUILESS_MAIN(tst_reportsCommandLine)
#include "tst_reportsCommandLine.moc"
