#include "Connection.h"

#include "Recordset.h"
#include "ServerDatabase.h"
#include "Spool.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrl>

#include <atomic>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

int busyTimeoutMs = Connection::DefaultBusyTimeoutMs;
int serverRetryMs = Connection::DefaultServerRetryMs;
std::function<void()> serverAwayNotice;

// When the team database may be asked again, on the monotonic clock; and whether the user has
// been told that the hours go to the spool.
QElapsedTimer serverClock;
qint64 serverRetryAt = 0;
bool awayTold = false;

bool serverRetryDue() {
    return !serverClock.isValid() || serverClock.elapsed() >= serverRetryAt;
}

// Tells the user once that the hours go to the spool. Before anyone can be told (start-up,
// before the tray icon), nothing counts as told.
void tellServerAway() {
    if (awayTold || !serverAwayNotice)
        return;
    awayTold = true;
    serverAwayNotice();
}

void noteServerAway(bool spooling) {
    if (!serverClock.isValid())
        serverClock.start();
    serverRetryAt = serverClock.elapsed() + serverRetryMs;
    if (spooling)
        tellServerAway();
}

void noteServerAnswered() {
    serverRetryAt = 0;
    awayTold = false;
}

const QString DataSourceKey = QStringLiteral("Data Source=");
const QString PasswordKey = QStringLiteral("; Jet OLEDB:Database Password =");

// The numbers of the failures found before the engine says anything: SQLite's own, and for a
// team database libpq's "could not connect".
constexpr long SqliteNotADatabase = 26;
constexpr long SqliteReadOnly = 8;
constexpr long SqliteCantOpen = 14;
constexpr long ServerCantConnect = 8001;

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

// Which file is open at a path: while a connection holds it, no other file gets its number.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

std::optional<FileIdentity> identityOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return FileIdentity{st.st_dev, st.st_ino};
}

// A data file's statements prepared for its connection, by their text: a save runs the same
// few statements every time, and preparing one parses its text again.
QHash<QString, QHash<QString, QSqlQuery>>& preparedStatements() {
    static QHash<QString, QHash<QString, QSqlQuery>> statements;
    return statements;
}

// The statement prepared for this connection, prepared now if it is the first of its text.
// A connection keeps a few dozen: should a caller ever put its values into the text itself,
// the kept statements are let go rather than left to grow all day.
QSqlQuery* preparedStatement(const QString& name, const QString& sql) {
    constexpr qsizetype KeptStatementsLimit = 128;
    QHash<QString, QSqlQuery>& statements = preparedStatements()[name];
    const auto found = statements.find(sql);
    if (found != statements.end())
        return &*found;
    QSqlQuery query(QSqlDatabase::database(name, false));
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        return nullptr;
    if (statements.size() >= KeptStatementsLimit)
        statements.clear();
    return &*statements.insert(sql, query);
}

// The engine's count of changes to the file's tables, read from the file's header. Asked at
// every save, of a statement kept prepared.
std::optional<qint64> schemaVersion(const QString& name) {
    QSqlQuery* query = preparedStatement(name, QStringLiteral("PRAGMA schema_version"));
    if (!query)
        return std::nullopt;
    std::optional<qint64> version;
    if (query->exec() && query->next())
        version = query->value(0).toLongLong();
    // Reset at once, so that the file is left unlocked.
    query->finish();
    return version;
}

// One idle connection to a data file, kept between saves as the engine's session pooling keeps
// one: opening the file reads and checks its whole schema again, which costs the program more
// than the save itself. It is taken again only for the same path and busy timeout, while the
// path still names the same file and its tables are as they were when checked; the engine sees
// any other program's writes by itself.
struct PooledFile {
    QString name;
    QString path;
    int busyTimeoutMs = 0;
    FileIdentity identity;
    qint64 schema = 0;
};
std::optional<PooledFile> pooledFile;

void closeDatabase(const QString& name) {
    preparedStatements().remove(name);
    QSqlDatabase::database(name, false).close();
    QSqlDatabase::removeDatabase(name);
}

void closePooledFile() {
    if (!pooledFile)
        return;
    closeDatabase(pooledFile->name);
    pooledFile.reset();
}

// The kept connection when it is one for this file as it was checked; any other is closed.
std::optional<PooledFile> takePooledFile(const QString& path) {
    if (!pooledFile)
        return std::nullopt;
    const bool same = pooledFile->path == path && pooledFile->busyTimeoutMs == busyTimeoutMs &&
                      identityOf(path) == pooledFile->identity &&
                      schemaVersion(pooledFile->name) == pooledFile->schema;
    if (!same) {
        closePooledFile();
        return std::nullopt;
    }
    return std::exchange(pooledFile, std::nullopt);
}

// Keeps the connection for the next open of the file; the one kept before is closed.
void poolFile(const QString& name, const QString& path, qint64 schema) {
    static const bool closedAtExit = [] {
        qAddPostRoutine(closePooledFile);
        return true;
    }();
    Q_UNUSED(closedAtExit);
    closePooledFile();
    if (const std::optional<FileIdentity> identity = identityOf(path))
        pooledFile = PooledFile{name, path, busyTimeoutMs, *identity, schema};
    else
        closeDatabase(name);
}

DbError engineError(const QSqlError& error) {
    return {error.nativeErrorCode().toLong(), error.text()};
}

DbError fileError(const QString& path, const QSqlError& error) {
    return {error.nativeErrorCode().toLong(),
            QStringLiteral("The data file %1 could not be opened: %2")
                .arg(path, error.databaseText().isEmpty() ? error.text() : error.databaseText())};
}

DbError serverError(const QString& url, const QSqlError& error) {
    return {ServerCantConnect,
            QStringLiteral("The team database %1 could not be opened: %2")
                .arg(url, error.databaseText().isEmpty() ? error.text() : error.databaseText())};
}

DbError serverAwayError(const QString& url) {
    return {ServerCantConnect,
            QStringLiteral("The team database %1 cannot be reached: no server answers there, "
                           "or it does not take connections now")
                .arg(url)};
}

// Prepares the statement, binds the values in order and runs it. A statement without values
// runs as it is: the server cannot prepare BEGIN or SET.
bool prepareAndRun(QSqlQuery& query, const QString& sql, const QVariantList& values) {
    if (values.isEmpty())
        return query.exec(sql);
    if (!query.prepare(sql))
        return false;
    for (const QVariant& value : values)
        query.addBindValue(value);
    return query.exec();
}

// What a statement that ran gives back: the rows it changed, or its columns and rows.
bool readResult(QSqlQuery& query, qint64* rowsAffected, QStringList* columns,
                QList<QVariantList>* rows) {
    if (rowsAffected)
        *rowsAffected = query.numRowsAffected();
    if (!columns)
        return true;
    const QSqlRecord record = query.record();
    columns->clear();
    for (int i = 0; i < record.count(); ++i)
        *columns << record.fieldName(i);
    rows->clear();
    while (query.next()) {
        QVariantList row;
        for (int i = 0; i < record.count(); ++i)
            row << query.value(i);
        *rows << row;
    }
    // A row that cannot be read (a damaged page) ends the loop like the last row would.
    return !query.lastError().isValid();
}

bool runPrepared(QSqlQuery& query, const QVariantList& values) {
    for (qsizetype i = 0; i < values.size(); ++i)
        query.bindValue(static_cast<int>(i), values.at(i));
    return query.exec();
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

bool Connection::fail(const QSqlError& error) {
    m_lastState = error.nativeErrorCode();
    return fail(engineError(error));
}

bool Connection::failClosed() {
    return fail(
        {adErrObjectClosed, QStringLiteral("Operation is not allowed when the object is closed.")});
}

void Connection::setBusyTimeoutMs(int ms) {
    busyTimeoutMs = ms;
}

void Connection::setServerRetryMs(int ms) {
    serverRetryMs = ms;
    serverRetryAt = 0;
}

void Connection::setServerAwayNotice(std::function<void()> notice) {
    serverAwayNotice = std::move(notice);
    awayTold = false;
}

bool Connection::Open(const QString& connectionString, const QString& /*userId*/,
                      const QString& /*password*/, long /*options*/) {
    Close();
    const QString path = DataSourceOf(connectionString);
    if (!passwordOf(connectionString).isEmpty())
        return fail(
            {SqliteCantOpen,
             QStringLiteral("The data file %1 has a password and cannot be opened").arg(path)});
    if (IsServerUrl(path)) {
        // A reader neither keeps hours nor sends them: the spool is the writer's.
        if (m_mode == adModeRead)
            m_spoolAllowed = false;
        return openServer(path, true);
    }
    return openFile(path);
}

bool Connection::openFile(const QString& path) {
    if (path.isEmpty())
        return fail({SqliteCantOpen, QStringLiteral("No data file is named")});
    const std::optional<PooledFile> kept =
        m_mode != adModeRead && mayWrite(path) && mayWrite(QFileInfo(path).absolutePath())
            ? takePooledFile(path)
            : std::nullopt;
    if (kept) {
        m_name = kept->name;
        m_filePath = path;
        m_fileSchema = kept->schema;
        m_engine = Engine::File;
        m_error = {};
        return true;
    }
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
    if (m_mode != adModeRead) {
        const std::optional<qint64> schema = schemaVersion(m_name);
        m_filePath = schema ? path : QString();
        m_fileSchema = schema.value_or(0);
    }
    m_engine = Engine::File;
    m_error = {};
    return true;
}

bool Connection::openServer(const QString& url, bool checkTables) {
    QString problem;
    const std::optional<ServerAddress> address = ParseServerUrl(url, problem);
    if (!address)
        return fail({ServerCantConnect, problem});
    m_source = url;
    m_lastState.clear();
    if (m_spoolAllowed && !serverRetryDue()) {
        tellServerAway();
        return openSpool();
    }
    m_name = nextConnectionName();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
    const ServerOpen opened = OpenServerDatabase(db, *address, busyTimeoutMs);
    const QSqlError openError = db.lastError();
    db = QSqlDatabase();
    if (opened != ServerOpen::Opened) {
        Close();
        if (opened == ServerOpen::Refused)
            return fail(serverError(url, openError));
        noteServerAway(m_spoolAllowed);
        return m_spoolAllowed ? openSpool() : fail(serverAwayError(url));
    }
    m_engine = Engine::Server;
    m_opening = true;
    const bool ready =
        !checkTables ||
        (checkServerTables(url) &&
         (m_mode == adModeRead ? Execute(QStringLiteral("SET default_transaction_read_only = on"))
                               : replaySpool()));
    m_opening = false;
    if (!ready) {
        // The server went away while it was being read: the spool takes the hours.
        const bool away = ServerAway(QSqlDatabase::database(m_name, false), m_lastState);
        Close();
        if (!away || !m_spoolAllowed)
            return false;
        noteServerAway(true);
        return openSpool();
    }
    noteServerAnswered();
    m_error = {};
    return true;
}

bool Connection::openSpool() {
    DbError error;
    if (!Spool::Make(Spool::Path(m_source), error))
        return fail(error);
    if (!openFile(Spool::Path(m_source)))
        return false;
    m_engine = Engine::Spool;
    return true;
}

// Like a file, a database that lacks the program's tables would fail at every save; the table
// names are compared in lower case, as the server keeps unquoted names.
bool Connection::checkServerTables(const QString& url) {
    Recordset rs;
    if (!rs.Open(QStringLiteral("SELECT count(*) AS Found FROM information_schema.tables WHERE "
                                "table_schema = ANY (current_schemas(false)) AND "
                                "lower(table_name) IN ('activity', 'runningtime', 'eventlog', "
                                "'stopwatchactivity', 'stopwatchrunningtime')"),
                 *this))
        return fail(rs.Error());
    if (rs.Fields(QStringLiteral("Found")).toInt() < DataFileTables)
        return fail({SqliteNotADatabase,
                     QStringLiteral("The database %1 is not a Tickwell team database: it lacks "
                                    "the program's tables")
                         .arg(url)});
    return true;
}

// The hours kept while the server was away go to it before anything else, in their order and
// in one transaction, and leave the spool only once the server has them.
bool Connection::replaySpool() {
    if (!QFile::exists(Spool::Path(m_source)))
        return true;
    Connection spool;
    QList<Spool::Statement> pending;
    if (!spool.openFile(Spool::Path(m_source)) || !Spool::Pending(spool, pending))
        return fail(spool.Error());
    if (pending.isEmpty())
        return true;
    if (!BeginTrans())
        return false;
    for (const Spool::Statement& statement : pending) {
        if (!Execute(Spool::ReplayForm(statement.sql), statement.values)) {
            if (m_engine == Engine::Server)
                RollbackTrans();
            return false;
        }
    }
    // The spool's rows already hold what its journal made: nothing to copy back to them.
    m_transaction.clear();
    if (!CommitTrans())
        return false;
    return Spool::Forget(spool, pending.last().seq) || fail(spool.Error());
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
        return fail(query.lastError());
    return true;
}

void Connection::Close() {
    // Only a file's connection between transactions is kept: one standing in for a team
    // database ends with it, and an open transaction ends with its connection.
    const bool keep =
        !m_name.isEmpty() && !m_filePath.isEmpty() && m_engine == Engine::File && !m_inTransaction;
    m_inTransaction = false;
    m_transaction.clear();
    m_engine = Engine::File;
    if (m_name.isEmpty())
        return;
    if (keep)
        poolFile(m_name, m_filePath, m_fileSchema);
    else
        closeDatabase(m_name);
    m_name.clear();
    m_filePath.clear();
}

bool Connection::CreateMissingTables(const QString& connectionString) {
    Close();
    const QString url = DataSourceOf(connectionString);
    if (!IsServerUrl(url))
        return fail({ServerCantConnect, QStringLiteral("%1 is not a team database URL").arg(url)});
    const bool spoolAllowed = m_spoolAllowed;
    m_spoolAllowed = false;
    const bool opened = openServer(url, false);
    m_spoolAllowed = spoolAllowed;
    if (!opened)
        return false;
    bool created = BeginTrans();
    for (const QString& statement :
         SchemaStatements(QStringLiteral(":/schema/schema-postgresql.sql")))
        created = created && Execute(statement);
    created = created && CommitTrans();
    if (!created)
        RollbackTrans();
    const DbError error = m_error;
    Close();
    m_error = created ? DbError{} : error;
    return created;
}

int Connection::State() const {
    return m_name.isEmpty() ? adStateClosed : adStateOpen;
}

bool Connection::Execute(const QString& sql, const QVariantList& values, qint64* rowsAffected) {
    if (m_engine == Engine::Spool && Spool::Changes(sql))
        return spoolChange(sql, values, rowsAffected);
    return run(sql, values, rowsAffected, nullptr, nullptr);
}

bool Connection::Select(const QString& sql, const QVariantList& values, QStringList& columns,
                        QList<QVariantList>& rows) {
    return run(sql, values, nullptr, &columns, &rows);
}

// On the server, a call that fails because the server went away runs again on the spool.
bool Connection::run(const QString& sql, const QVariantList& values, qint64* rowsAffected,
                     QStringList* columns, QList<QVariantList>* rows) {
    if (runHere(sql, values, rowsAffected, columns, rows)) {
        if (m_engine == Engine::Server && Spool::Changes(sql)) {
            if (m_inTransaction)
                m_transaction.append({sql, values});
            else
                mirror({{sql, values}});
        }
        return true;
    }
    if (!moveToSpool(m_source))
        return false;
    return columns ? run(sql, values, rowsAffected, columns, rows)
                   : Execute(sql, values, rowsAffected);
}

bool Connection::runHere(const QString& sql, const QVariantList& values, qint64* rowsAffected,
                         QStringList* columns, QList<QVariantList>* rows) {
    if (State() != adStateOpen)
        return failClosed();
    // Statements are kept prepared only with a data file's connection that is itself kept.
    if (m_engine == Engine::File && !m_filePath.isEmpty()) {
        if (QSqlQuery* prepared = preparedStatement(m_name, sql)) {
            const bool ran = runPrepared(*prepared, values) &&
                             readResult(*prepared, rowsAffected, columns, rows);
            const QSqlError error = prepared->lastError();
            // Reset at once, so that the file is left unlocked between saves.
            prepared->finish();
            if (!ran)
                preparedStatements()[m_name].remove(sql);
            return ran || fail(error);
        }
    }
    QSqlQuery query(QSqlDatabase::database(m_name, false));
    query.setForwardOnly(true);
    if (!prepareAndRun(query, sql, values) || !readResult(query, rowsAffected, columns, rows))
        return fail(query.lastError());
    return true;
}

// A change on the spool goes into its journal in the same transaction, so that the journal
// always holds exactly what the spool's rows show.
bool Connection::spoolChange(const QString& sql, const QVariantList& values, qint64* rowsAffected) {
    const bool ownTransaction = !m_inTransaction;
    if (ownTransaction && !BeginTrans())
        return false;
    const bool changed =
        runHere(sql, values, rowsAffected, nullptr, nullptr) &&
        runHere(Spool::RecordSql(), Spool::RecordValues(sql, values), nullptr, nullptr, nullptr);
    if (!ownTransaction)
        return changed;
    if (changed && CommitTrans())
        return true;
    const DbError error = m_error;
    RollbackTrans();
    return fail(error);
}

// The server's transaction is gone with the server; the changes it had made so far run again
// in a transaction of the spool, and the call that failed goes on from there.
bool Connection::moveToSpool(const QString& url) {
    if (m_engine != Engine::Server || m_opening || !m_spoolAllowed ||
        !ServerAway(QSqlDatabase::database(m_name, false), m_lastState))
        return false;
    const bool inTransaction = m_inTransaction;
    const QList<Ran> made = m_transaction;
    Close();
    noteServerAway(true);
    m_source = url;
    if (!openSpool())
        return false;
    if (!inTransaction)
        return true;
    if (!BeginTrans())
        return false;
    for (const Ran& change : made) {
        if (!Execute(change.sql, change.values))
            return false;
    }
    return true;
}

// On the server through the driver, which knows the server's own words; on a file with the
// statement that takes the write lock at once. A server that went away hands the transaction to
// the spool.
bool Connection::transactionStep(bool (QSqlDatabase::*onServer)(), const QString& onFile,
                                 bool inTransactionAfter) {
    if (m_engine == Engine::Server) {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (!(db.*onServer)()) {
            fail(db.lastError());
            return moveToSpool(m_source) && transactionStep(onServer, onFile, inTransactionAfter);
        }
        m_transaction.clear();
    } else if (!runHere(onFile, {}, nullptr, nullptr, nullptr)) {
        return false;
    }
    m_inTransaction = inTransactionAfter;
    return true;
}

bool Connection::BeginTrans() {
    return transactionStep(&QSqlDatabase::transaction, QStringLiteral("BEGIN IMMEDIATE"), true);
}

bool Connection::CommitTrans() {
    const QList<Ran> committed = m_engine == Engine::Server ? m_transaction : QList<Ran>();
    if (!transactionStep(&QSqlDatabase::commit, QStringLiteral("COMMIT"), false))
        return false;
    if (m_engine == Engine::Server)
        mirror(committed);
    return true;
}

// The spool's copy of the hour rows follows what the server has committed. It is kept as well
// as can be: the server holds the hours whatever happens here, and a copy a kill left one save
// behind costs at most that save's seconds should the program start again while the server is
// away.
void Connection::mirror(const QList<Ran>& committed) {
    if (!m_spoolAllowed || m_mode == adModeRead || committed.isEmpty())
        return;
    DbError error;
    Connection spool;
    if (!Spool::Make(Spool::Path(m_source), error) || !spool.openFile(Spool::Path(m_source)) ||
        !spool.BeginTrans())
        return;
    bool done = true;
    for (const Ran& change : committed)
        done = done && Spool::Mirror(spool, change.sql, change.values);
    if (!(done && Spool::PruneMirror(spool) && spool.CommitTrans()))
        spool.RollbackTrans();
}

bool Connection::RollbackTrans() {
    const bool inTransaction = m_inTransaction;
    m_inTransaction = false;
    m_transaction.clear();
    if (m_engine == Engine::Server)
        return QSqlDatabase::database(m_name, false).rollback() || !inTransaction;
    return runHere(QStringLiteral("ROLLBACK"), {}, nullptr, nullptr, nullptr);
}
