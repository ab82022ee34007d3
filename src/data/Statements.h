#pragma once

#include "platform/Connection.h"
#include "platform/Recordset.h"

#include <QString>
#include <QVariantList>

#include <memory>

// Statements on the data file, with their values bound. A failure raises the engine's error,
// so that the routine running them reports it.

[[noreturn]] void raiseDbError(const DbError& error);

// Runs one statement and returns how many rows it changed.
qint64 RunStatement(Connection& cn, const QString& sql, const QVariantList& values = {});
void OpenRecordset(Recordset& rs, Connection& cn, const QString& sql,
                   const QVariantList& values = {});

// Whether OpenConnection gave an open connection; when it did not, OpenCN has said why.
inline bool IsOpen(const std::unique_ptr<Connection>& cn) {
    return cn && cn->State() == Connection::adStateOpen;
}

// Runs body in one transaction: every statement in it takes effect, or none does, even when
// the program is killed half way.
template <class Body> void InTransaction(Connection& cn, Body&& body) {
    if (!cn.BeginTrans())
        raiseDbError(cn.Error());
    try {
        body();
    } catch (...) {
        cn.RollbackTrans();
        throw;
    }
    if (!cn.CommitTrans()) {
        const DbError error = cn.Error();
        cn.RollbackTrans();
        raiseDbError(error);
    }
}
