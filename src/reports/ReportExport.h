#pragma once

#include "ReportBuilder.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// A report as other programs take it: times in whole seconds, dates as YYYY-MM-DD.

struct ReportTable {
    QStringList header;
    QList<QStringList> rows;
};

// One line a row of the report, its first column named after the grouping; no totals line, so
// that a sum taken by a spreadsheet counts each second once.
ReportTable MachineTable(const Report& report);
// RFC 4180: fields separated by commas, quoted when they hold a comma, a quote or a line break,
// every line ended by CR LF; UTF-8.
QByteArray CsvText(const ReportTable& table);
// The range, filter, rows, totals and notice as one JSON object.
QByteArray JsonText(const Report& report);
