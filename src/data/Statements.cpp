/*
 * Runs statements and opens recordsets on a connection. A failure raises an error carrying the
 * connection's or the recordset's number and description.
 */
#include "Statements.h"

#include "app/AppError.h"

void raiseDbError(const DbError& error) {
    raiseError(error.number, error.description);
}

qint64 RunStatement(Connection& cn, const QString& sql, const QVariantList& values) {
    qint64 rows = 0;
    if (!cn.Execute(sql, values, &rows))
        raiseDbError(cn.Error());
    // This is reached only on success, because raiseDbError does not return.
    return rows;
}

void OpenRecordset(Recordset& rs, Connection& cn, const QString& sql, const QVariantList& values) {
    if (!rs.Open(sql, cn, values))
        raiseDbError(rs.Error());
}
