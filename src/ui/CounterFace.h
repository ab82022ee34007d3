#pragma once

#include <QFrame>
#include <QRawFont>

class QLabel;
class QPainter;

// The face of a counter: the digit groups in one label, each unit heading centred above its
// group, and a line between neighbouring groups. The face draws the label's text itself. Its room
// around the digits and headings comes from their fonts, so that it keeps its proportions at any
// font resolution.
class CounterFace : public QFrame {
    Q_OBJECT
public:
    explicit CounterFace(QWidget* parent = nullptr);

    QLabel* digitLabel() const { return lblCounter; }
    // Rewrites the digit label only when the text differs, so that an unchanged counter is
    // not drawn again.
    void setDigitText(const QString& text);
    QString headings() const { return m_headings; }
    void setHeadings(const QString& headings);
    // The unit headings' font: small, after the face's own.
    QFont headingFont() const;
    // Where the lines between neighbouring groups stand, from the left. The first, after the
    // days, only while days are shown.
    QList<qreal> partitions() const;
    int partitionCount() const { return static_cast<int>(partitions().size()); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Group {
        qreal left = 0;
        qreal right = 0;
    };
    QList<Group> groups() const;
    // Where each character of the text begins, and the last ends, from the left.
    QList<qreal> characterEdges() const;
    void measure() const;
    QList<qreal> measureEdges(const QString& text, QRect shown) const;
    // Where the label's text stands in the face.
    QRect digitRect() const;
    // The part of the face where the text before and after a change of the same length differ.
    QRect changedDigits(const QString& before, const QString& after) const;
    void paintHeadings(QPainter& painter, qreal top, qreal line) const;
    void paintDigits(QPainter& painter, QRect repainted) const;
    QList<Group> measureGroups(const QString& text, const QList<qreal>& edges) const;
    void fitToFont() const;
    int digitsMinimumWidth() const;
    // The room kept clear between the frame, the headings and the digits.
    int gap() const { return m_gap; }
    // The face's size around the digit label's.
    QSize around(QSize digits) const;

    QLabel* lblCounter = nullptr;
    // Whether the room below, which comes from the fonts, is measured yet.
    mutable bool m_fitted = false;
    // Between the frame and the digit label: half a digit beside it, the headings' line with a
    // gap below and above it.
    mutable QMargins m_digitMargins;
    mutable int m_gap = 1;
    // The height of the headings' line.
    mutable int m_headingLine = 0;
    QString m_headings;
    // The groups as last measured, for digits of this shape in this place and font.
    mutable QList<Group> m_measured;
    mutable QList<qreal> m_measuredEdges;
    mutable QString m_measuredShape;
    mutable QRect m_measuredAt;
    mutable QFont m_measuredFont;
    // The digits' font as glyphs, and where the text's baseline stands, to draw the digits
    // at their measured edges without shaping the text at every change.
    mutable QRawFont m_digitGlyphs;
    mutable qreal m_baseline = 0;
    mutable qreal m_digitAdvance = 0;
};
