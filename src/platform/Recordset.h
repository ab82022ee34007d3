#pragma once

#include "Connection.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// The rows a query gave, read whole when it opens, so that it never holds the data file open
// longer than its connection does. Column names match without regard to case.
class Recordset {
public:
    static constexpr int adStateClosed = 0;
    static constexpr int adStateOpen = 1;

    bool Open(const QString& sql, Connection& connection, const QVariantList& values = {});
    void Close();
    int State() const { return m_open ? adStateOpen : adStateClosed; }

    // True when there is no current row: past the last one, or none at all.
    bool IsEOF() const { return m_at >= m_rows.size(); }
    void MoveNext();
    // The current row's value in the named column; invalid at the end or for an unknown name.
    QVariant Fields(const QString& name) const;

    DbError Error() const { return m_error; }

private:
    QStringList m_columns;
    QList<QVariantList> m_rows;
    qsizetype m_at = 0;
    bool m_open = false;
    DbError m_error;
};
