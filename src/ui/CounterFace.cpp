#include "CounterFace.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int DigitPointSize = 20;
constexpr int HeadingPointSize = 8;
// The widest digits the face makes room for, with days and without, so that it does not jump
// as the digits grow: 999 days, or 999 hours.
const QString WidestWithDays = QStringLiteral("000 00 00 00");
const QString WidestWithoutDays = QStringLiteral("000 00 00");

QFont headingFont(const QFont& base) {
    QFont font = base;
    font.setFamily(QStringLiteral("Arial"));
    font.setPointSize(HeadingPointSize);
    return font;
}

} // namespace

CounterFace::CounterFace(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("ShpCounter"));
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    lblCounter = new QLabel(this);
    lblCounter->setObjectName(QStringLiteral("lblCounter"));
    QFont digits(QStringLiteral("Arial"), DigitPointSize);
    digits.setStyleHint(QFont::SansSerif);
    lblCounter->setFont(digits);
    // Right-aligned, the seconds stay put and the days' place opens to the left.
    lblCounter->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* layout = new QVBoxLayout(this);
    const QFontMetrics headingMetrics(headingFont(font()));
    layout->setContentsMargins(8, headingMetrics.height() + 4, 8, 2);
    layout->addWidget(lblCounter);
}

void CounterFace::setDigitText(const QString& text) {
    const QString before = lblCounter->text();
    if (before == text)
        return;
    lblCounter->setText(text);
    // Digits are all of one width: the groups move only when the text grows or shrinks.
    if (before.size() == text.size())
        return;
    const bool withDays = text.count(u' ') == 3;
    lblCounter->setMinimumWidth(
        lblCounter->fontMetrics().horizontalAdvance(withDays ? WidestWithDays : WidestWithoutDays));
    update();
}

void CounterFace::setHeadings(const QString& headings) {
    if (m_headings == headings)
        return;
    m_headings = headings;
    update();
}

int CounterFace::partitionCount() const {
    return qMax(0, static_cast<int>(groups().size()) - 1);
}

QList<CounterFace::Group> CounterFace::groups() const {
    const QFontMetricsF metrics(lblCounter->font());
    const QString text = lblCounter->text();
    const QRect shown = lblCounter->contentsRect().translated(lblCounter->pos());
    const qreal origin = shown.right() + 1 - metrics.horizontalAdvance(text);
    QList<Group> found;
    qsizetype start = 0;
    while (start <= text.size() && !text.isEmpty()) {
        qsizetype end = text.indexOf(u' ', start);
        if (end < 0)
            end = text.size();
        const qreal left = origin + metrics.horizontalAdvance(text.left(start));
        if (end > start)
            found.append({left, left + metrics.horizontalAdvance(text.mid(start, end - start))});
        else // no day digits: their place, left of the hours, stays under its heading
            found.append({left - metrics.horizontalAdvance(QStringLiteral("00")), left});
        start = end + 1;
    }
    return found;
}

void CounterFace::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QList<Group> places = groups();
    painter.setPen(palette().color(QPalette::Mid));
    for (qsizetype i = 1; i < places.size(); ++i) {
        const qreal x = (places.at(i - 1).right + places.at(i).left) / 2;
        painter.drawLine(QPointF(x, frameWidth() + 2), QPointF(x, height() - frameWidth() - 2));
    }
    const QStringList words = m_headings.split(u' ', Qt::SkipEmptyParts);
    painter.setFont(headingFont(font()));
    painter.setPen(palette().color(QPalette::WindowText));
    const qreal top = frameWidth() + 2;
    const qreal height = painter.fontMetrics().height();
    // Paired from the right: the seconds always stand last.
    for (qsizetype w = words.size() - 1, g = places.size() - 1; w >= 0 && g >= 0; --w, --g) {
        const QRectF cell(places.at(g).left - 20, top, places.at(g).right - places.at(g).left + 40,
                          height);
        painter.drawText(cell, Qt::AlignHCenter | Qt::AlignTop, words.at(w));
    }
}
