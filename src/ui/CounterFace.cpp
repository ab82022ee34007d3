#include "CounterFace.h"

#include <QGlyphRun>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

namespace {

constexpr int DigitPointSize = 20;
constexpr int HeadingPointSize = 8;
// The widest digits the face makes room for, with days and without, so that it does not jump
// as the digits grow: 999 days, or 999 hours.
const QString WidestWithDays = QStringLiteral("000 00 00 00");
const QString WidestWithoutDays = QStringLiteral("000 00 00");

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
    // The face is placed by hand rather than by a layout: a label in a layout has the whole
    // window laid out again at every change of its text, which here is every second. Painted
    // whole, the face also keeps the group and the window behind it from being drawn again.
    setAutoFillBackground(true);
    // The label keeps the text, its size and what a screen reader reads; the face draws it, so
    // that a change of the seconds repaints those digits rather than the whole label.
    lblCounter->setUpdatesEnabled(false);
}

// Measured when the face is first laid out rather than when it is made: a window that stays in
// the notification area never loads the fonts.
void CounterFace::fitToFont() const {
    if (m_fitted)
        return;
    m_fitted = true;
    m_headingLine = QFontMetrics(headingFont()).height();
    m_gap = qMax(1, m_headingLine / 4);
    const int side = lblCounter->fontMetrics().horizontalAdvance(u'0') / 2;
    m_digitMargins = QMargins(side, gap() + m_headingLine + gap(), side, gap());
}

int CounterFace::digitsMinimumWidth() const {
    // Room for the widest digits of the text's shape, so that the face does not jump as they
    // grow.
    const bool withDays = lblCounter->text().count(u' ') == 3;
    return lblCounter->fontMetrics().horizontalAdvance(withDays ? WidestWithDays
                                                                : WidestWithoutDays);
}

QSize CounterFace::around(QSize digits) const {
    fitToFont();
    const QMargins frame = contentsMargins();
    return digits +
           QSize(frame.left() + frame.right() + m_digitMargins.left() + m_digitMargins.right(),
                 frame.top() + frame.bottom() + m_digitMargins.top() + m_digitMargins.bottom());
}

QSize CounterFace::sizeHint() const {
    return around(lblCounter->sizeHint().expandedTo(QSize(digitsMinimumWidth(), 0)));
}

QSize CounterFace::minimumSizeHint() const {
    return around(lblCounter->minimumSizeHint().expandedTo(QSize(digitsMinimumWidth(), 0)));
}

// Of a fixed size, the label asks nobody to lay anything out again when its text changes.
void CounterFace::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    fitToFont();
    const QRect digits = contentsRect().marginsRemoved(m_digitMargins);
    lblCounter->setFixedSize(digits.size());
    lblCounter->move(digits.topLeft());
}

QFont CounterFace::headingFont() const {
    QFont heading = font();
    heading.setFamily(QStringLiteral("Arial"));
    heading.setPointSize(HeadingPointSize);
    return heading;
}

QRect CounterFace::digitRect() const {
    return lblCounter->contentsRect().translated(lblCounter->pos());
}

// Digits are all of one width, so a text of the same length moves nothing: only the characters
// that differ are drawn again, with a quarter digit either side for the glyphs' edges.
QRect CounterFace::changedDigits(const QString& before, const QString& after) const {
    qsizetype first = 0;
    while (before.at(first) == after.at(first))
        ++first;
    qsizetype last = after.size() - 1;
    while (before.at(last) == after.at(last))
        --last;
    const QList<qreal> edges = characterEdges();
    const qreal edge = m_digitAdvance / 4;
    const qreal left = edges.at(first) - edge;
    const qreal right = edges.at(last + 1) + edge;
    const QRect shown = digitRect();
    return QRectF(left, shown.top(), right - left, shown.height()).toAlignedRect() & shown;
}

void CounterFace::setDigitText(const QString& text) {
    const QString before = lblCounter->text();
    if (before == text)
        return;
    lblCounter->setText(text);
    // Digits are all of one width: the groups move only when the text grows or shrinks.
    if (before.size() == text.size()) {
        update(changedDigits(before, text));
        return;
    }
    updateGeometry();
    update();
}

void CounterFace::setHeadings(const QString& headings) {
    if (m_headings == headings)
        return;
    m_headings = headings;
    update();
}

QList<qreal> CounterFace::partitions() const {
    const QList<Group> places = groups();
    QList<qreal> lines;
    for (qsizetype i = 1; i < places.size(); ++i)
        lines.append((places.at(i - 1).right + places.at(i).left) / 2);
    return lines;
}

QList<CounterFace::Group> CounterFace::groups() const {
    measure();
    return m_measured;
}

QList<qreal> CounterFace::characterEdges() const {
    measure();
    return m_measuredEdges;
}

void CounterFace::measure() const {
    // Digits are all of one width, so the text stands where it stood for any text of the same
    // shape in the same place: measuring it again would shape the text at every change.
    QString shape = lblCounter->text();
    for (QChar& c : shape) {
        if (c.isDigit())
            c = u'0';
    }
    const QRect shown = digitRect();
    if (shape != m_measuredShape || shown != m_measuredAt || lblCounter->font() != m_measuredFont) {
        m_measuredEdges = measureEdges(shape, shown);
        m_measured = measureGroups(shape, m_measuredEdges);
        m_measuredShape = shape;
        m_measuredAt = shown;
        m_measuredFont = lblCounter->font();
        m_digitGlyphs = QRawFont::fromFont(m_measuredFont);
        // Centred as a single line of the label's text is.
        const QFontMetricsF metrics(m_measuredFont);
        m_digitAdvance = metrics.horizontalAdvance(u'0');
        m_baseline = shown.top() +
                     (shown.height() - qCeil(metrics.ascent() + metrics.descent())) / 2.0 +
                     metrics.ascent();
    }
}

QList<qreal> CounterFace::measureEdges(const QString& text, QRect shown) const {
    const QFontMetricsF metrics(lblCounter->font());
    const qreal origin = shown.right() + 1 - metrics.horizontalAdvance(text);
    QList<qreal> edges;
    for (qsizetype i = 0; i <= text.size(); ++i)
        edges.append(origin + metrics.horizontalAdvance(text.left(i)));
    return edges;
}

QList<CounterFace::Group> CounterFace::measureGroups(const QString& text,
                                                     const QList<qreal>& edges) const {
    QList<Group> found;
    qsizetype start = 0;
    while (start <= text.size() && !text.isEmpty()) {
        qsizetype end = text.indexOf(u' ', start);
        if (end < 0)
            end = text.size();
        const qreal left = edges.at(start);
        if (end > start)
            found.append({left, edges.at(end)});
        else // no day digits: their place, left of the hours, stays under its heading
            found.append(
                {left - QFontMetricsF(lblCounter->font()).horizontalAdvance(QStringLiteral("00")),
                 left});
        start = end + 1;
    }
    return found;
}

void CounterFace::paintEvent(QPaintEvent* event) {
    // The sunken frame lies outside a change of the digits.
    if (!contentsRect().contains(event->rect()))
        QFrame::paintEvent(event);
    QPainter painter(this);
    const qreal top = frameWidth() + gap();
    painter.setPen(palette().color(QPalette::Mid));
    for (const qreal x : partitions())
        painter.drawLine(QPointF(x, top), QPointF(x, height() - top));
    // A change of the digits repaints only below the headings: they are not laid out again.
    if (event->rect().intersects(QRectF(0, top, width(), m_headingLine).toAlignedRect()))
        paintHeadings(painter, top, m_headingLine);
    paintDigits(painter, event->rect());
}

// As the label would draw itself, each glyph at its measured edge. Only the glyphs within half a
// digit of the part being repainted are drawn: the painter is clipped to that part, and no
// glyph's ink reaches further beyond its place.
void CounterFace::paintDigits(QPainter& painter, QRect repainted) const {
    measure();
    const QString text = lblCounter->text();
    const qreal reach = m_digitAdvance / 2;
    QString drawn;
    QList<QPointF> positions;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (m_measuredEdges.at(i + 1) + reach < repainted.left() ||
            m_measuredEdges.at(i) - reach > repainted.right() + 1)
            continue;
        drawn.append(text.at(i));
        positions.append(QPointF(m_measuredEdges.at(i), m_baseline));
    }
    QGlyphRun digits;
    digits.setRawFont(m_digitGlyphs);
    digits.setGlyphIndexes(m_digitGlyphs.glyphIndexesForString(drawn));
    digits.setPositions(positions);
    QStyleOption option;
    option.initFrom(lblCounter);
    painter.setPen(QPen(option.palette.brush(lblCounter->foregroundRole()), 0));
    painter.drawGlyphRun(QPointF(), digits);
}

void CounterFace::paintHeadings(QPainter& painter, qreal top, qreal line) const {
    const QList<Group> places = groups();
    painter.setFont(headingFont());
    const QStringList words = m_headings.split(u' ', Qt::SkipEmptyParts);
    painter.setPen(palette().color(QPalette::WindowText));
    // Paired from the right: the seconds always stand last. Each heading is centred over its
    // group, as wide as the face allows.
    for (qsizetype w = words.size() - 1, g = places.size() - 1; w >= 0 && g >= 0; --w, --g) {
        const qreal centre = (places.at(g).left + places.at(g).right) / 2;
        const qreal half = qMin(centre, width() - centre);
        painter.drawText(QRectF(centre - half, top, 2 * half, line),
                         Qt::AlignHCenter | Qt::AlignTop, words.at(w));
    }
}
