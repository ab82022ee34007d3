/*
 * Paints a 7-by-24 grid of active seconds, one row per weekday starting from the configured first
 * day and one column per hour, under a header labelling every third hour. setHeatMap stores the
 * map and first day and schedules a repaint, and both paintEvent and the PDF export draw through
 * paintInto.
 */
#include "HeatMapView.h"

#include <QLocale>
#include <QPainter>

#include <algorithm>

HeatMapView::HeatMapView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("heatMap"));
    setAccessibleName(QStringLiteral("Active time by weekday and hour"));
}

void HeatMapView::setHeatMap(const HeatMap& map, int firstDay) {
    m_map = map;
    m_firstDay = firstDay;
    update();
}

QSize HeatMapView::sizeHint() const {
    return {720, 260};
}

void HeatMapView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintInto(painter, rect());
}

void HeatMapView::paintInto(QPainter& painter, const QRect& rect) const {
    const QFontMetrics metrics = painter.fontMetrics();
    const int labelWidth = metrics.horizontalAdvance(QStringLiteral("Wed")) + 8;
    const int labelHeight = metrics.height() + 4;
    // The grid takes the space the labels leave: in a 720-pixel-wide rect with a 40-pixel label
    // column, each of the 24 columns is (720 - 40) / 24 ≈ 28.3 pixels.
    const double cellWidth = (rect.width() - labelWidth) / 24.0;
    const double cellHeight = (rect.height() - labelHeight) / 7.0;
    // Every cell is scaled against the single largest value anywhere in the map; this stays 0 when
    // the map holds nothing positive.
    double highest = 0;
    for (const auto& weekday : m_map)
        highest = std::max(highest, *std::max_element(weekday.begin(), weekday.end()));
    const QColor ink(30, 90, 160);
    for (int hour = 0; hour < 24; hour += 3)
        painter.drawText(QRectF(rect.left() + labelWidth + hour * cellWidth, rect.top(),
                                cellWidth * 3, labelHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, QString::number(hour));
    for (int row = 0; row < 7; ++row) {
        // Qt numbers Monday 1 ... Sunday 7; the setting numbers Sunday 1 ... Saturday 7.
        const int dayOfWeek = (m_firstDay + row + 5) % 7 + 1;
        const double top = rect.top() + labelHeight + row * cellHeight;
        painter.drawText(QRectF(rect.left(), top, labelWidth, cellHeight),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         QLocale().dayName(dayOfWeek, QLocale::ShortFormat));
        for (int hour = 0; hour < 24; ++hour) {
            const double value = m_map[dayOfWeek - 1][hour];
            // Alpha runs from 0.06 to 1.0 in proportion to the value, so a small positive value
            // still shows faintly; cells at zero or below are painted light grey instead.
            const double strength = highest > 0 ? std::clamp(value / highest, 0.0, 1.0) : 0;
            QColor cell = ink;
            cell.setAlphaF(static_cast<float>(0.06 + 0.94 * strength));
            painter.fillRect(QRectF(rect.left() + labelWidth + hour * cellWidth + 1, top + 1,
                                    cellWidth - 2, cellHeight - 2),
                             value > 0 ? cell : QColor(235, 235, 235));
        }
    }
}
