/*
 * Paints a centred disc of the set colour, and repaints only when the colour changes.
 */
#include "ActiveLight.h"

#include <QPainter>

ActiveLight::ActiveLight(QWidget* parent) : QWidget(parent) {}

void ActiveLight::setColour(const QColor& colour) {
    if (m_colour == colour)
        return;
    m_colour = colour;
    update();
}

void ActiveLight::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_colour);
    const int side = qMin(width(), height());
    // The square of the shorter side, centred in the widget.
    painter.drawEllipse(
        QRect(0, 0, side, side).translated((width() - side) / 2, (height() - side) / 2));
}
