#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

class QSqlDatabase;
class QSqlError;

// What the database engine said about a call that failed.
struct DbError {
    long number = 0;
    QString description;
};

// The error of a call made on a connection that is not open.
inline constexpr long adErrObjectClosed = 3704;

// A connection to the data file. The connection string keeps the form the program has always
// used ("Provider=...; Data Source=<path>; Jet OLEDB:Database Password = <password>"); only its
// Data Source counts: it names an SQLite file, or a team database on a PostgreSQL server by a
// postgresql:// URL (see ServerDatabase.h). Nobody above this class knows which: the same
// statements, with "?" for each value, run on both.
//
// While a team database cannot be reached, a connection that may spool opens the local spool
// instead (see Spool.h), and one that loses the server half way moves there with the statements
// of its running transaction; the hours are kept and the server gets them once it answers.
//
// Opening never creates a file: it succeeds only for an existing file that really is a database
// holding tables, that this process may write, with the empty database password. Writes wait
// for another writer up to a bounded busy timeout and reach the disk before a call returns.
// Values are always bound to the statement, never pasted into its text. A data file's closed
// connection stays open for the next open of the same file, as long as the path still names that
// file and its tables are unchanged: the next save then neither opens nor checks it again.
class Connection {
public:
    static constexpr int adStateClosed = 0;
    static constexpr int adStateOpen = 1;

    // How long a statement waits for another program's lock before it fails; connections
    // opened afterwards wait as long as set here (an end that must not linger waits less).
    static constexpr int DefaultBusyTimeoutMs = 2000;
    static void setBusyTimeoutMs(int ms);

    // After a team database did not answer, connections go straight to the spool for this long
    // before they ask the server again, so that saves do not each wait for a timeout.
    static constexpr int DefaultServerRetryMs = 30000;
    static void setServerRetryMs(int ms);
    // Called when the hours start going to the spool, once until the server answers again.
    static void setServerAwayNotice(std::function<void()> notice);
    // The connect modes: opened for reading only, a connection never writes and never takes a
    // write lock, so a reader cannot hold up the program that writes the file; it needs no
    // permission to write the file or its folder. Set before Open.
    static constexpr int adModeUnknown = 0;
    static constexpr int adModeRead = 1;
    void setMode(int mode) { m_mode = mode; }

    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool Open(const QString& connectionString, const QString& userId, const QString& password,
              long options);
    void Close();
    int State() const;

    // Runs one statement with its values bound in order; rowsAffected receives how many rows
    // it changed.
    bool Execute(const QString& sql, const QVariantList& values = {},
                 qint64* rowsAffected = nullptr);

    // A transaction takes the write lock at once, so that its statements never wait half way.
    bool BeginTrans();
    bool CommitTrans();
    bool RollbackTrans();

    DbError Error() const { return m_error; }

    // A source being checked must answer itself: with false, a team database that cannot be
    // reached fails to open instead of opening the spool.
    void SetSpoolAllowed(bool allowed) { m_spoolAllowed = allowed; }
    // Whether the statements go to the spool rather than the team database.
    bool Spooling() const { return m_engine == Engine::Spool; }

    // Creates the tables of a team database that are missing, leaving those there as they are.
    bool CreateMissingTables(const QString& connectionString);

private:
    friend class Recordset;

    enum class Engine { File, Server, Spool };
    struct Ran {
        QString sql;
        QVariantList values;
    };

    bool openFile(const QString& path);
    bool openServer(const QString& url, bool checkTables);
    bool openSpool();
    bool checkServerTables(const QString& url);
    bool replaySpool();
    bool moveToSpool(const QString& url);
    bool run(const QString& sql, const QVariantList& values, qint64* rowsAffected,
             QStringList* columns, QList<QVariantList>* rows);
    bool runHere(const QString& sql, const QVariantList& values, qint64* rowsAffected,
                 QStringList* columns, QList<QVariantList>* rows);
    bool transactionStep(bool (QSqlDatabase::*onServer)(), const QString& onFile,
                         bool inTransactionAfter);
    bool spoolChange(const QString& sql, const QVariantList& values, qint64* rowsAffected);
    void mirror(const QList<Ran>& committed);

    bool fail(const DbError& error);
    bool fail(const QSqlError& error);
    bool failClosed();
    bool checkIsDataFile(const QString& path);
    bool Select(const QString& sql, const QVariantList& values, QStringList& columns,
                QList<QVariantList>& rows);

    QString m_name;          // the engine's name of this connection; empty while closed
    QString m_filePath;      // the data file a connection that may write is open on
    qint64 m_fileSchema = 0; // the engine's count of its schema changes when it was checked
    int m_mode = adModeUnknown;
    DbError m_error;
    Engine m_engine = Engine::File;
    QString m_source;
    bool m_spoolAllowed = true;
    bool m_inTransaction = false;
    bool m_opening = false;   // the server is being checked: a failure there is the open's own
    QString m_lastState;      // the server's SQLSTATE of the last failure
    QList<Ran> m_transaction; // the changes made on the server in the running transaction
};

// The path named by "Data Source=" in a connection string.
QString DataSourceOf(const QString& connectionString);
