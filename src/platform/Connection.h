#pragma once

#include <QString>
#include <QVariant>

// What the database engine said about a call that failed.
struct DbError {
    long number = 0;
    QString description;
};

// The error of a call made on a connection that is not open.
inline constexpr long adErrObjectClosed = 3704;

// A connection to the data file. The connection string keeps the form the program has always
// used ("Provider=...; Data Source=<path>; Jet OLEDB:Database Password = <password>"); only its
// Data Source counts, and it names an SQLite file.
//
// Opening never creates a file: it succeeds only for an existing file that really is a database
// holding tables, that this process may write, with the empty database password. Writes wait
// for another writer up to a bounded busy timeout and reach the disk before a call returns.
// Values are always bound to the statement, never pasted into its text.
class Connection {
public:
    static constexpr int adStateClosed = 0;
    static constexpr int adStateOpen = 1;

    // How long a statement waits for another program's lock before it fails; connections
    // opened afterwards wait as long as set here (an end that must not linger waits less).
    static constexpr int DefaultBusyTimeoutMs = 2000;
    static void setBusyTimeoutMs(int ms);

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

private:
    friend class Recordset;

    bool fail(const DbError& error);
    bool failClosed();
    bool checkIsDataFile(const QString& path);
    bool Select(const QString& sql, const QVariantList& values, QStringList& columns,
                QList<QVariantList>& rows);

    QString m_name; // the engine's name of this connection; empty while closed
    int m_mode = adModeUnknown;
    DbError m_error;
};

// The path named by "Data Source=" in a connection string.
QString DataSourceOf(const QString& connectionString);
