/*
 * Tests the team database layer against both a local SQLite data file and a PostgreSQL server,
 * using the same counter routines for each. A fake clock, temporary registry and state folder, and
 * a fresh server database are set up in `init` and torn down in `cleanup`. A typical test chooses
 * a source with `useSource`, opens the hour with `startHour`, adds milliseconds with `count`, and
 * writes them with `UpdateDatabaseCounters`. It then reads the tables back through each engine's
 * own command-line client. Server tests cover URL parsing and the spool: a SQLite journal of
 * statements kept while the server is away or locked, replayed later as one unit and safe to
 * replay twice. Tests that need the server are skipped when no admin URL is configured.
 */
#include "DataSupport.h"
#include "ServerSupport.h"
#include "TestSupport.h"

#include "app/AppGlobals.h"
#include "app/Counters.h"
#include "app/Settings.h"
#include "data/modDataPath.h"
#include "data/modDataTemplate.h"
#include "data/modTimeDatabase.h"
#include "platform/Connection.h"
#include "platform/ServerDatabase.h"
#include "platform/Spool.h"

#include <QFile>
#include <QProcess>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// 5 December 2026, the fake clock's day, counted from 1 January 2000.
constexpr int Day = 9835;

// The name of the server database that `init` recreates for every test when a server is
// configured.
const QString TestDatabase = u"tickwell team"_s;

// Wraps a path or server URL in the connection string form that `Connection::Open` accepts, with
// an empty database password.
QString connectionStringFor(const QString& source) {
    return u"Provider=Microsoft.Jet.OLEDB.4.0; Data Source="_s + source +
           u"; Jet OLEDB:Database Password = "_s;
}

// What the engine itself holds, read by its own client: values separated by "|".
QString stored(const QString& engine, const QString& source, const QString& sql) {
    // SQLite output is trimmed of its trailing newline. psql output is compared as returned.
    return engine == u"sqlite"_s ? sqliteShell(source, sql).trimmed()
                                 : TestServer::psql(TestDatabase, sql);
}

// What a refresh adds to the hour.
void count(double activeMs, double totalMs) {
    // Both accumulators are in milliseconds, and the tables store whole seconds, so `count(600000,
    // 900000)` should show as 600 in Activity and 900 in RunningTime.
    HourActiveTicks += activeMs;
    HourTotalTicks += totalMs;
}

QString spoolOfTheServer() {
    // The spool file path is derived from the server URL, so each server source has its own
    // journal.
    return Spool::Path(TestServer::urlOf(TestDatabase));
}

int journalLength(const QString& spool = spoolOfTheServer()) {
    // The number of statements still waiting in the journal. Zero means everything has reached the
    // server.
    return sqliteShell(spool, u"SELECT count(*) FROM SpooledStatements"_s).trimmed().toInt();
}

} // namespace

class tst_teamDatabase : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void urlIsReadPartByPart_data();
    void urlIsReadPartByPart();
    void journalValuesKeepTheirKind_data();
    void journalValuesKeepTheirKind();
    void replayedInsertToleratesItsRow_data();
    void replayedInsertToleratesItsRow();
    void hoursReachTheTables_data();
    void hoursReachTheTables();
    void namesCompareWithoutCase_data();
    void namesCompareWithoutCase();
    void eventLogReachesTheTable_data();
    void eventLogReachesTheTable();
    void badServerSourcesSayWhy_data();
    void badServerSourcesSayWhy();
    void oddNamesAreTakenAsThey_data();
    void oddNamesAreTakenAsThey();
    void newCreatesOnlyMissingTables();
    void stoppedServerSpoolsAndCatchesUp();
    void restartWhileAwayGoesOnFromTheServersHour();
    void slowServerSpools();
    void replayTwiceLeavesTheSameRows();
    void failedReplayKeepsTheWholeSpool();
    void spoolBelongsToItsDatabase();
    void spoolIsPrivate();
    void bothSchemasHoldTheSameColumns();

private:
    // Returns true when the given engine can be tested here. SQLite always can, and the server can
    // only when an admin URL is configured.
    bool needServer(const QString& engine = u"postgresql"_s);
    void useSource(const QString& source);
    // Makes the engine's data source the data file in use and returns it.
    QString useEngine(const QString& engine);
    void startHour();

    // Each fixture is rebuilt in `init` and released in `cleanup`, so no registry, state folder,
    // data file or clock survives from one test to the next.
    std::unique_ptr<TempRegistry> m_registry;
    std::unique_ptr<TempStateHome> m_state;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FakeClock> m_clock;
    QString m_file;
    // Counts server-away notices through the callback installed in `init`. Tests expect it to stay
    // at 0, or to reach exactly 1 for one outage.
    int m_notices = 0;
};

bool tst_teamDatabase::needServer(const QString& engine) {
    return engine == u"sqlite"_s || !TestServer::adminUrl().isEmpty();
}

// Each test starts from a fresh copy of the template data file and a clock at 10:20, with
// `LastRefreshTime` set to match so the first refresh falls in hour 10. The user name holds an
// apostrophe to exercise quoting in SQL.
void tst_teamDatabase::init() {
    m_registry = std::make_unique<TempRegistry>();
    m_state = std::make_unique<TempStateHome>();
    m_dir = std::make_unique<QTemporaryDir>();
    m_file = m_dir->filePath(u"data.twd"_s);
    QVERIFY(copyTemplate(m_file));
    m_clock = std::make_unique<FakeClock>();
    m_clock->now = QDateTime(QDate(2026, 12, 5), QTime(10, 20));
    LastRefreshTime = m_clock->now;
    UserName = u"O'Brien"_s;
    ComputerName = u"pc-1"_s;
    HourActiveSurplus = HourTotalSurplus = 0;
    UnwrittenHours.clear();
    m_notices = 0;
    // A 500 ms busy timeout is much shorter than the 3 s lock taken in `slowServerSpools`, so that
    // save gives up and goes to the spool.
    Connection::setBusyTimeoutMs(500);
    Connection::setServerRetryMs(0);
    Connection::setServerAwayNotice([this] { ++m_notices; });
    // The `true` argument recreates the database, so rows and spools from an earlier test do not
    // reach this one.
    if (!TestServer::adminUrl().isEmpty())
        QVERIFY(TestServer::makeDatabase(TestDatabase, true));
}

// Restores the connection defaults and the debug logging flag that tests change.
void tst_teamDatabase::cleanup() {
    Connection::setServerAwayNotice({});
    Connection::setBusyTimeoutMs(Connection::DefaultBusyTimeoutMs);
    Connection::setServerRetryMs(Connection::DefaultServerRetryMs);
    LogDebugDatabase = false;
    // If a test stopped the server and failed before starting it again, the server is restarted
    // here so later tests still find it.
    if (!TestServer::adminUrl().isEmpty() &&
        TestServer::psql(u"postgres"_s, u"SELECT 1"_s) != u"1"_s)
        TestServer::start();
    // Data is reset before the clock and state folder are released, while they still exist.
    ResetData();
    m_clock.reset();
    m_state.reset();
    m_registry.reset();
}

void tst_teamDatabase::useSource(const QString& source) {
    // `ResetData` follows so the next access opens the newly saved source rather than the one
    // opened before.
    QVERIFY(SaveDataPath(source));
    ResetData();
}

QString tst_teamDatabase::useEngine(const QString& engine) {
    const QString source = engine == u"sqlite"_s ? m_file : TestServer::urlOf(TestDatabase);
    useSource(source);
    return source;
}

void tst_teamDatabase::startHour() {
    // Opens the hour at the fake clock's time. As the tests show, the hour's ticks are read back
    // from the stored row, or from the spool's copy while the server is away.
    ResetHourTotals(m_clock->now);
}

// A missing port reads as -1, and a missing user or sslmode reads as a null string. Percent
// escapes are decoded, so an encoded slash stays inside the database name. The host can also come
// from a `host` query setting naming a socket folder. A password, an empty database, an unknown
// sslmode or query setting, and a plain file path are all refused.
void tst_teamDatabase::urlIsReadPartByPart_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("sslmode");
    QTest::addRow("all parts") << u"postgresql://joe@db.example:6543/team?sslmode=require"_s << true
                               << u"db.example"_s << 6543 << u"team"_s << u"joe"_s << u"require"_s;
    QTest::addRow("short scheme, defaults")
        << u"postgres://db/team"_s << true << u"db"_s << -1 << u"team"_s << QString() << QString();
    QTest::addRow("encoded space and quotes in the name")
        << u"postgresql://db/team%20%22a%22%27s"_s << true << u"db"_s << -1 << u"team \"a\"'s"_s
        << QString() << QString();
    QTest::addRow("typed space") << u"postgresql://db/my team"_s << true << u"db"_s << -1
                                 << u"my team"_s << QString() << QString();
    QTest::addRow("encoded slash stays in the name")
        << u"postgresql://db/a%2Fb"_s << true << u"db"_s << -1 << u"a/b"_s << QString()
        << QString();
    QTest::addRow("apostrophe in the user") << u"postgresql://o'brien@db/team"_s << true << u"db"_s
                                            << -1 << u"team"_s << u"o'brien"_s << QString();
    QTest::addRow("socket folder")
        << u"postgresql:///team?host=/run/postgresql"_s << true << u"/run/postgresql"_s << -1
        << u"team"_s << QString() << QString();
    QTest::addRow("password refused") << u"postgresql://joe:secret@db/team"_s << false << QString()
                                      << -1 << QString() << QString() << QString();
    QTest::addRow("no database") << u"postgresql://db/"_s << false << QString() << -1 << QString()
                                 << QString() << QString();
    QTest::addRow("unknown TLS mode") << u"postgresql://db/team?sslmode=maybe' x=1"_s << false
                                      << QString() << -1 << QString() << QString() << QString();
    QTest::addRow("unknown setting") << u"postgresql://db/team?options=-c%20x"_s << false
                                     << QString() << -1 << QString() << QString() << QString();
    QTest::addRow("a file path") << u"/home/joe/data.twd"_s << false << QString() << -1 << QString()
                                 << QString() << QString();
}

void tst_teamDatabase::urlIsReadPartByPart() {
    QFETCH(QString, url);
    QFETCH(bool, valid);
    QString problem;
    const std::optional<ServerAddress> address = ParseServerUrl(url, problem);
    QCOMPARE(address.has_value(), valid);
    // Every refused URL must also fill `problem` with a reason.
    if (!valid) {
        QVERIFY(!problem.isEmpty());
        return;
    }
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(QString, database);
    QFETCH(QString, user);
    QFETCH(QString, sslmode);
    QCOMPARE(address->host, host);
    QCOMPARE(address->port, port);
    QCOMPARE(address->database, database);
    QCOMPARE(address->user, user);
    QCOMPARE(address->sslmode, sslmode);
}

void tst_teamDatabase::journalValuesKeepTheirKind_data() {
    QTest::addColumn<QVariantList>("values");
    // The rows cover an hour statement's mix of numbers and text, quotes and backslashes, a 64-bit
    // value above 2^32, and a null.
    QTest::addRow("hour statement") << QVariantList{qint64(3599), Day, u"O'Brien"_s, u"pc"_s};
    QTest::addRow("quotes and backslashes") << QVariantList{u"a \"b\" \\ 'c'"_s, qint64(0), u""_s};
    QTest::addRow("beyond 32 bits") << QVariantList{qint64(1) << 40};
    QTest::addRow("no value") << QVariantList{QVariant()};
}

void tst_teamDatabase::journalValuesKeepTheirKind() {
    QFETCH(QVariantList, values);
    const QVariantList back = Spool::DecodeValues(Spool::EncodeValues(values));
    QCOMPARE(back.size(), values.size());
    for (qsizetype i = 0; i < values.size(); ++i) {
        // Null must survive the round trip as null, not as an empty string.
        QCOMPARE(back[i].isNull(), values[i].isNull());
        QCOMPARE(back[i].toString(), values[i].toString());
        // A number must come back as a whole number, or the server compares it as text.
        QCOMPARE(back[i].typeId() == QMetaType::QString, values[i].typeId() == QMetaType::QString);
    }
}

void tst_teamDatabase::replayedInsertToleratesItsRow_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("replayed");
    // Inserts are replayed with "ON CONFLICT DO NOTHING" added, whatever their case or leading
    // space. Updates run unchanged. This is what lets `replayTwiceLeavesTheSameRows` replay a
    // journal twice.
    QTest::addRow("insert")
        << u"INSERT INTO Activity (ActiveDay) VALUES (?)"_s
        << u"INSERT INTO Activity (ActiveDay) VALUES (?) ON CONFLICT DO NOTHING"_s;
    QTest::addRow("update runs as it is") << u"UPDATE Activity SET H1 = ? WHERE ActiveDay = ?"_s
                                          << u"UPDATE Activity SET H1 = ? WHERE ActiveDay = ?"_s;
    QTest::addRow("lower case insert")
        << u" insert into EventLog (EventID) values (?)"_s
        << u" insert into EventLog (EventID) values (?) ON CONFLICT DO NOTHING"_s;
}

void tst_teamDatabase::replayedInsertToleratesItsRow() {
    QFETCH(QString, sql);
    QFETCH(QString, replayed);
    QCOMPARE(Spool::ReplayForm(sql), replayed);
    // Only statements that change data are journalled, so a SELECT must report no change.
    QVERIFY(Spool::Changes(sql));
    QVERIFY(!Spool::Changes(u"SELECT * FROM Activity"_s));
}

// Adds one row per engine, so each engine-generic test runs once against the file and once against
// the server.
static void addEngines() {
    QTest::addColumn<QString>("engine");
    QTest::addRow("sqlite") << u"sqlite"_s;
    QTest::addRow("postgresql") << u"postgresql"_s;
}

void tst_teamDatabase::hoursReachTheTables_data() {
    addEngines();
}

// The same routines, unchanged, write the hour into either engine; the next hour gets its own
// column and the first one keeps its seconds.
void tst_teamDatabase::hoursReachTheTables() {
    QFETCH(QString, engine);
    if (!needServer(engine))
        QSKIP("TICKWELL_TEST_PG_URL is not set: scripts/test starts the PostgreSQL server");
    const QString source = useEngine(engine);
    startHour();
    // Hour 10 gets 600 s active and 900 s total.
    count(600000, 900000);
    UpdateDatabaseCounters();
    // At 11:00:30 the refresh closes hour 10. After `startHour`, the 20 s active and 30 s total go
    // into H11, leaving H10 at 600.
    m_clock->now = QDateTime(QDate(2026, 12, 5), QTime(11, 0, 30));
    LastRefreshTime = m_clock->now;
    UpdateDatabaseCounters();
    startHour();
    count(20000, 30000);
    UpdateDatabaseCounters();
    // An empty `UnwrittenHours` shows every hour reached the table rather than waiting in memory.
    QVERIFY(UnwrittenHours.empty());
    QCOMPARE(stored(engine, source,
                    u"SELECT H10, H11 FROM Activity WHERE UserName = 'O''Brien' AND "
                    "ComputerName = 'pc-1' AND ActiveDay = %1"_s.arg(Day)),
             u"600|20"_s);
    QCOMPARE(
        stored(engine, source, u"SELECT H10, H11 FROM RunningTime WHERE ActiveDay = %1"_s.arg(Day)),
        u"900|30"_s);
    QCOMPARE(m_notices, 0);
}

void tst_teamDatabase::namesCompareWithoutCase_data() {
    addEngines();
}

// A second start under the same names in another case reads the stored hour back, and the
// table still holds one row for the key.
void tst_teamDatabase::namesCompareWithoutCase() {
    QFETCH(QString, engine);
    if (!needServer(engine))
        QSKIP("TICKWELL_TEST_PG_URL is not set: scripts/test starts the PostgreSQL server");
    const QString source = useEngine(engine);
    startHour();
    count(600000, 600000);
    UpdateDatabaseCounters();
    // Only the case of the names changes. On the server the key columns are citext, and in both
    // engines this finds the same row.
    UserName = u"o'brien"_s;
    ComputerName = u"PC-1"_s;
    startHour();
    // The 600000 ms written before is read back as the hour's starting ticks.
    QCOMPARE(HourActiveTicks, 600000.0);
    count(60000, 60000);
    UpdateDatabaseCounters();
    // 600 s plus 60 s makes 660 in the one existing row.
    QCOMPARE(stored(engine, source, u"SELECT count(*), max(H10) FROM Activity"_s), u"1|660"_s);
}

void tst_teamDatabase::eventLogReachesTheTable_data() {
    addEngines();
}

void tst_teamDatabase::eventLogReachesTheTable() {
    QFETCH(QString, engine);
    if (!needServer(engine))
        QSKIP("TICKWELL_TEST_PG_URL is not set: scripts/test starts the PostgreSQL server");
    const QString source = useEngine(engine);
    // Events are only written to EventLog while this flag is on. `cleanup` turns it off again.
    LogDebugDatabase = true;
    QString description = u"Surplus for hour 10 was 5"_s;
    LogDebugEvent(description, 7, 0);
    QCOMPARE(stored(engine, source, u"SELECT EventDescription, EventID, UserName FROM EventLog"_s),
             u"Surplus for hour 10 was 5|7|O'Brien"_s);
}

void tst_teamDatabase::badServerSourcesSayWhy_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("said");
    // The real port comes from the admin URL, so the login, missing-database and missing-table
    // rows reach a server that answers.
    const QUrl admin(TestServer::adminUrl());
    const QString port = QString::number(admin.port());
    // Port 1 and an invalid host name cannot be reached at all. An unknown role and a missing
    // database are refused after the server answers. The postgres database answers but lacks the
    // tables. A password in the URL is refused before any connection.
    QTest::addRow("wrong port") << u"postgresql://postgres@127.0.0.1:1/x"_s
                                << u"cannot be reached"_s;
    QTest::addRow("unreachable host")
        << u"postgresql://postgres@host.invalid/x"_s << u"cannot be reached"_s;
    QTest::addRow("refused login")
        << u"postgresql://nobody@127.0.0.1:%1/postgres"_s.arg(port) << u"could not be opened"_s;
    QTest::addRow("database that is not there")
        << u"postgresql://postgres@127.0.0.1:"_s + port + u"/nothing%20here"_s
        << u"could not be opened"_s;
    QTest::addRow("database without the tables")
        << u"postgresql://postgres@127.0.0.1:%1/postgres"_s.arg(port) << u"lacks"_s;
    QTest::addRow("password in the URL")
        << u"postgresql://postgres:pw@127.0.0.1/x"_s << u"password"_s;
}

// A source being chosen must answer itself: each fault is one message, and no spool.
void tst_teamDatabase::badServerSourcesSayWhy() {
    if (!needServer())
        QSKIP("TICKWELL_TEST_PG_URL is not set: scripts/test starts the PostgreSQL server");
    QFETCH(QString, url);
    QFETCH(QString, said);
    Connection cn;
    // With spooling off, a failed open must report its error instead of falling back to a journal,
    // which `spools()` then confirms is empty.
    cn.SetSpoolAllowed(false);
    QVERIFY(!cn.Open(connectionStringFor(url), {}, {}, -1));
    QCOMPARE(cn.State(), Connection::adStateClosed);
    QVERIFY2(cn.Error().description.contains(said), qPrintable(cn.Error().description));
    QVERIFY(m_state->spools().isEmpty());
    // `CheckData` must reject the same URL. Its reports are silenced so the test does not block on
    // them.
    const QuietReports quiet;
    QVERIFY(!CheckData(url));
}

void tst_teamDatabase::oddNamesAreTakenAsThey_data() {
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("user");
    QTest::addRow("spaces and quotes in the database") << u"team \"a\" b's"_s << QString();
    QTest::addRow("apostrophe in the user") << TestDatabase << u"o'brien"_s;
}

void tst_teamDatabase::oddNamesAreTakenAsThey() {
    if (!needServer())
        QSKIP("TICKWELL_TEST_PG_URL is not set: scripts/test starts the PostgreSQL server");
    QFETCH(QString, database);
    QFETCH(QString, user);
    // The database name has spaces, double quotes and an apostrophe. For the apostrophe row a
    // login role of that name is made and granted the tables, so both names have to be quoted
    // correctly all the way to a write.
    QVERIFY(TestServer::makeDatabase(database, true));
    if (!user.isEmpty()) {
        TestServer::psql(u"postgres"_s, u"DROP ROLE IF EXISTS \"o'brien\""_s);
        QCOMPARE(TestServer::psql(u"postgres"_s, u"CREATE ROLE \"o'brien\" LOGIN"_s), QString());
        QCOMPARE(TestServer::psql(database, u"GRANT ALL ON ALL TABLES IN SCHEMA public TO "
                                            "\"o'brien\""_s),
                 QString());
    }
    const QString url = TestServer::urlOf(database, user);
    QVERIFY(CheckData(url));
    useSource(url);
    startHour();
    count(60000, 60000);
    UpdateDatabaseCounters();
    QVERIFY(UnwrittenHours.empty());
    QCOMPARE(TestServer::psql(database, u"SELECT H10 FROM Activity"_s), u"60"_s);
}

void tst_teamDatabase::newCreatesOnlyMissingTables() {
    if (!needServer())
        QSKIP("TICKWELL_TEST_PG_URL is not set: scripts/test starts the PostgreSQL server");
    const QString url = TestServer::urlOf(TestDatabase);
    // This adds a row of existing data and then drops one table, so the database is only partly
    // set up.
    TestServer::psql(TestDatabase, u"INSERT INTO Activity (ActiveDay, UserName, ComputerName, "
                                   "H3) VALUES (1, 'a', 'b', 77); DROP TABLE EventLog"_s);
    {
        const QuietReports quiet;
        QVERIFY(!CheckData(url));
    }
    // `CreateTeamTables` adds the missing EventLog and keeps the existing Activity row with H3 =
    // 77. Calling it again leaves EventLog empty and does not fail.
    CreateTeamTables(url);
    QVERIFY(CheckData(url));
    QCOMPARE(TestServer::psql(TestDatabase, u"SELECT H3 FROM Activity"_s), u"77"_s);
    CreateTeamTables(url);
    QCOMPARE(TestServer::psql(TestDatabase, u"SELECT count(*) FROM EventLog"_s), u"0"_s);
}

// The server stops in the middle of the hour: the saves go to the spool, the user is told once,
// and when it is back the hour holds every second.
void tst_teamDatabase::stoppedServerSpoolsAndCatchesUp() {
    if (!needServer())
        QSKIP("TICKWELL_TEST_PG_URL is not set: scripts/test starts the PostgreSQL server");
    useSource(TestServer::urlOf(TestDatabase));
    startHour();
    // 600 s reaches the server before it stops.
    count(600000, 600000);
    UpdateDatabaseCounters();
    QVERIFY(TestServer::stop());
    // Both saves while the server is stopped go to the journal. The user is told only once.
    count(60000, 120000);
    UpdateDatabaseCounters();
    count(60000, 120000);
    UpdateDatabaseCounters();
    QVERIFY(UnwrittenHours.empty());
    QCOMPARE(m_notices, 1);
    QVERIFY(journalLength() > 0);
    // The next hour starts while the server is still away.
    m_clock->now = QDateTime(QDate(2026, 12, 5), QTime(11, 0, 0));
    LastRefreshTime = m_clock->now;
    UpdateDatabaseCounters();
    startHour();
    count(5000, 5000);
    UpdateDatabaseCounters();
    QVERIFY(TestServer::start());
    count(1000, 1000);
    UpdateDatabaseCounters();
    // H10 is 600 + 60 + 60 = 720 and H11 is 5 + 1 = 6. Totals are 600 + 120 + 120 = 840 and 6. The
    // journal is empty and no second notice was given.
    QCOMPARE(TestServer::psql(TestDatabase, u"SELECT H10, H11 FROM Activity"_s), u"720|6"_s);
    QCOMPARE(TestServer::psql(TestDatabase, u"SELECT H10, H11 FROM RunningTime"_s), u"840|6"_s);
    QCOMPARE(journalLength(), 0);
    QCOMPARE(m_notices, 1);
}

// Started again within the hour while the server is away, the program reads the hour from the
// spool's copy of what the server holds, so the server ends with the seconds of both runs rather
// than only those counted since the restart; the copy keeps no day before yesterday.
void tst_teamDatabase::restartWhileAwayGoesOnFromTheServersHour() {
    if (!needServer())
        QSKIP("TICKWELL_TEST_PG_URL is not set: scripts/test starts the PostgreSQL server");
    useSource(TestServer::urlOf(TestDatabase));
    // An earlier day is written first, three days before `Day`, to show the spool's copy drops it.
    m_clock->now = QDateTime(QDate(2026, 12, 2), QTime(10, 20));
    LastRefreshTime = m_clock->now;
    startHour();
    count(60000, 60000);
    UpdateDatabaseCounters();
    m_clock->now = QDateTime(QDate(2026, 12, 5), QTime(10, 20));
    LastRefreshTime = m_clock->now;
    startHour();
    count(600000, 900000);
    UpdateDatabaseCounters();
    // The spool's copy holds only today's row with 600 s. The older day is not kept.
    QCOMPARE(sqliteShell(spoolOfTheServer(), u"SELECT ActiveDay, H10 FROM Activity"_s).trimmed(),
             u"%1|600"_s.arg(Day));
    QVERIFY(TestServer::stop());
    // With the server stopped, the hour starts from the spool copy's 600000 ms instead of from
    // zero.
    startHour();
    QCOMPARE(HourActiveTicks, 600000.0);
    count(120000, 120000);
    UpdateDatabaseCounters();
    QVERIFY(TestServer::start());
    count(1000, 1000);
    UpdateDatabaseCounters();
    // Active is 600 + 120 + 1 = 721 and total is 900 + 120 + 1 = 1021, so both runs are counted.
    QCOMPARE(
        TestServer::psql(TestDatabase, u"SELECT H10 FROM Activity WHERE ActiveDay = %1"_s.arg(Day)),
        u"721"_s);
    QCOMPARE(TestServer::psql(TestDatabase,
                              u"SELECT H10 FROM RunningTime WHERE ActiveDay = %1"_s.arg(Day)),
             u"1021"_s);
    QCOMPARE(journalLength(), 0);
}

// Another session holds the table beyond the busy timeout: the save is kept in the spool rather
// than lost or reported, and reaches the server once the lock is gone.
void tst_teamDatabase::slowServerSpools() {
    if (!needServer())
        QSKIP("TICKWELL_TEST_PG_URL is not set: scripts/test starts the PostgreSQL server");
    useSource(TestServer::urlOf(TestDatabase));
    startHour();
    count(60000, 60000);
    QProcess holder;
    // A separate psql session holds an exclusive lock on Activity for 3 seconds, well beyond the
    // 500 ms busy timeout set in `init`.
    holder.start(u"psql"_s, {u"-X"_s, u"-q"_s, u"-d"_s, TestServer::urlOf(TestDatabase), u"-c"_s,
                             u"BEGIN; LOCK TABLE Activity; SELECT pg_sleep(3); COMMIT"_s});
    QVERIFY(holder.waitForStarted());
    // The test waits until the lock is visible on the server, so the save below surely meets it.
    QTRY_COMPARE(TestServer::psql(TestDatabase,
                                  u"SELECT count(*) FROM pg_locks WHERE mode = "
                                  "'AccessExclusiveLock' AND relation = 'activity'::regclass"_s),
                 u"1"_s);
    UpdateDatabaseCounters();
    QVERIFY(UnwrittenHours.empty());
    QVERIFY(journalLength() > 0);
    // After the lock is released, the next save sends the journal first. H10 becomes 60 + 1 = 61.
    QVERIFY(holder.waitForFinished(10000));
    count(1000, 1000);
    UpdateDatabaseCounters();
    QCOMPARE(TestServer::psql(TestDatabase, u"SELECT H10 FROM Activity"_s), u"61"_s);
    QCOMPARE(journalLength(), 0);
}

// Killed after the server committed and before the spool was emptied, the next start replays
// the same journal: the rows come out the same.
void tst_teamDatabase::replayTwiceLeavesTheSameRows() {
    if (!needServer())
        QSKIP("TICKWELL_TEST_PG_URL is not set: scripts/test starts the PostgreSQL server");
    useSource(TestServer::urlOf(TestDatabase));
    QVERIFY(TestServer::stop());
    startHour();
    count(300000, 400000);
    UpdateDatabaseCounters();
    QVERIFY(journalLength() > 0);
    // The journal's bytes are kept, so the same journal can be restored after the first replay has
    // emptied it.
    const QByteArray spool = readFile(spoolOfTheServer());
    QVERIFY(TestServer::start());
    // `CheckData` on the current source reconnects and replays the journal.
    QVERIFY(CheckData(QString()));
    const QString once = TestServer::psql(TestDatabase, u"SELECT * FROM Activity"_s);
    // The row ends with H10 = 300 followed by zeros for H11 through H23.
    QVERIFY(once.endsWith(u"|300|0|0|0|0|0|0|0|0|0|0|0|0|0"_s));
    // Restoring the old journal repeats a replay whose server commit already happened. Inserts
    // skip the existing row and updates set the same values, so the row is unchanged.
    QVERIFY(writeFile(spoolOfTheServer(), spool));
    QVERIFY(CheckData(QString()));
    QCOMPARE(TestServer::psql(TestDatabase, u"SELECT * FROM Activity"_s), once);
    QCOMPARE(journalLength(), 0);
}

// A replay that fails half way leaves the server without any of it and the spool whole.
void tst_teamDatabase::failedReplayKeepsTheWholeSpool() {
    if (!needServer())
        QSKIP("TICKWELL_TEST_PG_URL is not set: scripts/test starts the PostgreSQL server");
    useSource(TestServer::urlOf(TestDatabase));
    QVERIFY(TestServer::stop());
    startHour();
    count(300000, 400000);
    UpdateDatabaseCounters();
    QVERIFY(TestServer::start());
    // A statement on a table that does not exist is added at the end of the journal, so the replay
    // fails after the earlier statements have run.
    sqliteShell(spoolOfTheServer(), u"INSERT INTO SpooledStatements (Statement, Arguments) VALUES "
                                    "('UPDATE NoSuchTable SET H1 = 1', '[]')"_s);
    const int length = journalLength();
    Connection cn;
    QVERIFY(!cn.Open(connectionStringFor(TestServer::urlOf(TestDatabase)), {}, {}, -1));
    QVERIFY(cn.Error().description.contains(u"nosuchtable"_s, Qt::CaseInsensitive));
    // The earlier statements were rolled back together with the failing one, and the journal keeps
    // every statement.
    QCOMPARE(TestServer::psql(TestDatabase, u"SELECT count(*) FROM Activity"_s), u"0"_s);
    QCOMPARE(journalLength(), length);
}

// Hours kept while one team database was away wait for that one: a data source switched to
// another meanwhile neither gets them nor starts its hours from them.
void tst_teamDatabase::spoolBelongsToItsDatabase() {
    if (!needServer())
        QSKIP("TICKWELL_TEST_PG_URL is not set: scripts/test starts the PostgreSQL server");
    // Port 1 cannot be reached, so saves for this source go only to its own journal.
    const QString away = u"postgresql://postgres@127.0.0.1:1/elsewhere"_s;
    useSource(away);
    startHour();
    count(300000, 400000);
    UpdateDatabaseCounters();
    const int kept = journalLength(Spool::Path(away));
    QVERIFY(kept > 0);
    useSource(TestServer::urlOf(TestDatabase));
    startHour();
    // The new source starts its hour from zero, not from the other source's journal.
    QCOMPARE(HourActiveTicks, 0.0);
    count(1000, 1000);
    UpdateDatabaseCounters();
    QCOMPARE(TestServer::psql(TestDatabase, u"SELECT H10 FROM Activity"_s), u"1"_s);
    // The away source's journal is left exactly as it was, waiting for that source.
    QCOMPARE(journalLength(Spool::Path(away)), kept);
    QVERIFY(Spool::Path(away) != spoolOfTheServer());
}

void tst_teamDatabase::spoolIsPrivate() {
    // A zero umask removes any masking by the process, so the modes seen come only from what
    // `Spool::Make` sets.
    const Umask open(0);
    DbError error;
    QVERIFY(Spool::Make(spoolOfTheServer(), error));
    // The file is readable and writable only by its owner, and its folder is open only to its
    // owner.
    QCOMPARE(fileMode(spoolOfTheServer()), 0600);
    QCOMPARE(fileMode(QFileInfo(spoolOfTheServer()).absolutePath()), 0700);
    QCOMPARE(journalLength(), 0);
}

// The server's schema is kept beside the file's: every table, column, kind, NOT NULL and default
// of one is in the other, in the same order; text keys are citext on the server.
void tst_teamDatabase::bothSchemasHoldTheSameColumns() {
    if (!needServer())
        QSKIP("TICKWELL_TEST_PG_URL is not set: scripts/test starts the PostgreSQL server");
    // The template's SQLite schema is listed as table, column, lower-case type, not-null flag and
    // default, ordered by table and column position.
    const QString file =
        sqliteShell(templatePath(),
                    u"SELECT lower(m.name), lower(p.name), lower(p.type), p.\"notnull\", "
                    "coalesce(p.dflt_value, '') FROM sqlite_master m, pragma_table_info(m.name) p "
                    "WHERE m.type = 'table' ORDER BY lower(m.name), p.cid"_s)
            .trimmed();
    // The server's columns are listed in the same shape and order. citext is reported as text, and
    // is_nullable is turned into the same 1 or 0 flag.
    const QString server = TestServer::psql(
        TestDatabase,
        u"SELECT table_name, column_name, CASE WHEN udt_name = 'citext' THEN 'text' ELSE "
        "data_type END, CASE is_nullable WHEN 'NO' THEN 1 ELSE 0 END, coalesce(column_default, "
        "'') FROM information_schema.columns WHERE table_schema = 'public' ORDER BY table_name, "
        "ordinal_position"_s);
    // More than 100 lines guards against both listings matching only because both are empty.
    QVERIFY(file.count(u'\n') > 100);
    QCOMPARE(server, file);
    const QString keys = u"SELECT count(*) FROM information_schema.columns WHERE "
                         "table_schema = 'public' AND udt_name = 'citext'"_s;
    // Exactly 12 text key columns use citext on the server, which is what makes name lookups
    // ignore case.
    QCOMPARE(TestServer::psql(TestDatabase, keys), u"12"_s);
}

// A core application object is created without a GUI. The server process, QProcess and the
// QTRY_COMPARE waits run under it.
QTEST_GUILESS_MAIN(tst_teamDatabase)
#include "tst_teamDatabase.moc"
