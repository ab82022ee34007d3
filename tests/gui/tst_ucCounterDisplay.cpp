/*
 * Drives ucCounterDisplay through its tick value and checks what each step leaves in its digits,
 * words, tip, accessible text, light and drawn face. setTickCount only stores ticks. CalcParts
 * works out the parts and the words. RefreshDisplay also puts the digits on the label and the
 * face. The tests hold these steps apart to show which one changes what. The face's widgets are
 * made only by buildFace, which the part helper calls before every lookup. The global ShowDays
 * adds a day group, and cleanup turns it off after each test.
 */
#include "app/Settings.h"
#include "ui/CounterFace.h"
#include "ui/ucCounterDisplay.h"

#include <QAccessible>
#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QPaintEvent>
#include <QScreen>
#include <QTest>
#include <QToolTip>

namespace {

// The parts of a counter are made by its window before it is first shown.
template <typename Part> Part* part(ucCounterDisplay& counter, const QString& name = QString()) {
    // This is called on every lookup, also after the face exists. The helpers are used many times
    // on one counter, so a repeat call has to leave the existing parts in place.
    counter.buildFace();
    // An empty name matches any child of the type, which face relies on to find the CounterFace.
    return counter.findChild<Part*>(name);
}

QLabel* digitLabel(ucCounterDisplay& counter) {
    return part<QLabel>(counter, QStringLiteral("lblCounter"));
}

// The tip the digits show when the pointer rests on them.
QString digitsTip(ucCounterDisplay& counter) {
    QLabel* digits = digitLabel(counter);
    // The tooltip event is sent straight to the label at a point inside it. No pointer movement or
    // shown window is needed, and QToolTip::text then reads the tip that event put up.
    QHelpEvent rest(QEvent::ToolTip, QPoint(1, 1), digits->mapToGlobal(QPoint(1, 1)));
    QApplication::sendEvent(digits, &rest);
    return QToolTip::text();
}

CounterFace* face(ucCounterDisplay& counter) {
    return part<CounterFace>(counter);
}

// Counts the paint events a widget receives, and keeps the parts they repaint.
class PaintCounter : public QObject {
public:
    // paints counts only from the test's last reset to 0. painted collects the regions of every
    // paint event and is never cleared.
    int paints = 0;
    QRegion painted;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
            painted += static_cast<QPaintEvent*>(event)->region();
        }
        // Passing the event on keeps the face painting normally; the filter only watches.
        return QObject::eventFilter(watched, event);
    }
};

// Shows the counter's window at these ticks, once it is on the screen and drawn.
bool showAt(ucCounterDisplay& counter, double ticks) {
    // The value is drawn before the window is shown, so the first frame already holds these
    // digits.
    counter.setTickCount(ticks);
    counter.RefreshDisplay();
    counter.show();
    const bool exposed = QTest::qWaitForWindowExposed(&counter);
    // The short wait lets the first paint reach the screen before any grab.
    QTest::qWait(50);
    return exposed;
}

// What the window shows on the screen, as drawn into its backing store.
QImage onScreen(QWidget& window) {
    // Grabbing by the window's id gives an image in the window's own coordinates, so points taken
    // from widget geometry can index it directly.
    return window.screen()->grabWindow(window.winId()).toImage();
}

} // namespace

class tst_ucCounterDisplay : public QObject {
    Q_OBJECT
private slots:
    // ShowDays is a global that every counter reads, so it is put back after each test function
    // and each data row.
    void cleanup() { ShowDays = false; }
    void display_data();
    void display();
    void addTicks_data();
    void addTicks();
    void lightShowsRunningOrPaused();
    void resetKeepsRunningOrPaused_data();
    void resetKeepsRunningOrPaused();
    void resetAfterCountingUnseen();
    void valueWritesDoNotDraw();
    void faceMadeLateShowsTheCounter();
    void elapsedSecondsAreThousandsOfTicks();
    void unchangedDigitsAreNotDrawnAgain();
    void changedDigitsAloneAreDrawn_data();
    void changedDigitsAloneAreDrawn();
    void groupsFollowTheDigitsShape();
    void digitsStandAsTheLabelWouldDrawThem_data();
    void digitsStandAsTheLabelWouldDrawThem();
};

void tst_ucCounterDisplay::display_data() {
    QTest::addColumn<double>("ticks");
    QTest::addColumn<bool>("showDays");
    QTest::addColumn<QString>("digits");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("headings");
    QTest::addColumn<int>("partitions");
    // The headings are spaced to fit the digit groups. The partitions are the lines between the
    // groups, one fewer than the groups.
    const QString withDays = QStringLiteral("day      hour     min     sec");
    const QString hours = QStringLiteral("hour     min     sec");
    // Only the zero description has no trailing space; every other description ends in one.
    QTest::addRow("nothing") << 0.0 << false << "00 00 00"
                             << "0 seconds" << hours << 2;
    // With days on but none counted, the day place shows as a leading space instead of a number.
    QTest::addRow("nothing with days") << 0.0 << true << " 00 00 00"
                                       << "0 seconds" << withDays << 3;
    // 3725000 ticks are 3725 seconds: 1 hour (3600), 2 minutes (120) and 5 seconds.
    QTest::addRow("an hour and a bit") << 3725000.0 << false << "01 02 05"
                                       << "1 hour 2 minutes 5 seconds " << hours << 2;
    // 90061000 ticks are 90061 seconds: 86400 make one day, and the 3661 left are 1 hour, 1 minute
    // and 1 second.
    QTest::addRow("a day with days") << 90061000.0 << true << "1 01 01 01"
                                     << "1 day 1 hour 1 minute 1 second " << withDays << 3;
    // The same value without days puts 25 hours in the first group.
    QTest::addRow("a day without days") << 90061000.0 << false << "25 01 01"
                                        << "25 hours 1 minute 1 second " << hours << 2;
    // The hour group grows to three digits rather than rolling over.
    QTest::addRow("100 hours") << 360000000.0 << false << "100 00 00"
                               << "100 hours " << hours << 2;
    // 1500 ticks are 1.5 seconds, and the display rounds this to 2.
    QTest::addRow("1.5 s shows 2") << 1500.0 << false << "00 00 02"
                                   << "2 seconds " << hours << 2;
}

void tst_ucCounterDisplay::display() {
    QFETCH(double, ticks);
    QFETCH(bool, showDays);
    QFETCH(QString, digits);
    QFETCH(QString, description);
    QFETCH(QString, headings);
    QFETCH(int, partitions);
    ShowDays = showDays;
    ucCounterDisplay counter;
    counter.setTickCount(ticks);
    counter.RefreshDisplay();
    QCOMPARE(digitLabel(counter)->text(), digits);
    QCOMPARE(counter.TimeDescription(), description);
    // The tip is the words followed by one more space.
    QCOMPARE(digitsTip(counter), description + u' ');
    // A screen reader reads the digits with the words as their description.
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(digitLabel(counter));
    QVERIFY(read);
    QCOMPARE(read->text(QAccessible::Name), digits);
    QCOMPARE(read->text(QAccessible::Description), description + u' ');
    QCOMPARE(face(counter)->headings(), headings);
    QCOMPARE(face(counter)->partitionCount(), partitions);
}

void tst_ucCounterDisplay::addTicks_data() {
    QTest::addColumn<bool>("paused");
    QTest::addColumn<double>("amount");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("description");
    // 61000 added to the starting 10000 gives 71000 ticks, which is 71 seconds, or 1 minute 11
    // seconds.
    QTest::addRow("running adds") << false << 61000.0 << 71000.0 << "1 minute 11 seconds ";
    QTest::addRow("zero adds nothing") << false << 0.0 << 10000.0 << "10 seconds ";
    // A negative amount leaves the value as it was; AddTicks never counts down.
    QTest::addRow("negative adds nothing") << false << -5000.0 << 10000.0 << "10 seconds ";
    QTest::addRow("paused adds nothing") << true << 61000.0 << 10000.0 << "10 seconds ";
}

void tst_ucCounterDisplay::addTicks() {
    QFETCH(bool, paused);
    QFETCH(double, amount);
    QFETCH(double, value);
    QFETCH(QString, description);
    ucCounterDisplay counter;
    counter.setTickCount(10000);
    // CalcParts sets the words for the starting value, so rows that add nothing still read 10
    // seconds.
    counter.CalcParts();
    if (paused)
        counter.Pause();
    counter.AddTicks(amount);
    QCOMPARE(counter.TickCount(), value);
    QCOMPARE(counter.TimeDescription(), description);
}

// The light is green while the counter runs and red while it is paused, at its centre on the
// screen, and says which in its tip.
void tst_ucCounterDisplay::lightShowsRunningOrPaused() {
    ucCounterDisplay counter;
    QVERIFY(showAt(counter, 0));
    const QWidget* light = part<QWidget>(counter, QStringLiteral("shpActive"));
    // Each reading waits first, because Pause and Start repaint the light through the event loop
    // and not at once.
    const auto centreColour = [&] {
        QTest::qWait(50);
        return onScreen(counter).pixelColor(light->geometry().center());
    };
    QVERIFY(!counter.Paused());
    QCOMPARE(counter.ActiveColour(), 65280);
    QCOMPARE(centreColour(), QColor(Qt::green));
    QCOMPARE(light->toolTip(), QStringLiteral("Counting"));
    counter.Pause();
    QVERIFY(counter.Paused());
    QCOMPARE(counter.ActiveColour(), 255);
    QCOMPARE(centreColour(), QColor(Qt::red));
    QCOMPARE(light->toolTip(), QStringLiteral("Paused"));
    counter.Start();
    QVERIFY(!counter.Paused());
    QCOMPARE(counter.ActiveColour(), 65280);
    QCOMPARE(centreColour(), QColor(Qt::green));
}

void tst_ucCounterDisplay::resetKeepsRunningOrPaused_data() {
    QTest::addColumn<bool>("paused");
    QTest::addRow("running") << false;
    QTest::addRow("paused") << true;
}

void tst_ucCounterDisplay::resetKeepsRunningOrPaused() {
    QFETCH(bool, paused);
    ucCounterDisplay counter;
    counter.setTickCount(3725000);
    counter.RefreshDisplay();
    if (paused)
        counter.Pause();
    // Reset zeroes the ticks but keeps the paused state. It also brings the digits and words to
    // zero without a RefreshDisplay.
    counter.Reset();
    QCOMPARE(counter.TickCount(), 0.0);
    QCOMPARE(counter.Paused(), paused);
    QCOMPARE(digitLabel(counter)->text(), QStringLiteral("00 00 00"));
    QCOMPARE(counter.TimeDescription(), QStringLiteral("0 seconds"));
}

// Counted while the window was hidden, then reset to the value its face still shows: the words
// follow the value back, though the digits need no drawing.
void tst_ucCounterDisplay::resetAfterCountingUnseen() {
    ucCounterDisplay counter;
    // The first refresh draws zeros. The ticks set after it go only through CalcParts, so the
    // words change while the digits stay at zero.
    counter.RefreshDisplay();
    counter.setTickCount(65000);
    counter.CalcParts();
    QCOMPARE(counter.TimeDescription(), QStringLiteral("1 minute 5 seconds "));
    // The value returns to what the digits already show, yet the words and the tip must still go
    // back to 0 seconds.
    counter.Reset();
    QCOMPARE(counter.TimeDescription(), QStringLiteral("0 seconds"));
    QCOMPARE(digitLabel(counter)->text(), QStringLiteral("00 00 00"));
    QCOMPARE(digitsTip(counter), QStringLiteral("0 seconds "));
}

void tst_ucCounterDisplay::valueWritesDoNotDraw() {
    ucCounterDisplay counter;
    counter.buildFace();
    // Writing ticks alone changes neither the digits nor the words.
    counter.setTickCount(3725000);
    QCOMPARE(digitLabel(counter)->text(), QStringLiteral("00 00 00"));
    QCOMPARE(counter.TimeDescription(), QStringLiteral("0 seconds"));
    // CalcParts changes only the words; the label keeps its digits until RefreshDisplay.
    counter.CalcParts();
    QCOMPARE(counter.TimeDescription(), QStringLiteral("1 hour 2 minutes 5 seconds "));
    QCOMPARE(digitLabel(counter)->text(), QStringLiteral("00 00 00"));
    counter.RefreshDisplay();
    QCOMPARE(digitLabel(counter)->text(), QStringLiteral("01 02 05"));
}

// A counter that has never been shown has no parts, yet keeps its caption, light and value
// and tells its time in words; its parts, made at last, show them all.
void tst_ucCounterDisplay::faceMadeLateShowsTheCounter() {
    ucCounterDisplay counter;
    counter.setCaption(QStringLiteral("Active time today"));
    counter.Pause();
    counter.setTickCount(3725000);
    counter.CalcParts();
    // No child widget exists yet, so the caption, pause state and value checked next are held by
    // the counter itself.
    QVERIFY(counter.findChildren<QWidget*>().isEmpty());
    QCOMPARE(counter.Caption(), QStringLiteral("Active time today"));
    QCOMPARE(counter.ActiveColour(), 255);
    QCOMPARE(counter.TimeDescription(), QStringLiteral("1 hour 2 minutes 5 seconds "));
    // This lookup builds the face, which then takes up the stored caption, paused light and value.
    QCOMPARE(part<QLabel>(counter, QStringLiteral("lblCaption"))->text(),
             QStringLiteral("Active time today"));
    QCOMPARE(part<QWidget>(counter, QStringLiteral("shpActive"))->toolTip(),
             QStringLiteral("Paused"));
    QCOMPARE(digitLabel(counter)->text(), QStringLiteral("01 02 05"));
    // There are two trailing spaces: one ends the words and one is added by the tip.
    QCOMPARE(digitsTip(counter), QStringLiteral("1 hour 2 minutes 5 seconds  "));
}

void tst_ucCounterDisplay::elapsedSecondsAreThousandsOfTicks() {
    ucCounterDisplay counter;
    // Seconds and ticks convert at 1000 ticks a second in both directions, and fractions are kept.
    counter.setElapsedSeconds(90.5);
    QCOMPARE(counter.TickCount(), 90500.0);
    counter.setTickCount(1234);
    QCOMPARE(counter.ElapsedSeconds(), 1.234);
}

void tst_ucCounterDisplay::unchangedDigitsAreNotDrawnAgain() {
    ucCounterDisplay counter;
    counter.show();
    QVERIFY(QTest::qWaitForWindowExposed(&counter));
    PaintCounter painted;
    face(counter)->installEventFilter(&painted);

    counter.setTickCount(5000);
    counter.RefreshDisplay();
    // Waits until the new digits have been painted, then lets any late paint pass before counting
    // again from zero.
    QTRY_VERIFY(painted.paints > 0);
    QTest::qWait(50);

    // Less than half a second more shows the same digits: nothing is drawn.
    painted.paints = 0;
    // 5400 ticks still round to 5 seconds, so the digits stay 00 00 05 and RefreshDisplay must not
    // repaint the face.
    counter.setTickCount(5400);
    counter.RefreshDisplay();
    QTest::qWait(100);
    QCOMPARE(painted.paints, 0);
    QCOMPARE(digitLabel(counter)->text(), QStringLiteral("00 00 05"));

    // 6000 ticks turn the last digit to 6, so a paint must follow.
    counter.setTickCount(6000);
    counter.RefreshDisplay();
    QTRY_VERIFY(painted.paints > 0);
    QCOMPARE(digitLabel(counter)->text(), QStringLiteral("00 00 06"));
}

void tst_ucCounterDisplay::changedDigitsAloneAreDrawn_data() {
    QTest::addColumn<double>("before");
    QTest::addColumn<double>("after");
    QTest::addColumn<int>("digits");
    // 5 to 6 seconds changes one digit; 9 to 10 changes both second digits; 59 to 60 changes both
    // second digits and the minutes' units.
    QTest::newRow("a second") << 5000.0 << 6000.0 << 1;
    QTest::newRow("ten seconds") << 9000.0 << 10000.0 << 2;
    QTest::newRow("a minute") << 59000.0 << 60000.0 << 3;
}

// A change of the digits draws only the digits that changed, and the counter then shows exactly
// what a counter drawn whole with the new digits shows.
void tst_ucCounterDisplay::changedDigitsAloneAreDrawn() {
    QFETCH(double, before);
    QFETCH(double, after);
    QFETCH(int, digits);
    ucCounterDisplay counter;
    QVERIFY(showAt(counter, before));
    PaintCounter painted;
    face(counter)->installEventFilter(&painted);

    counter.setTickCount(after);
    counter.RefreshDisplay();
    QTRY_VERIFY(painted.paints > 0);
    const QLabel* label = digitLabel(counter);
    // The width of a zero in the label's font stands as the digit width. The repainted area may be
    // at most one digit wider than the digits that changed.
    const int digitWidth = label->fontMetrics().horizontalAdvance(u'0');
    const QRect repainted = painted.painted.boundingRect();
    QVERIFY2(repainted.width() <= (digits + 1) * digitWidth,
             qPrintable(QStringLiteral("%1 px repainted for %2 digits of %3 px")
                            .arg(repainted.width())
                            .arg(digits)
                            .arg(digitWidth)));
    QCOMPARE(repainted.right(), label->geometry().right());

    // A second counter drawn whole at the new value must match the first pixel for pixel, so the
    // partial repaint must leave nothing of the old digits.
    ucCounterDisplay whole;
    QVERIFY(showAt(whole, after));
    QCOMPARE(whole.size(), counter.size());
    QCOMPARE(onScreen(counter), onScreen(whole));
}

// The digit groups are measured once for each shape of the digits: a counter that starts to
// show days stands as a new counter showing the same digits does, in the same place.
void tst_ucCounterDisplay::groupsFollowTheDigitsShape() {
    ShowDays = false;
    ucCounterDisplay growing;
    growing.setTickCount(90061000.0);
    growing.RefreshDisplay();
    growing.show();
    // Without days, 90061000 ticks show as 25 01 01, which is three groups and so two partitions.
    QCOMPARE(face(growing)->partitionCount(), 2);
    ShowDays = true;
    // With days on, the refresh reshapes the digits into four groups. The face must measure this
    // new shape rather than keep the old places.
    growing.RefreshDisplay();
    QCOMPARE(digitLabel(growing)->text(), QStringLiteral("1 01 01 01"));
    ucCounterDisplay fresh;
    fresh.setTickCount(90061000.0);
    fresh.RefreshDisplay();
    fresh.show();
    // It is resized to the grown counter's size so both faces are laid out in the same space. QTRY
    // waits for that layout to settle.
    fresh.resize(growing.size());
    QTRY_COMPARE(face(fresh)->geometry(), face(growing)->geometry());
    QCOMPARE(face(growing)->partitionCount(), 3);
    // The partition places must equal those of a counter that never had the old shape.
    QCOMPARE(face(growing)->partitions(), face(fresh)->partitions());
}

// These tests show windows and grab them, so the full main with a display is used, not the guiless
// one.
QTEST_MAIN(tst_ucCounterDisplay)
#include "tst_ucCounterDisplay.moc"

void tst_ucCounterDisplay::digitsStandAsTheLabelWouldDrawThem_data() {
    QTest::addColumn<double>("ticks");
    QTest::addColumn<bool>("showDays");
    QTest::addColumn<int>("pointSize");
    // A point size of 0 keeps the label's own font. The last row sets 31 points, and 45296000
    // ticks read 12 34 56.
    QTest::addRow("hours") << 3725000.0 << false << 0;
    QTest::addRow("days") << 90061000.0 << true << 0;
    // Days are on while the value is under a full day, so the digits keep a blank day place.
    QTest::addRow("no days yet") << 3725000.0 << true << 0;
    QTest::addRow("100 hours") << 360000000.0 << false << 0;
    QTest::addRow("a larger font") << 45296000.0 << false << 31;
}

// The face draws the label's digits glyph by glyph at their measured places: they stand exactly
// where the label, drawing its own text, would have put them. Only the lines between the groups
// differ.
void tst_ucCounterDisplay::digitsStandAsTheLabelWouldDrawThem() {
    QFETCH(double, ticks);
    QFETCH(bool, showDays);
    QFETCH(int, pointSize);
    ShowDays = showDays;
    ucCounterDisplay counter;
    QLabel* digits = digitLabel(counter);
    if (pointSize > 0) {
        QFont larger = digits->font();
        larger.setPointSize(pointSize);
        digits->setFont(larger);
    }
    QVERIFY(showAt(counter, ticks));
    const QImage shown = onScreen(counter);

    // A plain label with the same text, font, alignment, palette and size is rendered off screen
    // as the reference.
    QLabel alone(digits->text());
    alone.setFont(digits->font());
    alone.setAlignment(digits->alignment());
    alone.setPalette(face(counter)->palette());
    alone.setFixedSize(digits->size());
    QImage expected(alone.size(), QImage::Format_RGB32);
    alone.render(&expected);

    // This is where the label sits in the window, used to line the reference image up with the
    // screen grab.
    const QPoint at = digits->mapTo(&counter, QPoint());
    const QList<qreal> partitions = face(counter)->partitions();
    // The label's x is added to a reference column before it is compared with the partition
    // places. Columns within 2 px of a line are skipped, as only those lines differ.
    const auto nearAPartition = [&](int x) {
        return std::any_of(partitions.cbegin(), partitions.cend(),
                           [&](qreal line) { return qAbs(line - (x + digits->x())) < 2; });
    };
    int inked = 0;
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            if (nearAPartition(x))
                continue;
            const QRgb want = expected.pixel(x, y);
            // Pixels that differ from the top-left one are counted as ink, so a reference showing
            // no digits fails the last check.
            inked += want != expected.pixel(0, 0);
            QVERIFY2(shown.pixel(at + QPoint(x, y)) == want,
                     qPrintable(QStringLiteral("differs at %1,%2").arg(x).arg(y)));
        }
    }
    QVERIFY2(inked > 0, "the label drew no digits");
}
