/*
 * Reads and writes one hour's column in a day's row of a pair of time tables. The row is keyed by
 * day, user, computer and, for the stopwatch tables, the stopwatch's name. keyColumns and
 * keyValues build the columns and values from the same TimeTables in the same order, so each
 * statement's placeholders line up with its values. A row that is missing is inserted with only
 * its key columns filled, both on a read and on a write.
 */
#include "HourRows.h"

#include "Statements.h"
#include "app/AppGlobals.h"
#include "app/Numbers.h"
#include "modDataPath.h"
#include "modTimeDatabase.h"
#include "timing/modRollover.h"

#include <QStringList>

namespace {

// A name not read yet is empty text, not the engine's NULL, which no key column takes.
QString keyText(const QString& name) {
    return name.isNull() ? QStringLiteral("") : name;
}

// The order is StopwatchName when there is one, then ActiveDay, UserName, ComputerName; keyValues
// must follow the same order.
QStringList keyColumns(const TimeTables& tables) {
    QStringList columns;
    if (tables.stopwatchName)
        columns << QStringLiteral("StopwatchName");
    return columns << QStringLiteral("ActiveDay") << QStringLiteral("UserName")
                   << QStringLiteral("ComputerName");
}

QVariantList keyValues(const TimeTables& tables, qint32 day) {
    QVariantList values;
    if (tables.stopwatchName)
        values << keyText(*tables.stopwatchName);
    return values << day << keyText(UserName) << keyText(ComputerName);
}

// For the main tables this gives " WHERE ActiveDay = ? AND UserName = ? AND ComputerName = ?".
QString keyCondition(const TimeTables& tables) {
    return QStringLiteral(" WHERE ") + keyColumns(tables).join(QStringLiteral(" = ? AND ")) +
           QStringLiteral(" = ?");
}

void insertRow(Connection& cn, const QString& table, const TimeTables& tables, qint32 day) {
    const QStringList columns = keyColumns(tables);
    QStringList marks;
    // One "?" per key column, so three for the main tables and four for a stopwatch's.
    marks.fill(QStringLiteral("?"), columns.size());
    RunStatement(
        cn,
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
        keyValues(tables, day));
}

double storedHourTicks(Connection& cn, const QString& table, const TimeTables& tables, qint32 day,
                       qint32 hour) {
    Recordset rs;
    OpenRecordset(rs, cn, QStringLiteral("SELECT * FROM %1").arg(table) + keyCondition(tables),
                  keyValues(tables, day));
    // No row yet: it is made now, so that later writes in the hour find it, and the hour counts
    // from 0.
    if (rs.IsEOF()) {
        insertRow(cn, table, tables, day);
        return 0;
    }
    // Stored seconds become ms, so a column holding 12 reads as 12000.
    return RoundHalfEven(rs.Fields(HourColumn(hour)).toDouble() * 1000.0);
}

} // namespace

TimeTables MainTimeTables() {
    return {QStringLiteral("Activity"), QStringLiteral("RunningTime"), std::nullopt};
}

TimeTables StopwatchTimeTables(const QString& stopwatchName) {
    return {QStringLiteral("StopwatchActivity"), QStringLiteral("StopwatchRunningTime"),
            stopwatchName};
}

HourTicks ReadHourRows(Step& step, const TimeTables& tables, qint32 day, qint32 hour) {
    HourTicks read;
    const bool done = InDataFileTransaction(step, [&](Connection& cn) {
        read.active = storedHourTicks(cn, tables.active, tables, day, hour);
        read.total = storedHourTicks(cn, tables.total, tables, day, hour);
    });
    // When the transaction fails, both counters come back as 0 rather than one of them half read.
    return done ? read : HourTicks{};
}

void WriteHourTicks(Connection& cn, const QString& table, const TimeTables& tables, qint32 day,
                    qint32 hour, double ticks) {
    const QString update =
        QStringLiteral("UPDATE %1 SET %2 = ?").arg(table, HourColumn(hour)) + keyCondition(tables);
    const QVariantList values =
        QVariantList{CalcHourTickString(ticks).toLongLong()} + keyValues(tables, day);
    // Zero rows changed means there is no row for the key, so it is inserted and the same update
    // is run again.
    if (RunStatement(cn, update, values) > 0)
        return;
    insertRow(cn, table, tables, day);
    RunStatement(cn, update, values);
}
