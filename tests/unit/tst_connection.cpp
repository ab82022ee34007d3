/*
 * Tests Connection and Recordset against a SQLite data file that init copies from the template
 * into a fresh temporary folder before each test. Each test opens the file through a connection
 * string whose Data Source part is the path, then reads the results back through its own Recordset
 * or through sqliteShell, which acts as a separate program. Linux process state from /proc/self/fd
 * and /proc/self/maps shows which files are held open and which libraries are loaded. Test
 * functions run in the order they are declared, which libpqOnlyForATeamDatabase relies on.
 */
#include "DataSupport.h"

#include "platform/Connection.h"
#include "platform/Recordset.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

namespace {

// The password part is always added, even when it is empty, so the Data Source is never the last
// part of the string.
QString connectionStringFor(const QString& path, const QString& password = {}) {
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0; Data Source=") + path +
           QStringLiteral("; Jet OLEDB:Database Password = ") + password;
}

// Every test opens the same way, with an empty user name and password; the result tells whether
// the open worked, and Error() holds the reason when it did not.
bool openOn(Connection& cn, const QString& path, const QString& password = {}) {
    return cn.Open(connectionStringFor(path, password), QString(), QString(), -1);
}

// How many of this process's open files are the data file at path.
int openDescriptorsOn(const QString& path) {
    // canonicalFilePath resolves links, so it can be compared with the absolute targets of
    // /proc/self/fd; for a missing file it is empty, no descriptor matches, and the count is 0.
    const QString target = QFileInfo(path).canonicalFilePath();
    int count = 0;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    // Each entry under /proc/self/fd is a link named by descriptor number; every one that points
    // at the data file adds one, so two connections with their own descriptors count 2.
    for (const QFileInfo& fd : fds.entryInfoList(QDir::Files | QDir::System))
        count += fd.symLinkTarget() == target ? 1 : 0;
    return count;
}

// The description goes in as a bound parameter and is never pasted into the SQL text.
bool writeEvent(Connection& cn, const QString& description) {
    return cn.Execute(QStringLiteral("INSERT INTO EventLog (EventDescription) VALUES (?)"),
                      {description});
}

// /proc/self/maps lists every file mapped into the process, so a libpq entry means the library has
// been loaded; it stays loaded afterwards, which is why the order of tests matters.
bool libpqLoaded() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/libpq.so");
}

} // namespace

class tst_connection : public QObject {
    Q_OBJECT
private slots:
    void init();
    void libpqOnlyForATeamDatabase();
    void dataSource_data();
    void dataSource();
    void opensOnlyRealDataFiles_data();
    void opensOnlyRealDataFiles();
    void openingNeverCreatesAFile();
    void readOnlyFileDoesNotOpen();
    void readerOpensAFileItMayNotWrite();
    void readerNeverWrites_data();
    void readerNeverWrites();
    void readerReadsWhileAWriterHoldsItsTransaction();
    void valuesAreBoundAsTheyAre_data();
    void valuesAreBoundAsTheyAre();
    void namesCompareWithoutCase();
    void oneRowPerKey();
    void rollbackLeavesNothing();
    void lockedFileFailsAfterTheBusyTimeout();
    void closedConnectionRefusesStatements();
    void untouchedFileKeepsItsConnection();
    void preparedStatementsRunAfresh();
    void keptConnectionFollowsTheFile_data();
    void keptConnectionFollowsTheFile();

private:
    // init replaces this object for each test, and deleting the old one removes the previous
    // folder and its files.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_data;
};

void tst_connection::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    m_data = m_dir->path() + QStringLiteral("/data.twd");
    QVERIFY(copyTemplate(m_data));
}

// A data file never loads libpq, nor the TLS, Kerberos and LDAP libraries it brings; the first
// team database does. (First of the tests, before anything here asks a server.)
void tst_connection::libpqOnlyForATeamDatabase() {
    Connection file;
    QVERIFY(openOn(file, m_data));
    // A write to the data file, and not just an open, must still leave libpq unloaded.
    QVERIFY(file.Execute(QStringLiteral("INSERT INTO Activity (ActiveDay, UserName, ComputerName) "
                                        "VALUES (1, 'ann', 'pc')")));
    QVERIFY(!libpqLoaded());
    Connection server;
    server.SetSpoolAllowed(false);
    // Nothing listens on port 1 of the loopback address, so the open fails with a reachability
    // error, and trying it is enough to load libpq.
    QVERIFY(!openOn(server, QStringLiteral("postgresql://ann@127.0.0.1:1/team")));
    QVERIFY2(server.Error().description.contains(QStringLiteral("cannot be reached")),
             qPrintable(server.Error().description));
    QVERIFY(libpqLoaded());
}

void tst_connection::dataSource_data() {
    QTest::addColumn<QString>("connectionString");
    QTest::addColumn<QString>("expected");
    QTest::addRow("the program's own") << connectionStringFor("/x/data.twd") << "/x/data.twd";
    // Semicolons inside the path show that DataSourceOf does not cut the value at the first
    // semicolon.
    QTest::addRow("semicolons in the path")
        << connectionStringFor("/x;y/a; b.twd") << "/x;y/a; b.twd";
    QTest::addRow("no password part") << "Data Source=/x/data.twd"
                                      << "/x/data.twd";
    // With no Data Source part the result is an empty string.
    QTest::addRow("no data source") << "Provider=Microsoft.Jet.OLEDB.4.0"
                                    << "";
}

void tst_connection::dataSource() {
    QFETCH(QString, connectionString);
    QFETCH(QString, expected);
    QCOMPARE(DataSourceOf(connectionString), expected);
}

void tst_connection::opensOnlyRealDataFiles_data() {
    QTest::addColumn<QByteArray>("content"); // empty: the template itself
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QString>("message"); // part of the error when it does not open
    const QByteArray database = readFile(templatePath());
    QTest::addRow("the template") << QByteArray() << "" << true << "";
    QTest::addRow("a text file") << QByteArray("Tickwell data\nH10=600\n") << "" << false
                                 << "not a database";
    // "-" marks a zero-length file, because an empty content already means the template is left
    // untouched.
    QTest::addRow("an empty file") << QByteArray("-") << "" << false << "not a Tickwell data file";
    QTest::addRow("a database password") << QByteArray() << "secret" << false << "password";
    // The first half of the template's bytes: a start that looks like a database, whose pages are
    // cut off.
    QTest::addRow("a truncated database")
        << database.left(database.size() / 2) << "" << false << "malformed";
    // A real SQLite file without the expected tables has to be refused by the data-file check, not
    // by SQLite.
    QTest::addRow("a database without the tables")
        << databaseMadeBy(QStringLiteral("CREATE TABLE notes (line TEXT)")) << "" << false
        << "not a Tickwell data file";
    QTest::addRow("only some of the tables")
        << databaseMadeBy(QStringLiteral("CREATE TABLE Activity (ActiveDay INTEGER); CREATE TABLE "
                                         "RunningTime (ActiveDay INTEGER)"))
        << "" << false << "not a Tickwell data file";
}

void tst_connection::opensOnlyRealDataFiles() {
    QFETCH(QByteArray, content);
    QFETCH(QString, password);
    QFETCH(bool, opens);
    QFETCH(QString, message);
    // "-" writes a zero-length file, any other content overwrites the template, and empty content
    // keeps the template as it is.
    if (content == "-")
        QVERIFY(writeFile(m_data, QByteArray()));
    else if (!content.isEmpty())
        QVERIFY(writeFile(m_data, content));
    // Read before the open, so that a refused open can be shown to have changed no byte.
    const QByteArray before = readFile(m_data);
    Connection cn;
    QCOMPARE(openOn(cn, m_data, password), opens);
    QCOMPARE(cn.State(), opens ? Connection::adStateOpen : Connection::adStateClosed);
    if (!opens) {
        // Every refusal names the file, as well as the reason given in the row.
        QVERIFY2(cn.Error().description.contains(m_data), qPrintable(cn.Error().description));
        QVERIFY2(cn.Error().description.contains(message), qPrintable(cn.Error().description));
        // A failed open leaves the file as it was.
        QFile file(m_data);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
    }
}

void tst_connection::openingNeverCreatesAFile() {
    const QString missing = m_dir->path() + QStringLiteral("/missing.twd");
    Connection cn;
    QVERIFY(!openOn(cn, missing));
    // The failed open must not have created an empty database at the path.
    QVERIFY(!QFile::exists(missing));
    // An empty path is refused as well.
    QVERIFY(!openOn(cn, QString()));
}

void tst_connection::readOnlyFileDoesNotOpen() {
    const ReadOnlyPath readOnly(m_dir->path());
    // When ReadOnlyPath reports a problem, the read-only condition could not be set up here, so
    // the test is skipped instead of failing.
    if (!readOnly.problem().isEmpty())
        QSKIP(qPrintable(readOnly.problem()));
    Connection cn;
    QVERIFY(!openOn(cn, m_data));
    QVERIFY2(cn.Error().description.contains(QStringLiteral("cannot be written")),
             qPrintable(cn.Error().description));
}

void tst_connection::readerOpensAFileItMayNotWrite() {
    // The row is written while the file can still be written; empty output from the shell means
    // the statement worked.
    QVERIFY(sqliteShell(m_data, QStringLiteral("INSERT INTO Activity (ActiveDay, UserName, "
                                               "ComputerName, H3) VALUES (5, 'ann', 'pc', 60)"))
                .isEmpty());
    const ReadOnlyPath readOnly(m_dir->path());
    if (!readOnly.problem().isEmpty())
        QSKIP(qPrintable(readOnly.problem()));
    Connection cn;
    // The read mode is set before Open, so the read-only file does not fail the writability check
    // that readOnlyFileDoesNotOpen sees.
    cn.setMode(Connection::adModeRead);
    QVERIFY2(openOn(cn, m_data), qPrintable(cn.Error().description));
    Recordset rs;
    QVERIFY(rs.Open(QStringLiteral("SELECT H3 FROM Activity"), cn));
    QCOMPARE(rs.Fields(QStringLiteral("H3")).toInt(), 60);
}

void tst_connection::readerNeverWrites_data() {
    QTest::addColumn<QString>("sql");
    QTest::addRow("insert") << "INSERT INTO EventLog (EventDescription) VALUES ('x')";
    QTest::addRow("update") << "UPDATE Activity SET H1 = 1";
    QTest::addRow("new table") << "CREATE TABLE Other (x)";
    QTest::addRow("transaction") << "BEGIN IMMEDIATE";
    // Together the rows cover a data change, a schema change, taking the write lock and changing
    // the journal mode.
    QTest::addRow("journal mode") << "PRAGMA journal_mode = WAL";
}

void tst_connection::readerNeverWrites() {
    QFETCH(QString, sql);
    const QByteArray before = readFile(m_data);
    Connection cn;
    cn.setMode(Connection::adModeRead);
    QVERIFY2(openOn(cn, m_data), qPrintable(cn.Error().description));
    // Whether the statement fails does not matter; only the file afterwards counts.
    cn.Execute(sql);
    cn.Close();
    QCOMPARE(readFile(m_data), before);
    // A switch to WAL would leave a "-wal" file beside the data file, even if the main file's
    // bytes did not change.
    QVERIFY(!QFile::exists(m_data + QStringLiteral("-wal")));
}

void tst_connection::readerReadsWhileAWriterHoldsItsTransaction() {
    Connection writer;
    QVERIFY(openOn(writer, m_data));
    // The writer's insert stays uncommitted while the reader opens and reads.
    QVERIFY(writer.BeginTrans());
    QVERIFY(writer.Execute(QStringLiteral("INSERT INTO EventLog (EventDescription) VALUES ('x')")));
    Connection reader;
    reader.setMode(Connection::adModeRead);
    QVERIFY2(openOn(reader, m_data), qPrintable(reader.Error().description));
    Recordset rs;
    QVERIFY(rs.Open(QStringLiteral("SELECT count(*) AS n FROM EventLog"), reader));
    // The reader sees the file as it was before the transaction, and the writer goes on.
    QCOMPARE(rs.Fields(QStringLiteral("n")).toInt(), 0);
    QVERIFY(writer.CommitTrans());
}

void tst_connection::valuesAreBoundAsTheyAre_data() {
    QTest::addColumn<QString>("user");
    QTest::addRow("apostrophe") << "O'Brien";
    // If this value were pasted into the SQL it would end the statement and drop a table; the
    // table count below checks that it did not.
    QTest::addRow("quote and semicolon") << "x'; DROP TABLE Activity; --";
    QTest::addRow("double quotes and percent") << "\"%1\" 100%";
    QTest::addRow("non-latin") << QStringLiteral("Zoë Łukasz 山田");
}

void tst_connection::valuesAreBoundAsTheyAre() {
    QFETCH(QString, user);
    Connection cn;
    QVERIFY(openOn(cn, m_data));
    QVERIFY2(cn.Execute(QStringLiteral("INSERT INTO Activity (ActiveDay, UserName, ComputerName) "
                                       "VALUES (?, ?, ?)"),
                        {9835, user, QStringLiteral("pc")}),
             qPrintable(cn.Error().description));
    cn.Close();
    // Another reader sees exactly the name, and every table is still there.
    QCOMPARE(sqliteShell(m_data, QStringLiteral("SELECT UserName FROM Activity")), user);
    // The template holds five tables, so a count of 5 means no statement hidden in a value was
    // run.
    QCOMPARE(sqliteShell(m_data, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE "
                                                "type = 'table'")),
             QStringLiteral("5"));
}

void tst_connection::namesCompareWithoutCase() {
    Connection cn;
    QVERIFY(openOn(cn, m_data));
    QVERIFY(cn.Execute(QStringLiteral("INSERT INTO Activity (ActiveDay, UserName, ComputerName, "
                                      "H10) VALUES (1, 'Alice', 'PC', 600)")));
    Recordset rs;
    // The row was stored as 'Alice' and 'PC' and is found with 'alice' and 'pc', so the comparison
    // of values ignores case.
    QVERIFY(rs.Open(QStringLiteral("SELECT * FROM Activity WHERE ActiveDay = ? AND UserName = ? "
                                   "AND ComputerName = ?"),
                    cn, {1, QStringLiteral("alice"), QStringLiteral("pc")}));
    QVERIFY(!rs.IsEOF());
    // Column names match without regard to case too.
    QCOMPARE(rs.Fields(QStringLiteral("h10")).toInt(), 600);
    QCOMPARE(rs.Fields(QStringLiteral("H10")).toInt(), 600);
    // A column the result does not have gives an invalid QVariant, not an error.
    QVERIFY(!rs.Fields(QStringLiteral("H24")).isValid());
    rs.MoveNext();
    QVERIFY(rs.IsEOF());
    // Once past the last row, every field reads as invalid.
    QVERIFY(!rs.Fields(QStringLiteral("H10")).isValid());
}

void tst_connection::oneRowPerKey() {
    Connection cn;
    QVERIFY(openOn(cn, m_data));
    const QString insert = QStringLiteral("INSERT INTO %1 (ActiveDay, UserName, ComputerName) "
                                          "VALUES (7, 'bob', 'pc')");
    for (const QString& table : {QStringLiteral("Activity"), QStringLiteral("RunningTime")}) {
        QVERIFY(cn.Execute(insert.arg(table)));
        // The second insert differs only in the case of the user name and must fail, which shows
        // that in both tables the key is unique without regard to case.
        QVERIFY2(!cn.Execute(
                     insert.arg(table).replace(QStringLiteral("'bob'"), QStringLiteral("'BOB'"))),
                 qPrintable(table));
    }
    // New rows read 0 in every hour.
    Recordset rs;
    QVERIFY(rs.Open(QStringLiteral("SELECT * FROM RunningTime"), cn));
    // Hour columns H0 to H23 must each read as a 64-bit integer 0, not as NULL, so the comparison
    // checks the type as well as the value.
    for (int hour = 0; hour < 24; ++hour)
        QCOMPARE(rs.Fields(QStringLiteral("H%1").arg(hour)), QVariant(qlonglong(0)));
}

void tst_connection::rollbackLeavesNothing() {
    Connection cn;
    QVERIFY(openOn(cn, m_data));
    QVERIFY(cn.BeginTrans());
    qint64 rows = 0;
    // The last argument receives the number of rows changed, which is 1 for this insert.
    QVERIFY(cn.Execute(QStringLiteral("INSERT INTO EventLog (EventDescription) VALUES (?)"),
                       {QStringLiteral("x")}, &rows));
    QCOMPARE(rows, 1);
    QVERIFY(cn.RollbackTrans());
    cn.Close();
    // Counted by another program after the close, so a row that only the rolled-back connection
    // could see would still show.
    QCOMPARE(sqliteShell(m_data, QStringLiteral("SELECT count(*) FROM EventLog")),
             QStringLiteral("0"));
}

void tst_connection::lockedFileFailsAfterTheBusyTimeout() {
    Connection writer;
    QVERIFY(openOn(writer, m_data));
    QVERIFY(writer.BeginTrans());
    Connection other;
    QVERIFY(openOn(other, m_data));
    // While the writer holds its transaction, the other connection waits out the busy timeout and
    // then fails with a message about the lock.
    QVERIFY(!other.BeginTrans());
    QVERIFY2(other.Error().description.contains(QStringLiteral("locked")),
             qPrintable(other.Error().description));
    QVERIFY(writer.CommitTrans());
    // After the writer commits, the same connection can take the lock at once.
    QVERIFY(other.BeginTrans());
    QVERIFY(other.CommitTrans());
}

void tst_connection::closedConnectionRefusesStatements() {
    Connection cn;
    // With no Open, Execute fails and sets adErrObjectClosed.
    QVERIFY(!cn.Execute(QStringLiteral("SELECT 1")));
    QCOMPARE(cn.Error().number, adErrObjectClosed);
    Recordset rs;
    // A Recordset opened on a closed connection fails too and stays closed, with its own copy of
    // the error.
    QVERIFY(!rs.Open(QStringLiteral("SELECT 1"), cn));
    QCOMPARE(rs.State(), Recordset::adStateClosed);
    QCOMPARE(rs.Error().number, adErrObjectClosed);
}

// A closed connection to a data file stays open for the next save on the same file, one at a
// time: a second connection open meanwhile is closed with it.
void tst_connection::untouchedFileKeepsItsConnection() {
    {
        Connection first;
        QVERIFY(openOn(first, m_data));
        QVERIFY(writeEvent(first, QStringLiteral("first")));
    }
    // first is closed when its scope ends, but one descriptor on the file stays open for the next
    // connection.
    QCOMPARE(openDescriptorsOn(m_data), 1);
    {
        Connection again;
        QVERIFY(openOn(again, m_data));
        // Reopening takes over the kept descriptor, so the count stays at 1.
        QCOMPARE(openDescriptorsOn(m_data), 1);
        Connection second;
        QVERIFY(openOn(second, m_data));
        // While it is taken, a second connection opens a descriptor of its own.
        QCOMPARE(openDescriptorsOn(m_data), 2);
        QVERIFY(writeEvent(again, QStringLiteral("again")));
        QVERIFY(writeEvent(second, QStringLiteral("second")));
    }
    // When both close, only one descriptor is kept and the other is closed; the count of 3 shows
    // all three writes landed.
    QCOMPARE(openDescriptorsOn(m_data), 1);
    QCOMPARE(sqliteShell(m_data, QStringLiteral("SELECT count(*) FROM EventLog")),
             QStringLiteral("3"));
}

// The statements a data file's connection keeps prepared run each time with their new values,
// read what the file holds now, and leave the file free between runs: another program writes
// at once, without waiting for a lock.
void tst_connection::preparedStatementsRunAfresh() {
    Connection cn;
    QVERIFY(openOn(cn, m_data));
    const QString events =
        QStringLiteral("SELECT EventDescription FROM EventLog ORDER BY EventDescription");
    QStringList expected;
    // Worked through: after "b", the read gives [b] and the shell adds "ab", giving [ab, b]; after
    // "c", the read gives [ab, b, c] and the shell adds "ac", giving [ab, ac, b, c].
    for (const QString& description : {QStringLiteral("b"), QStringLiteral("c")}) {
        QVERIFY(writeEvent(cn, description));
        expected << description;
        Recordset rs;
        QVERIFY(rs.Open(events, cn));
        QStringList read;
        for (; !rs.IsEOF(); rs.MoveNext())
            read << rs.Fields(QStringLiteral("EventDescription")).toString();
        QCOMPARE(read, expected);
        // The outside insert has to succeed at once; empty output means it was not blocked by a
        // lock the connection kept between runs.
        QCOMPARE(sqliteShell(m_data, QStringLiteral("INSERT INTO EventLog (EventDescription) "
                                                    "VALUES ('a%1')")
                                         .arg(description)),
                 QString());
        expected.prepend(QStringLiteral("a") + description);
        // Sorting keeps expected in the same order as the ORDER BY of the query.
        std::sort(expected.begin(), expected.end());
    }
    Recordset count;
    QVERIFY(count.Open(QStringLiteral("SELECT count(*) AS n FROM EventLog"), cn));
    // The total of 4 counts both of this connection's rows and both outside rows.
    QCOMPARE(count.Fields(QStringLiteral("n")).toInt(), 4);
}

// The ways the file can change between the close of the kept connection and the next open.
enum class FileChange { Replaced, Deleted, WrittenByAnother, TablesDropped, MadeReadOnly };

void tst_connection::keptConnectionFollowsTheFile_data() {
    QTest::addColumn<FileChange>("change");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QString>("message");
    QTest::newRow("another file put in its place") << FileChange::Replaced << true << QString();
    QTest::newRow("deleted") << FileChange::Deleted << false << QStringLiteral("unable to open");
    QTest::newRow("written by another program")
        << FileChange::WrittenByAnother << true << QString();
    QTest::newRow("its tables dropped")
        << FileChange::TablesDropped << false << QStringLiteral("not a Tickwell data file");
    QTest::newRow("made read-only")
        << FileChange::MadeReadOnly << false << QStringLiteral("cannot be written");
}

// Whatever happens to the file between two saves, the second sees the file now at the path, as
// a connection opened afresh would: never a file replaced or deleted meanwhile.
void tst_connection::keptConnectionFollowsTheFile() {
    QFETCH(FileChange, change);
    QFETCH(bool, opens);
    QFETCH(QString, message);
    {
        Connection kept;
        QVERIFY(openOn(kept, m_data));
        QVERIFY(writeEvent(kept, QStringLiteral("before")));
    }
    // The read-only state lasts while this object lives, so it is held until the test returns.
    std::unique_ptr<ReadOnlyPath> readOnly;
    switch (change) {
    case FileChange::Replaced: {
        const QString other = m_dir->path() + QStringLiteral("/other.twd");
        QVERIFY(copyTemplate(other));
        // rename puts a fresh template in place of the file, so a descriptor kept from before
        // would still point at the old file, not at the path.
        QVERIFY(::rename(QFile::encodeName(other).constData(),
                         QFile::encodeName(m_data).constData()) == 0);
        break;
    }
    case FileChange::Deleted:
        QVERIFY(QFile::remove(m_data));
        break;
    case FileChange::WrittenByAnother:
        QCOMPARE(sqliteShell(m_data, QStringLiteral("INSERT INTO EventLog (EventDescription) "
                                                    "VALUES ('another')")),
                 QString());
        break;
    case FileChange::TablesDropped:
        QCOMPARE(sqliteShell(m_data, QStringLiteral("DROP TABLE EventLog")), QString());
        break;
    case FileChange::MadeReadOnly:
        readOnly = std::make_unique<ReadOnlyPath>(m_dir->path());
        if (!readOnly->problem().isEmpty())
            QSKIP(qPrintable(readOnly->problem()));
        break;
    }
    Connection next;
    QCOMPARE(openOn(next, m_data), opens);
    if (!opens) {
        QVERIFY2(next.Error().description.contains(message), qPrintable(next.Error().description));
        // A deleted file must not be recreated by the failed open.
        QVERIFY(change != FileChange::Deleted || !QFile::exists(m_data));
        return;
    }
    QVERIFY(writeEvent(next, QStringLiteral("after")));
    next.Close();
    // Only Replaced and WrittenByAnother get this far: the fresh template has no events, so it
    // holds just "after", while the file written by another program keeps "before" and "another"
    // in front of it.
    const QString expected = change == FileChange::Replaced
                                 ? QStringLiteral("after")
                                 : QStringLiteral("before\nanother\nafter");
    QCOMPARE(sqliteShell(m_data, QStringLiteral("SELECT EventDescription FROM EventLog ORDER BY "
                                                "rowid")),
             expected);
}

QTEST_GUILESS_MAIN(tst_connection)
#include "tst_connection.moc"
