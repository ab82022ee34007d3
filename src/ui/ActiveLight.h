#pragma once

#include <QColor>
#include <QWidget>

// The light beside a counter's caption: a disc of one colour, as large as the widget allows.
// Painted by itself rather than through a style sheet, which would load the style sheet engine
// into the program for one disc.
class ActiveLight : public QWidget {
    Q_OBJECT
public:
    explicit ActiveLight(QWidget* parent = nullptr);

    QColor colour() const { return m_colour; }
    void setColour(const QColor& colour);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_colour;
};
