/*
 * Keeps a local SQLite spool for a team database: one file per data source, holding the data
 * file's tables plus a journal of statements waiting to be replayed. Make builds the file beside
 * its final path and renames it in, so it appears only when complete. A statement is recorded with
 * RecordSql and RecordValues, its arguments stored as JSON. Pending reads the journal in Seq
 * order, and Forget then drops everything up to the last Seq the caller handled. Mirror copies
 * hour-table writes onto another connection, and PruneMirror keeps only that mirror's two latest
 * days.
 */
#include "Spool.h"

#include "AtomicFile.h"
#include "Recordset.h"
#include "ServerDatabase.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <cmath>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

namespace {

const QString JournalTable = QStringLiteral("SpooledStatements");

const QStringList HourTables{QStringLiteral("Activity"), QStringLiteral("RunningTime"),
                             QStringLiteral("StopwatchActivity"),
                             QStringLiteral("StopwatchRunningTime")};

// The row an hour table's statement makes or changes, as the program writes them: an insert of
// the key's columns, or an update of one hour column where each key column equals its value.
struct HourRowKey {
    QString table;
    QStringList columns;
    QVariantList values;
    bool insert = false;
};

// Parses only the two shapes the program writes. For "UPDATE Activity SET Minutes = ? WHERE
// ActiveDay = ? AND Hour = ?" with values [5, d, 9], it gives columns [ActiveDay, Hour] and values
// [d, 9]. It returns nothing for other tables, for any condition that is not "column = ?", or when
// the counts differ.
std::optional<HourRowKey> hourRowKey(const QString& sql, const QVariantList& values) {
    static const QRegularExpression insert(
        QStringLiteral(R"(^\s*INSERT\s+INTO\s+(\w+)\s*\(([\w\s,]+)\)\s*VALUES)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression update(
        QStringLiteral(R"(^\s*UPDATE\s+(\w+)\s+SET\s+\w+\s*=\s*\?\s+WHERE\s+(.+)$)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression keyEquals(QStringLiteral(R"(^\s*(\w+)\s*=\s*\?\s*$)"));
    HourRowKey key;
    QRegularExpressionMatch match = insert.match(sql);
    key.insert = match.hasMatch();
    if (key.insert) {
        for (const QString& column : match.captured(2).split(u','))
            key.columns << column.trimmed();
        key.values = values;
    } else {
        match = update.match(sql);
        if (!match.hasMatch())
            return std::nullopt;
        const QStringList conditions = match.captured(2).split(QRegularExpression(
            QStringLiteral(R"(\s+AND\s+)"), QRegularExpression::CaseInsensitiveOption));
        for (const QString& condition : conditions) {
            const QRegularExpressionMatch column = keyEquals.match(condition);
            if (!column.hasMatch())
                return std::nullopt;
            key.columns << column.captured(1);
        }
        // The first value belongs to the SET column; the rest line up with the WHERE conditions in
        // order.
        key.values = values.mid(1);
    }
    key.table = match.captured(1);
    if (!HourTables.contains(key.table, Qt::CaseInsensitive) ||
        key.columns.size() != key.values.size())
        return std::nullopt;
    return key;
}

// SQLite's number for a file that cannot be made.
constexpr long SqliteCantOpen = 14;

DbError spoolError(const QString& path, const QString& what) {
    return {
        SqliteCantOpen,
        QStringLiteral("The spool %1 for the team database could not be made: %2").arg(path, what)};
}

// An empty file of the owner's alone, which SQLite then fills; its journal files take its mode.
bool makePrivateFile(const QString& path) {
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_CREAT | O_TRUNC | O_WRONLY, PrivateFileMode);
    return fd >= 0 && ::close(fd) == 0;
}

// The data file's tables and the journal, in one transaction.
bool fillSpool(const QString& path, QString& problem) {
    const QString name = QStringLiteral("tickwell-spool-make");
    bool made = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        QStringList statements = SchemaStatements(QStringLiteral(":/schema/schema.sql"));
        statements << QStringLiteral("CREATE TABLE %1 (Seq INTEGER PRIMARY KEY AUTOINCREMENT, "
                                     "Statement TEXT NOT NULL, Arguments TEXT NOT NULL)")
                          .arg(JournalTable);
        // Each step runs only if all earlier ones succeeded, so the first failure stops the rest
        // and the transaction is never committed.
        made = db.open() && db.transaction();
        QSqlQuery query(db);
        for (const QString& statement : statements)
            made = made && query.exec(statement);
        made = made && db.commit();
        if (!made)
            problem =
                query.lastError().isValid() ? query.lastError().text() : db.lastError().text();
        // The query and the handle must be released before removeDatabase drops the named
        // connection.
        query = QSqlQuery();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return made;
}

} // namespace

QString Spool::Path(const QString& source) {
    // Relative values are invalid by the XDG rules and must be ignored.
    QString stateHome = qEnvironmentVariable("XDG_STATE_HOME");
    if (stateHome.isEmpty() || QDir::isRelativePath(stateHome))
        stateHome = QDir::homePath() + QStringLiteral("/.local/state");
    // A database name may hold any character; the name's digest is safe in a file name.
    const QByteArray digest =
        QCryptographicHash::hash(source.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return stateHome + QStringLiteral("/tickwell/spool-%1.twd").arg(QString::fromLatin1(digest));
}

bool Spool::Make(const QString& path, DbError& error) {
    // An existing file counts as a finished spool, because only the rename below puts one at this
    // path.
    if (QFile::exists(path))
        return true;
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder) ||
        !QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
        error = spoolError(path, QStringLiteral("its folder could not be made"));
        return false;
    }
    // Made beside it first, so that a kill half way never leaves a spool without its tables.
    const QString building = path + QStringLiteral(".new");
    QString problem;
    if (!makePrivateFile(building) || !fillSpool(building, problem) ||
        ::rename(QFile::encodeName(building).constData(), QFile::encodeName(path).constData()) !=
            0) {
        QFile::remove(building);
        // The problem text is empty when the file could not be made or renamed; the system's error
        // text is reported instead.
        error =
            spoolError(path, problem.isEmpty() ? QString::fromLocal8Bit(strerror(errno)) : problem);
        return false;
    }
    return true;
}

QString Spool::RecordSql() {
    return QStringLiteral("INSERT INTO %1 (Statement, Arguments) VALUES (?, ?)").arg(JournalTable);
}

// These two values fill the two marks of RecordSql, in the same order.
QVariantList Spool::RecordValues(const QString& sql, const QVariantList& values) {
    return {sql, EncodeValues(values)};
}

// When the read fails this returns false and leaves statements as they were; otherwise it replaces
// them with the journal, oldest first.
bool Spool::Pending(Connection& cn, QList<Statement>& statements) {
    Recordset rs;
    if (!rs.Open(QStringLiteral("SELECT Seq, Statement, Arguments FROM %1 ORDER BY Seq")
                     .arg(JournalTable),
                 cn))
        return false;
    statements.clear();
    for (; !rs.IsEOF(); rs.MoveNext()) {
        statements.append({rs.Fields(QStringLiteral("Seq")).toLongLong(),
                           rs.Fields(QStringLiteral("Statement")).toString(),
                           DecodeValues(rs.Fields(QStringLiteral("Arguments")).toString())});
    }
    return true;
}

// Rows up to and including lastSeq go, so a statement recorded after the caller's read survives.
bool Spool::Forget(Connection& cn, qint64 lastSeq) {
    return cn.Execute(QStringLiteral("DELETE FROM %1 WHERE Seq <= ?").arg(JournalTable), {lastSeq});
}

// A statement that is not an hour-table write of a known shape is skipped, and this still reports
// success.
bool Spool::Mirror(Connection& cn, const QString& sql, const QVariantList& values) {
    const std::optional<HourRowKey> key = hourRowKey(sql, values);
    if (!key)
        return true;
    QStringList marks;
    marks.fill(QStringLiteral("?"), key->columns.size());
    // The key row is made first, so a later UPDATE always has a row to change; for an INSERT this
    // is the statement itself, with an existing row left alone.
    const bool rowThere = cn.Execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) ON CONFLICT "
                                                    "DO NOTHING")
                                         .arg(key->table, key->columns.join(QStringLiteral(", ")),
                                              marks.join(QStringLiteral(", "))),
                                     key->values);
    return rowThere && (key->insert || cn.Execute(sql, values));
}

bool Spool::PruneMirror(Connection& cn) {
    bool done = true;
    // Keeps the latest day and the day before: with max(ActiveDay) 100, rows of 99 and 100 stay.
    // The loop stops at the first table that fails.
    for (const QString& table : HourTables)
        done = done &&
               cn.Execute(QStringLiteral("DELETE FROM %1 WHERE ActiveDay < (SELECT max(ActiveDay) "
                                         "FROM %1) - 1")
                              .arg(table));
    return done;
}

QString Spool::ReplayForm(const QString& sql) {
    // A replayed INSERT whose row already exists is skipped rather than failing the replay; other
    // statements pass through unchanged.
    if (sql.trimmed().startsWith(QLatin1String("INSERT"), Qt::CaseInsensitive))
        return sql + QStringLiteral(" ON CONFLICT DO NOTHING");
    return sql;
}

bool Spool::Changes(const QString& sql) {
    // Anything not starting with SELECT counts as a change.
    return !sql.trimmed().startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive);
}

QString Spool::EncodeValues(const QVariantList& values) {
    return QString::fromUtf8(
        QJsonDocument(QJsonArray::fromVariantList(values)).toJson(QJsonDocument::Compact));
}

QVariantList Spool::DecodeValues(const QString& text) {
    QVariantList values;
    for (const QJsonValue& value : QJsonDocument::fromJson(text.toUtf8()).array()) {
        // JSON keeps every number as a double, so whole numbers come back as qint64: 7 returns as
        // an integer, while 2.5 stays a double. Text that is not a JSON array gives an empty list.
        const double number = value.toDouble();
        if (value.isDouble() && std::trunc(number) == number)
            values << QVariant(qint64(number));
        else
            values << value.toVariant();
    }
    return values;
}
