#include "Connection.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrl>

#include <atomic>
#include <optional>
#include <unistd.h>

namespace {

int busyTimeoutMs = Connection::DefaultBusyTimeoutMs;

const QString DataSourceKey = QStringLiteral("Data Source=");
const QString PasswordKey = QStringLiteral("; Jet OLEDB:Database Password =");

// SQLite's own numbers, for the failures found before the engine says anything.
constexpr long SqliteNotADatabase = 26;
constexpr long SqliteReadOnly = 8;
constexpr long SqliteCantOpen = 14;

// Activity, RunningTime, EventLog and the two stopwatch tables.
constexpr int DataFileTables = 5;

QString nextConnectionName() {
    static std::atomic<int> count{0};
    return QStringLiteral("tickwell-data-%1").arg(++count);
}

QString passwordOf(const QString& connectionString) {
    const qsizetype at = connectionString.lastIndexOf(PasswordKey);
    return at < 0 ? QString() : connectionString.mid(at + PasswordKey.size()).trimmed();
}

// "mode=rw" opens an existing file for writing and never creates one, so a data file deleted
// while the program runs is reported rather than silently replaced by an empty one.
QString openUri(const QString& path, bool readOnly) {
    QUrl uri = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    uri.setQuery(readOnly ? QStringLiteral("mode=ro") : QStringLiteral("mode=rw"));
    return QString::fromUtf8(uri.toEncoded());
}

bool mayWrite(const QString& path) {
    return ::access(QFile::encodeName(path).constData(), W_OK) == 0;
}

DbError engineError(const QSqlError& error) {
    return {error.nativeErrorCode().toLong(), error.text()};
}

DbError fileError(const QString& path, const QSqlError& error) {
    return {error.nativeErrorCode().toLong(),
            QStringLiteral("The data file %1 could not be opened: %2")
                .arg(path, error.databaseText().isEmpty() ? error.text() : error.databaseText())};
}

// Prepares the statement, binds the values in order and runs it.
std::optional<DbError> run(QSqlQuery& query, const QString& sql, const QVariantList& values) {
    if (!query.prepare(sql))
        return engineError(query.lastError());
    for (const QVariant& value : values)
        query.addBindValue(value);
    if (!query.exec())
        return engineError(query.lastError());
    return std::nullopt;
}

} // namespace

QString DataSourceOf(const QString& connectionString) {
    const qsizetype start = connectionString.indexOf(DataSourceKey);
    if (start < 0)
        return {};
    const qsizetype from = start + DataSourceKey.size();
    const qsizetype end = connectionString.lastIndexOf(PasswordKey);
    return connectionString.mid(from, end < from ? -1 : end - from);
}

Connection::Connection() = default;

Connection::~Connection() {
    Close();
}

bool Connection::fail(const DbError& error) {
    m_error = error;
    return false;
}

bool Connection::failClosed() {
    return fail(
        {adErrObjectClosed, QStringLiteral("Operation is not allowed when the object is closed.")});
}

void Connection::setBusyTimeoutMs(int ms) {
    busyTimeoutMs = ms;
}

bool Connection::Open(const QString& connectionString, const QString& /*userId*/,
                      const QString& /*password*/, long /*options*/) {
    Close();
    const QString path = DataSourceOf(connectionString);
    if (path.isEmpty())
        return fail({SqliteCantOpen, QStringLiteral("No data file is named")});
    if (!passwordOf(connectionString).isEmpty())
        return fail(
            {SqliteCantOpen,
             QStringLiteral("The data file %1 has a password and cannot be opened").arg(path)});
    m_name = nextConnectionName();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    db.setDatabaseName(openUri(path, m_mode == adModeRead));
    db.setConnectOptions(
        QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMs));
    const bool opened = db.open() || fail(fileError(path, db.lastError()));
    db = QSqlDatabase();
    if (!opened || !checkIsDataFile(path)) {
        Close();
        return false;
    }
    m_error = {};
    return true;
}

// The engine opens any file; only reading it shows whether it is a database at all, and one
// that lacks the program's tables (an empty file, which is what a failed copy leaves, or
// another program's database) would otherwise fail at every save.
bool Connection::checkIsDataFile(const QString& path) {
    QSqlQuery query(QSqlDatabase::database(m_name, false));
    if (!query.exec(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND "
                                   "lower(name) IN ('activity', 'runningtime', 'eventlog', "
                                   "'stopwatchactivity', 'stopwatchrunningtime')")) ||
        !query.next())
        return fail(fileError(path, query.lastError()));
    if (query.value(0).toInt() < DataFileTables)
        return fail({SqliteNotADatabase,
                     QStringLiteral("The file %1 is not a Tickwell data file: it lacks the "
                                    "program's tables")
                         .arg(path)});
    // A reader's statements are refused any write, whatever their text.
    if (m_mode == adModeRead)
        return query.exec(QStringLiteral("PRAGMA query_only = ON")) ||
               fail(engineError(query.lastError()));
    // Writing needs the folder too: the engine keeps its journal beside the file.
    if (!mayWrite(path) || !mayWrite(QFileInfo(path).absolutePath()))
        return fail({SqliteReadOnly,
                     QStringLiteral("The data file %1 or its folder cannot be written").arg(path)});
    // Every committed write is on the disk before the call returns.
    if (!query.exec(QStringLiteral("PRAGMA synchronous = FULL")))
        return fail(engineError(query.lastError()));
    return true;
}

void Connection::Close() {
    if (m_name.isEmpty())
        return;
    QSqlDatabase::database(m_name, false).close();
    QSqlDatabase::removeDatabase(m_name);
    m_name.clear();
}

int Connection::State() const {
    return m_name.isEmpty() ? adStateClosed : adStateOpen;
}

bool Connection::Execute(const QString& sql, const QVariantList& values, qint64* rowsAffected) {
    if (State() != adStateOpen)
        return failClosed();
    QSqlQuery query(QSqlDatabase::database(m_name, false));
    if (const std::optional<DbError> error = run(query, sql, values))
        return fail(*error);
    if (rowsAffected)
        *rowsAffected = query.numRowsAffected();
    return true;
}

bool Connection::Select(const QString& sql, const QVariantList& values, QStringList& columns,
                        QList<QVariantList>& rows) {
    if (State() != adStateOpen)
        return failClosed();
    QSqlQuery query(QSqlDatabase::database(m_name, false));
    query.setForwardOnly(true);
    if (const std::optional<DbError> error = run(query, sql, values))
        return fail(*error);
    const QSqlRecord record = query.record();
    columns.clear();
    for (int i = 0; i < record.count(); ++i)
        columns << record.fieldName(i);
    rows.clear();
    while (query.next()) {
        QVariantList row;
        for (int i = 0; i < record.count(); ++i)
            row << query.value(i);
        rows << row;
    }
    // A row that cannot be read (a damaged page) ends the loop like the last row would.
    if (query.lastError().isValid())
        return fail(engineError(query.lastError()));
    return true;
}

bool Connection::BeginTrans() {
    return Execute(QStringLiteral("BEGIN IMMEDIATE"));
}

bool Connection::CommitTrans() {
    return Execute(QStringLiteral("COMMIT"));
}

bool Connection::RollbackTrans() {
    return Execute(QStringLiteral("ROLLBACK"));
}
