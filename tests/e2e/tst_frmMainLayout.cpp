// The main window on the real X server at the font resolution the run was given (QT_FONT_DPI):
// its counters fit their text, every frame shows all its sides, and a screenshot is left in the
// build folder for a person to look at.
#include "MainWindowFixture.h"

#include "ui/CounterFace.h"

#include <QDir>
#include <QGroupBox>
#include <QScreen>

namespace {

const QStringList CounterNames{QStringLiteral("uCountTotal"), QStringLiteral("uCountActive"),
                               QStringLiteral("uCountCustom")};

QRectF textBox(const QLabel& label, const QString& text) {
    const QFontMetricsF metrics(label.font());
    const QRectF shown = QRectF(label.contentsRect()).translated(label.pos());
    const qreal width = metrics.horizontalAdvance(text);
    const qreal top = shown.top() + (shown.height() - metrics.height()) / 2;
    return {shown.right() + 1 - width, top, width, metrics.height()};
}

bool inside(const QRectF& inner, const QRectF& outer, qreal clearance = 0) {
    return outer.adjusted(clearance, 0, -clearance, 0).contains(inner);
}

// Where a counter's layout fails its text, or empty. Rectangles are in the face's coordinates
// from the digits on; the cells stand between the face's inner edges and its partition lines.
QString faceProblem(const CounterFace& face) {
    const QLabel& label = *face.digitLabel();
    const QString text = label.text();
    const QFontMetricsF digits(label.font());
    const QFontMetricsF headings(face.headingFont());
    const QRectF inner = face.contentsRect();
    const QRectF all = textBox(label, text);
    if (!inside(all, inner))
        return QStringLiteral("the digits %1 leave the face's frame").arg(text);
    if (all.top() - inner.top() < headings.height())
        return QStringLiteral("no room for the headings above the digits");

    QList<qreal> bounds{inner.left()};
    bounds += face.partitions();
    bounds += inner.right() + 1;
    const QStringList groups = text.split(u' ');
    const QStringList words = face.headings().split(u' ', Qt::SkipEmptyParts);
    if (groups.size() != words.size() || bounds.size() != groups.size() + 1)
        return QStringLiteral("%1 groups, %2 headings and %3 cells")
            .arg(groups.size())
            .arg(words.size())
            .arg(bounds.size() - 1);
    // A digit group keeps a quarter of a space clear of its cell's edges.
    const qreal clearance = digits.horizontalAdvance(u' ') / 4;
    qreal left = all.left();
    for (qsizetype g = 0; g < groups.size(); ++g) {
        const QRectF cell(bounds.at(g), inner.top(), bounds.at(g + 1) - bounds.at(g),
                          inner.height());
        const QRectF group(left, all.top(), digits.horizontalAdvance(groups.at(g)), all.height());
        if (!inside(group, cell, clearance))
            return QStringLiteral("the group %1 touches its cell").arg(groups.at(g));
        const qreal width = headings.horizontalAdvance(words.at(g));
        const QRectF heading(group.center().x() - width / 2, inner.top(), width, headings.height());
        if (!inside(heading, cell))
            return QStringLiteral("the heading %1 leaves its cell").arg(words.at(g));
        left = group.right() + digits.horizontalAdvance(u' ');
    }
    return {};
}

QString counterProblem(const ucCounterDisplay& counter) {
    const auto* group = qobject_cast<const QGroupBox*>(counter.parentWidget());
    if (!group || !group->contentsRect().contains(counter.geometry()))
        return QStringLiteral("the counter covers its group's frame");
    const auto* face = counter.findChild<const CounterFace*>();
    const auto* light = counter.findChild<const QWidget*>(QStringLiteral("shpActive"));
    const auto* caption = counter.findChild<const QLabel*>(QStringLiteral("lblCaption"));
    for (const QWidget* part :
         {static_cast<const QWidget*>(face), static_cast<const QWidget*>(light),
          static_cast<const QWidget*>(caption)}) {
        if (!counter.contentsRect().contains(part->geometry()))
            return part->objectName() + QStringLiteral(" covers the counter's frame");
    }
    const QFontMetrics letters(caption->font());
    if (light->height() < letters.capHeight() || light->height() > letters.height())
        return QStringLiteral("a light of %1 beside letters of %2")
            .arg(light->height())
            .arg(letters.capHeight());
    return faceProblem(*face);
}

// A frame's side shows where, across the side, some device pixel differs clearly from the
// window's background; it is sampled at five places along the side, a logical pixel either
// side of it, since a style may draw its line just off the box it was given.
bool sideShown(const QImage& shot, qreal ratio, const QLine& side, const QColor& background) {
    const bool vertical = side.x1() == side.x2();
    for (int sample = 1; sample <= 5; ++sample) {
        const QPointF along = QLineF(side).pointAt(0.1 + 0.8 * sample / 6);
        const qreal across = vertical ? along.x() : along.y();
        bool found = false;
        for (int d = qFloor((across - 1) * ratio); d < qCeil((across + 2) * ratio); ++d) {
            const QPoint device = vertical ? QPoint(d, qFloor(along.y() * ratio))
                                           : QPoint(qFloor(along.x() * ratio), d);
            const QColor pixel = shot.pixelColor(device);
            found = found || qMax(qAbs(pixel.red() - background.red()),
                                  qMax(qAbs(pixel.green() - background.green()),
                                       qAbs(pixel.blue() - background.blue()))) > 10;
        }
        if (!found)
            return false;
    }
    return true;
}

QList<QLine> sidesOf(const QRect& r) {
    return {QLine(r.topLeft(), r.bottomLeft()), QLine(r.topRight(), r.bottomRight()),
            QLine(r.topLeft(), r.topRight()), QLine(r.bottomLeft(), r.bottomRight())};
}

// Every framed box of the window, by name, in the window's coordinates: the counters, their
// faces and the user line.
QMap<QString, QRect> framesOf(const QWidget& window) {
    QMap<QString, QRect> frames;
    for (const QFrame* frame : window.findChildren<const QFrame*>()) {
        if (frame->isVisible() && frame->frameShape() != QFrame::NoFrame && frame->frameWidth() > 0)
            frames[frame->parentWidget()->objectName() + u'/' + frame->objectName()] =
                QRect(frame->mapTo(&window, QPoint()), frame->size());
    }
    return frames;
}

} // namespace

class tst_frmMainLayout : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void countersFitTheirText_data();
    void countersFitTheirText();
    void framesShowEverySide();

private:
    frmMain& showCounters(double total, double active, double custom);

    std::unique_ptr<MainWindowFixture> m_fixture;
};

void tst_frmMainLayout::init() {
    m_fixture = std::make_unique<MainWindowFixture>();
}

void tst_frmMainLayout::cleanup() {
    QVERIFY2(m_fixture->reports.isEmpty(), qPrintable(m_fixture->reports.join(u'\n')));
    m_fixture.reset();
}

frmMain& tst_frmMainLayout::showCounters(double total, double active, double custom) {
    frmMain& window = m_fixture->loadShown();
    TotalToday = total;
    ActiveToday = active;
    TotalCustom = custom;
    window.RefreshCounters();
    // The window takes the size its counters ask for.
    QTest::qWait(200);
    return window;
}

void tst_frmMainLayout::countersFitTheirText_data() {
    QTest::addColumn<bool>("showDays");
    QTest::addColumn<double>("ticks");
    QTest::addRow("an hour and a bit") << false << 3725000.0;
    QTest::addRow("100 hours") << false << 360000000.0;
    QTest::addRow("a day with days") << true << 90061000.0;
    QTest::addRow("999 days") << true << 999 * 86400000.0 + 86399000.0;
}

void tst_frmMainLayout::countersFitTheirText() {
    QFETCH(bool, showDays);
    QFETCH(double, ticks);
    ShowDays = showDays;
    showCounters(ticks, ticks, ticks);
    for (const QString& name : CounterNames) {
        const QString problem = counterProblem(*m_fixture->counter(name));
        QVERIFY2(problem.isEmpty(), qPrintable(name + QStringLiteral(": ") + problem));
    }
}

void tst_frmMainLayout::framesShowEverySide() {
    frmMain& window = showCounters(360000000.0, 3725000.0, 0);
    const QImage shot = window.screen()->grabWindow(window.winId()).toImage();
    const qreal ratio = window.devicePixelRatio();
    QCOMPARE(shot.size(), window.size() * ratio);
    const int dpi = qRound(window.logicalDpiY() * ratio);
    const QString folder = qEnvironmentVariable("TICKWELL_SCREENSHOTS");
    QVERIFY(QDir().mkpath(folder));
    const QString file = folder + QStringLiteral("/mainWindow-%1dpi.png").arg(dpi);
    QVERIFY(shot.save(file));
    qInfo("screenshot: %s", qPrintable(file));

    const QColor background = window.palette().color(QPalette::Window);
    const QMap<QString, QRect> frames = framesOf(window);
    QVERIFY(frames.size() >= 7); // three counters, their faces and the user line at least
    for (auto frame = frames.cbegin(); frame != frames.cend(); ++frame) {
        for (const QLine& side : sidesOf(frame.value()))
            QVERIFY2(
                sideShown(shot, ratio, side, background),
                qPrintable(QStringLiteral("%1 at %2 dpi lost a side").arg(frame.key()).arg(dpi)));
    }
}

// The program's own scale rounding, before the application object, as the program starts.
int main(int argc, char* argv[]) {
    UseWholeScaleFactors();
    QApplication app(argc, argv);
    tst_frmMainLayout test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_frmMainLayout.moc"
