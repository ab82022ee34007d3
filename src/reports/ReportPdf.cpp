/*
 * Lays the report out top to bottom on A4 pages: title, scope line, notice, chart, heat map, then
 * the table ending in a totals line. A running y tracks where the next piece goes. Only the table
 * lines check for room and move to a new page, where they start again at the top.
 */
#include "ReportPdf.h"

#include "HeatMapView.h"
#include "ReportText.h"

#include <QChartView>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace {

QStringList tableLine(const ReportRow& row, bool decimalHours) {
    return {row.label, DurationText(row.active, decimalHours),
            DurationText(row.total, decimalHours), ShareText(row)};
}

} // namespace

bool WriteReportPdf(const QString& path, const QString& title, const Report& report,
                    QChartView* chart, const HeatMapView* heatMap, bool decimalHours) {
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    // At this resolution one painter unit is a 96th of an inch, and every size below is in these
    // units.
    writer.setResolution(96);
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("Tickwell Reports"));
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    const QRect page = painter.viewport();
    // One line is the body font's height plus 4, and the heading takes two lines.
    const int line = painter.fontMetrics().height() + 4;
    int y = 0;
    QFont heading = painter.font();
    heading.setPointSizeF(heading.pointSizeF() * 1.5);
    heading.setBold(true);
    const QFont body = painter.font();
    painter.setFont(heading);
    painter.drawText(QRect(0, y, page.width(), line * 2), Qt::AlignLeft, title);
    y += line * 2;
    painter.setFont(body);
    QString scope = QStringLiteral("%1 to %2, by %3")
                        .arg(report.range.from.toString(Qt::ISODate),
                             report.range.to.toString(Qt::ISODate), GroupingName(report.by));
    scope +=
        QStringLiteral(", user: %1, computer: %2")
            .arg(report.filter.user.isEmpty() ? QStringLiteral("all") : report.filter.user,
                 report.filter.computer.isEmpty() ? QStringLiteral("all") : report.filter.computer);
    painter.drawText(0, y, scope);
    y += line;
    if (const QString notice = ReportNotice(report); !notice.isEmpty()) {
        painter.drawText(0, y, notice);
        y += line;
    }
    // The chart takes a third of the page height and the heat map a fifth, each followed by a
    // blank line.
    const int chartHeight = page.height() / 3;
    if (chart) {
        chart->render(&painter, QRectF(0, y, page.width(), chartHeight));
        y += chartHeight + line;
    }
    if (heatMap) {
        heatMap->paintInto(painter, QRect(0, y, page.width(), page.height() / 5));
        y += page.height() / 5 + line;
    }
    // Columns start at fractions of the width: the label at 0, active at 2/8, total at 4/8 and
    // share at 7/8.
    const QList<int> columns{0, page.width() * 2 / 8, page.width() * 4 / 8, page.width() * 7 / 8};
    QList<QStringList> lines{{QStringLiteral("Period"), QStringLiteral("Active"),
                              QStringLiteral("Total"), QStringLiteral("Active share")}};
    for (const ReportRow& row : report.rows)
        lines << tableLine(row, decimalHours);
    // The totals line is added only below rows, so an empty report shows just the header.
    if (!report.isEmpty())
        lines << tableLine(report.totals, decimalHours);
    for (const QStringList& cells : lines) {
        if (y + line > page.height()) {
            writer.newPage();
            y = 0;
        }
        // Each cell's text sits on a baseline 4 units above the bottom of its line.
        for (qsizetype i = 0; i < cells.size(); ++i)
            painter.drawText(columns[i], y + line - 4, cells[i]);
        y += line;
    }
    // The result tells whether the painter finished writing the file.
    return painter.end();
}
