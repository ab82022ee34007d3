#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// The PostgreSQL server scripts/test starts for the run, reached as its superuser through
// TICKWELL_TEST_PG_URL. Statements go through psql, as any other client of a team database
// would send them.
class TestServer {
public:
    // Empty when no server was started (ctest run alone): the tests that need one skip.
    static QString adminUrl();
    // The URL of database on the test server as user (empty: the superuser).
    static QString urlOf(const QString& database, const QString& user = {});
    // Runs sql in database as the superuser and returns what psql printed (values separated by
    // "|", one row a line); a failure prints "ERROR:" and the message.
    static QString psql(const QString& database, const QString& sql);
    // A new empty database of the given name, with the team tables when withTables, dropped
    // first if a test before left one.
    static bool makeDatabase(const QString& database, bool withTables);
    // Stops the server at once, as a crash or a pulled cable would; start() brings it back.
    static bool stop();
    static bool start();
};

// $XDG_STATE_HOME in a folder of its own while the object lives, so that each test has its own
// spool.
class TempStateHome {
public:
    TempStateHome();
    ~TempStateHome();
    TempStateHome(const TempStateHome&) = delete;
    TempStateHome& operator=(const TempStateHome&) = delete;
    QString path() const { return m_dir.path(); }
    // The spools made in it so far.
    QStringList spools() const;

private:
    QTemporaryDir m_dir;
    QByteArray m_before;
};
