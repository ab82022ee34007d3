/*
 * Checks the stopwatch counter and the shared stopwatch numbering. StopwatchCount adds each
 * refresh's elapsed and active time to its Total and Active and to an hour record, Hours. Hours
 * stops at a cap and keeps the rest as surplus, while the stopwatch totals themselves have no cap.
 * The numbering functions share OpenStopwatchCount and LastStopwatchNumber: CheckStopwatchLimits
 * is asked first, TakeStopwatchNumber is called only when it answers None, and
 * ReleaseStopwatchNumber undoes one take.
 */
#include "app/AppGlobals.h"
#include "ui/StopwatchCount.h"
#include "ui/StopwatchNumbers.h"

#include <QTest>

#include <limits>

using namespace Qt::StringLiterals;

// Lets StopwatchLimit serve as a QTest data column and be fetched with QFETCH.
Q_DECLARE_METATYPE(StopwatchLimit)

namespace {

// The hourCap rows expect the hour record to stop growing here; time beyond it goes to the surplus
// fields.
constexpr double HourCap = 36000000;
// The largest number a stopwatch can be given, used for the rows at the end of the range.
constexpr qint32 Largest = std::numeric_limits<qint32>::max();

} // namespace

class tst_stopwatchCount : public QObject {
    Q_OBJECT
private slots:
    void counting_data();
    void counting();
    void resetKeepsStateAndHour();
    void hourCap_data();
    void hourCap();
    void numbering_data();
    void numbering();
    void numbersStartAgainOnceAllClosed();
    void limitTexts();
};

void tst_stopwatchCount::counting_data() {
    QTest::addColumn<bool>("started");
    QTest::addColumn<bool>("userActive");
    QTest::addColumn<double>("thisActive");
    QTest::addColumn<double>("tickDiff");
    QTest::addColumn<double>("total");
    QTest::addColumn<double>("active");
    QTest::addColumn<bool>("activePaused");
    // UpdateStopwatch takes whether the user was active, then the active time and the elapsed time
    // of the refresh.
    QTest::addRow("running, user active")
        << true << true << 1000.0 << 1000.0 << 1000.0 << 1000.0 << false;
    QTest::addRow("running, user idle: the total goes on")
        << true << false << 0.0 << 1000.0 << 1000.0 << 0.0 << true;
    // The user is idle by the end of the refresh: the 400 ms active before that still counts, and
    // the active counter stops.
    QTest::addRow("running, user turns idle half way")
        << true << false << 400.0 << 1000.0 << 1000.0 << 400.0 << true;
    // A paused stopwatch counts nothing, active input or not, and its active counter stays paused.
    QTest::addRow("paused, user active") << false << true << 1000.0 << 1000.0 << 0.0 << 0.0 << true;
    QTest::addRow("paused, user idle") << false << false << 0.0 << 1000.0 << 0.0 << 0.0 << true;
}

void tst_stopwatchCount::counting() {
    QFETCH(bool, started);
    QFETCH(bool, userActive);
    QFETCH(double, thisActive);
    QFETCH(double, tickDiff);
    QFETCH(double, total);
    QFETCH(double, active);
    QFETCH(bool, activePaused);
    StopwatchCount count;
    // A new counter begins paused, with its active counter paused too.
    QVERIFY(count.Paused());
    QVERIFY(count.ActivePaused());
    if (started)
        count.Start();
    count.UpdateStopwatch(userActive, thisActive, tickDiff);
    QCOMPARE(count.Total, total);
    QCOMPARE(count.Active, active);
    QCOMPARE(count.Paused(), !started);
    QCOMPARE(count.ActivePaused(), activePaused);
    // The hour counts what the stopwatch counts.
    QCOMPARE(count.Hours.total, total);
    QCOMPARE(count.Hours.active, active);

    // Input again: a running stopwatch's active counter runs again, a paused one's does not.
    count.UpdateStopwatch(true, 500, 500);
    QCOMPARE(count.ActivePaused(), !started);
    QCOMPARE(count.Active, active + (started ? 500 : 0));
}

void tst_stopwatchCount::resetKeepsStateAndHour() {
    StopwatchCount count;
    count.Start();
    count.UpdateStopwatch(true, 3000, 5000);
    // Reset clears the stopwatch totals but leaves Hours and the running state as they were.
    count.Reset();
    QCOMPARE(count.Total, 0.0);
    QCOMPARE(count.Active, 0.0);
    QVERIFY(!count.Paused());
    // That time was spent in this hour all the same.
    QCOMPARE(count.Hours.total, 5000.0);
    QCOMPARE(count.Hours.active, 3000.0);
    count.Pause();
    count.Reset();
    QVERIFY(count.Paused());
}

void tst_stopwatchCount::hourCap_data() {
    QTest::addColumn<double>("before");
    QTest::addColumn<double>("added");
    QTest::addColumn<double>("hour");
    QTest::addColumn<double>("surplus"); // 0 before
    QTest::addRow("below the cap") << 1000.0 << 2000.0 << 3000.0 << 0.0;
    QTest::addRow("up to the cap") << HourCap - 1000 << 1000.0 << HourCap << 0.0;
    // 3500 ms against a 1000 ms gap to the cap: 1000 fills the hour and 2500 becomes surplus.
    QTest::addRow("beyond the cap") << HourCap - 1000 << 3500.0 << HourCap << 2500.0;
    // Already at the cap, all 1000 ms goes to surplus.
    QTest::addRow("at the cap already") << HourCap << 1000.0 << HourCap << 1000.0;
}

void tst_stopwatchCount::hourCap() {
    QFETCH(double, before);
    QFETCH(double, added);
    QFETCH(double, hour);
    QFETCH(double, surplus);
    StopwatchCount count;
    count.Start();
    // Both counters start at the same value and both surpluses at 0, so the active and total sides
    // must end alike.
    count.Hours = {before, before, 0, 0};
    count.UpdateStopwatch(true, added, added);
    QCOMPARE(count.Hours.active, hour);
    QCOMPARE(count.Hours.total, hour);
    QCOMPARE(count.Hours.activeSurplus, surplus);
    QCOMPARE(count.Hours.totalSurplus, surplus);
    // The stopwatch itself has no cap.
    QCOMPARE(count.Total, added);
}

void tst_stopwatchCount::numbering_data() {
    QTest::addColumn<int>("open");
    QTest::addColumn<int>("last");
    QTest::addColumn<StopwatchLimit>("limit");
    QTest::addColumn<int>("number"); // given when there is no limit
    QTest::addRow("the first") << 0 << 0 << StopwatchLimit::None << 1;
    // Two are open and the last number given was 5, so the next is 6.
    QTest::addRow("beside two open") << 2 << 5 << StopwatchLimit::None << 6;
    // With none open, the numbers start again at 1, whatever was last given.
    QTest::addRow("none open: numbers start again") << 0 << 7 << StopwatchLimit::None << 1;
    QTest::addRow("none open, after the largest number")
        << 0 << Largest << StopwatchLimit::None << 1;
    // Open stopwatches with the largest number already given leave no number to take.
    QTest::addRow("the largest number given") << 3 << Largest << StopwatchLimit::NoMoreNumbers << 0;
    QTest::addRow("the last number there is")
        << 3 << Largest - 1 << StopwatchLimit::None << Largest;
    // 32767 open is refused as too many, while 32766 open still gets the next number, 40001.
    QTest::addRow("32767 open") << 32767 << 40000 << StopwatchLimit::TooManyOpen << 0;
    QTest::addRow("32766 open") << 32766 << 40000 << StopwatchLimit::None << 40001;
}

void tst_stopwatchCount::numbering() {
    QFETCH(int, open);
    QFETCH(int, last);
    QFETCH(StopwatchLimit, limit);
    QFETCH(int, number);
    // Both are globals, so each row sets them outright.
    OpenStopwatchCount = open;
    LastStopwatchNumber = last;
    QCOMPARE(CheckStopwatchLimits(), limit);
    if (limit != StopwatchLimit::None) {
        // Refused, nothing else changes.
        QCOMPARE(OpenStopwatchCount, open);
        QCOMPARE(LastStopwatchNumber, last);
        return;
    }
    // Taking a number counts one more open stopwatch and records the number as the last given.
    QCOMPARE(TakeStopwatchNumber(), number);
    QCOMPARE(OpenStopwatchCount, open + 1);
    QCOMPARE(LastStopwatchNumber, number);
}

void tst_stopwatchCount::numbersStartAgainOnceAllClosed() {
    OpenStopwatchCount = 0;
    LastStopwatchNumber = 0;
    QCOMPARE(CheckStopwatchLimits(), StopwatchLimit::None);
    QCOMPARE(TakeStopwatchNumber(), 1);
    QCOMPARE(CheckStopwatchLimits(), StopwatchLimit::None);
    QCOMPARE(TakeStopwatchNumber(), 2);
    // Release lowers the open count only; the last number stays, so numbering goes on from it.
    ReleaseStopwatchNumber();
    // One is still open: the next is 3.
    QCOMPARE(CheckStopwatchLimits(), StopwatchLimit::None);
    QCOMPARE(TakeStopwatchNumber(), 3);
    ReleaseStopwatchNumber();
    ReleaseStopwatchNumber();
    QCOMPARE(OpenStopwatchCount, 0);
    QCOMPARE(CheckStopwatchLimits(), StopwatchLimit::None);
    // Only once the count is back to 0 does the next take restart at 1.
    QCOMPARE(TakeStopwatchNumber(), 1);
}

void tst_stopwatchCount::limitTexts() {
    // The texts are compared exactly, so any change of wording must be made here as well.
    QCOMPARE(StopwatchLimitPrompt(StopwatchLimit::NoMoreNumbers),
             u"You have opened a large number of stopwatches. Please restart Tickwell to reset "
             "the stopwatch counter."_s);
    QCOMPARE(StopwatchLimitTitle(StopwatchLimit::NoMoreNumbers),
             u"No more free stopwatch numbers"_s);
    QCOMPARE(StopwatchLimitPrompt(StopwatchLimit::TooManyOpen),
             u"You can't open any more stopwatches"_s);
    QCOMPARE(StopwatchLimitTitle(StopwatchLimit::TooManyOpen), u"Too many stopwatches open."_s);
}

// QTEST_APPLESS_MAIN builds no application object; these tests run without one.
QTEST_APPLESS_MAIN(tst_stopwatchCount)
#include "tst_stopwatchCount.moc"
