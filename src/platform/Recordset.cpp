/*
 * Copies a query's columns and rows in at Open and walks them with a row index. Close, and a
 * failed Open after saving the connection's error, empty them both.
 */
#include "Recordset.h"

bool Recordset::Open(const QString& sql, Connection& connection, const QVariantList& values) {
    Close();
    if (!connection.Select(sql, values, m_columns, m_rows)) {
        m_error = connection.Error();
        Close();
        return false;
    }
    m_error = {};
    m_open = true;
    return true;
}

void Recordset::Close() {
    m_columns.clear();
    m_rows.clear();
    m_at = 0;
    m_open = false;
}

void Recordset::MoveNext() {
    if (!IsEOF())
        ++m_at;
}

QVariant Recordset::Fields(const QString& name) const {
    if (IsEOF())
        return {};
    // A linear scan without regard to case, so with duplicate names the first column wins.
    for (qsizetype i = 0; i < m_columns.size(); ++i) {
        if (m_columns.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return m_rows.at(m_at).value(i);
    }
    return {};
}
