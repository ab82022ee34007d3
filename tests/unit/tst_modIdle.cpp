/*
 * Tests for the idle-timing routines, run against a FakeClock whose tick, last-input value and
 * query availability each test sets. GetDoubleTickCount turns the 32-bit tick into a rising double
 * by adding TickWrapOffset once the tick drops. GetLatestInputTickDouble places the last input on
 * that same base. init resets the module's globals before each test, because the wrap offset and
 * previous reading carry over from one call to the next.
 */
#include "TestSupport.h"

#include "timing/modIdle.h"

#include <QTest>

class tst_modIdle : public QObject {
    Q_OBJECT
private slots:
    void init();
    void unsignedLongToDouble_data();
    void unsignedLongToDouble();
    void tickWrap();
    void uptimeBeyondSignedRange();
    void latestInputBorrowsWrapOffset_data();
    void latestInputBorrowsWrapOffset();
    void failingQueryReadsAsZero();
    void idleSourceChoice_data();
    void idleSourceChoice();

private:
    void resetIdleState();
};

// Restores the globals the timing code keeps between calls; a leftover offset or previous reading
// would shift every later reading.
void tst_modIdle::resetIdleState() {
    TickWrapOffset = 0;
    PreviousTickReading = 0;
    StartTick = 0;
    LastRefreshTick = 0;
    IdleTrackerHooked = false;
    UseLastInputInfo = true;
}

void tst_modIdle::init() {
    resetIdleState();
}

void tst_modIdle::unsignedLongToDouble_data() {
    QTest::addColumn<qint32>("in");
    QTest::addColumn<double>("expected");
    QTest::addRow("zero") << 0 << 0.0;
    // Each input is read as unsigned, so -1 becomes 4294967295 and the smallest signed value
    // becomes 2147483648.
    QTest::addRow("minus one") << -1 << 4294967295.0;
    QTest::addRow("largest signed") << 2147483647 << 2147483647.0;
    QTest::addRow("smallest signed") << qint32(-2147483647 - 1) << 2147483648.0;
    QTest::addRow("raw 4294967295") << static_cast<qint32>(quint32(4294967295u)) << 4294967295.0;
}

void tst_modIdle::unsignedLongToDouble() {
    QFETCH(qint32, in);
    QFETCH(double, expected);
    QCOMPARE(UnsignedLongToDouble(in), expected);
}

// 4294967000 followed by 500 is a drop, so the offset becomes 4294967295 and the reading is 500 +
// 4294967295 = 4294967795. The following 600 rises again and keeps that same offset.
void tst_modIdle::tickWrap() {
    FakeClock clock;
    clock.tick = 4294967000u;
    QCOMPARE(GetDoubleTickCount(), 4294967000.0);
    clock.tick = 500;
    QCOMPARE(GetDoubleTickCount(), 4294967795.0);
    QCOMPARE(TickWrapOffset, 4294967295.0);
    clock.tick = 600;
    QCOMPARE(GetDoubleTickCount(), 4294967895.0);
    QCOMPARE(TickWrapOffset, 4294967295.0);
}

// Ticks past 2147483647 must come out as their unsigned value, each above the one before, with no
// wrap applied.
void tst_modIdle::uptimeBeyondSignedRange() {
    FakeClock clock;
    double previous = -1;
    for (quint32 tick : {2147483000u, 2147483647u, 2147483648u, 3000000000u, 4294967295u}) {
        clock.tick = tick;
        const double reading = GetDoubleTickCount();
        QVERIFY2(reading > previous, qPrintable(QString::number(tick)));
        QCOMPARE(reading, double(tick));
        previous = reading;
    }
}

// The latest input lies on the same base as the tick; one from before a wrap stays before it.
void tst_modIdle::latestInputBorrowsWrapOffset_data() {
    QTest::addColumn<quint32>("tickBefore");
    QTest::addColumn<quint32>("tickAfter");
    QTest::addColumn<quint32>("input");
    QTest::addColumn<double>("expected");
    QTest::addRow("no wrap") << 1000u << 5000u << 4000u << 4000.0;
    // Input 400 is not above the raw tick 800, so it shares the offset: 400 + 4294967295 =
    // 4294967695.
    QTest::addRow("input after the wrap") << 4294967000u << 800u << 400u << 4294967695.0;
    // Input 4294966000 is above the raw tick 800, so it counts as coming from before the wrap and
    // gets no offset.
    QTest::addRow("input before the wrap") << 4294967000u << 800u << 4294966000u << 4294966000.0;
    // 800 + 4294967295 = 4294968095, equal to the current tick reading.
    QTest::addRow("input at the current tick") << 4294967000u << 800u << 800u << 4294968095.0;
}

void tst_modIdle::latestInputBorrowsWrapOffset() {
    QFETCH(quint32, tickBefore);
    QFETCH(quint32, tickAfter);
    QFETCH(quint32, input);
    QFETCH(double, expected);
    FakeClock clock;
    clock.tick = tickBefore;
    // Two readings, the second lower, so the wrap is seen and TickWrapOffset is set before the
    // input is read.
    GetDoubleTickCount();
    clock.tick = tickAfter;
    GetDoubleTickCount();
    clock.lastInput = input;
    QCOMPARE(GetLatestInputTickDouble(), expected);
    // Reading again changes nothing: the input does not drift to after the tick.
    QCOMPARE(GetLatestInputTickDouble(), expected);
    // An input reading may equal the tick reading but never exceed it.
    QVERIFY(GetLatestInputTickDouble() <= GetDoubleTickCount());
}

// When the last-input query fails, both the raw and the double form read as 0, not the stored
// 85000.
void tst_modIdle::failingQueryReadsAsZero() {
    FakeClock clock;
    clock.tick = 90000;
    clock.lastInput = 85000;
    clock.lastInputFails = true;
    QCOMPARE(GetLastInputTime(), 0);
    QCOMPARE(GetLatestInputTickDouble(), 0.0);
}

void tst_modIdle::idleSourceChoice_data() {
    QTest::addColumn<bool>("lastInputQuery");
    QTest::addColumn<int>("trackerCalls");
    QTest::addRow("X11 query") << true << 0;
    QTest::addRow("idle tracker") << false << 1;
}

// With the last-input query, UseLastInputInfo stays true and no tracker is started. Without it,
// InitIdleTracker sets the tracker up once and UnhookIdle tears it down once. IdleTrackerHooked is
// set either way, and the input reads as 12000 from both sources.
void tst_modIdle::idleSourceChoice() {
    QFETCH(bool, lastInputQuery);
    QFETCH(int, trackerCalls);
    FakeClock clock;
    clock.lastInputQuery = lastInputQuery;
    clock.tick = 12345;
    clock.lastInput = 12000;
    InitIdleTracker();
    QCOMPARE(UseLastInputInfo, lastInputQuery);
    QVERIFY(IdleTrackerHooked);
    QCOMPARE(GetLatestInputTickDouble(), 12000.0);
    UnhookIdle();
    QCOMPARE(clock.idleTrackerInits, trackerCalls);
    QCOMPARE(clock.idleTrackerTerms, trackerCalls);
}

QTEST_GUILESS_MAIN(tst_modIdle)
#include "tst_modIdle.moc"
