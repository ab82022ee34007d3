#pragma once

#include "ReportBuilder.h"

#include <QWidget>

// Active time by weekday and hour of the day, darker where more was done; rows begin on the
// first day of the week.
class HeatMapView : public QWidget {
    Q_OBJECT
public:
    explicit HeatMapView(QWidget* parent = nullptr);
    void setHeatMap(const HeatMap& map, int firstDay);
    QSize sizeHint() const override;

    // Renders into painter within rect, as on screen; the PDF draws it this way.
    void paintInto(QPainter& painter, const QRect& rect) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    HeatMap m_map{};
    int m_firstDay = 2;
};
