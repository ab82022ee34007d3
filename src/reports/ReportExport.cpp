/*
 * Renders a built report for other programs. MachineTable flattens the rows into text cells that
 * CsvText quotes and joins, while JsonText builds one object straight from the report, including
 * its totals and notice. A missing value, such as the dates of an hour row or the share of a row
 * without a total, becomes an empty CSV field or a JSON null.
 */
#include "ReportExport.h"

#include "app/Numbers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QString dateText(const QDate& date) {
    // Hour and stopwatch rows carry invalid dates, and these become empty fields.
    return date.isValid() ? date.toString(Qt::ISODate) : QString();
}

QString shareText(const ReportRow& row) {
    const std::optional<double> share = row.activeShare();
    // The share has four decimals, e.g. 0.4167 for 1500 of 3600 seconds, and is empty when the row
    // has no total.
    return share ? QString::number(*share, 'f', 4) : QString();
}

QString csvField(const QString& field) {
    if (!field.contains(u',') && !field.contains(u'"') && !field.contains(u'\n') &&
        !field.contains(u'\r'))
        return field;
    QString quoted = field;
    // Quotes inside the field are doubled before it is wrapped: a"b becomes "a""b".
    return u'"' + quoted.replace(u'"', QStringLiteral("\"\"")) + u'"';
}

QJsonValue orNull(const QString& text) {
    // Empty text, such as a missing user filter or notice, is written as null.
    return text.isEmpty() ? QJsonValue() : QJsonValue(text);
}

QJsonObject rowObject(const ReportRow& row, const QString& labelName) {
    QJsonObject object{{labelName, row.label},
                       {QStringLiteral("activeSeconds"), row.active},
                       {QStringLiteral("totalSeconds"), row.total},
                       {QStringLiteral("idleSeconds"), row.idle()},
                       {QStringLiteral("outOfRangeValues"), row.outOfRange}};
    const std::optional<double> share = row.activeShare();
    object.insert(QStringLiteral("activeShare"), share ? QJsonValue(*share) : QJsonValue());
    // Only rows that have dates get from and to keys, so hour and stopwatch rows have neither.
    if (row.from.isValid()) {
        object.insert(QStringLiteral("from"), dateText(row.from));
        object.insert(QStringLiteral("to"), dateText(row.to));
    }
    return object;
}

} // namespace

ReportTable MachineTable(const Report& report) {
    ReportTable table;
    table.header = {GroupingName(report.by),
                    QStringLiteral("from"),
                    QStringLiteral("to"),
                    QStringLiteral("active_seconds"),
                    QStringLiteral("total_seconds"),
                    QStringLiteral("idle_seconds"),
                    QStringLiteral("active_share"),
                    QStringLiteral("out_of_range_values")};
    for (const ReportRow& row : report.rows)
        table.rows << QStringList{row.label,
                                  dateText(row.from),
                                  dateText(row.to),
                                  ShortestText(row.active),
                                  ShortestText(row.total),
                                  ShortestText(row.idle()),
                                  shareText(row),
                                  QString::number(row.outOfRange)};
    return table;
}

QByteArray CsvText(const ReportTable& table) {
    QString text;
    // The header goes first, and every line, the last included, ends with CR LF.
    for (const QStringList& line : QList<QStringList>{table.header} + table.rows) {
        QStringList fields;
        for (const QString& field : line)
            fields << csvField(field);
        text += fields.join(u',') + QStringLiteral("\r\n");
    }
    return text.toUtf8();
}

QByteArray JsonText(const Report& report) {
    const QString labelName = GroupingName(report.by);
    QJsonArray rows;
    for (const ReportRow& row : report.rows)
        rows.append(rowObject(row, labelName));
    QJsonObject totals = rowObject(report.totals, labelName);
    // The totals object has no label key, so the "Total" label is not written.
    totals.remove(labelName);
    const QJsonObject object{{QStringLiteral("from"), dateText(report.range.from)},
                             {QStringLiteral("to"), dateText(report.range.to)},
                             {QStringLiteral("by"), labelName},
                             {QStringLiteral("user"), orNull(report.filter.user)},
                             {QStringLiteral("computer"), orNull(report.filter.computer)},
                             {QStringLiteral("rows"), rows},
                             {QStringLiteral("totals"), totals},
                             {QStringLiteral("empty"), report.isEmpty()},
                             {QStringLiteral("notice"), orNull(ReportNotice(report))}};
    // QJsonObject keeps its keys sorted, so the output lists them alphabetically rather than in
    // the order written above.
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}
