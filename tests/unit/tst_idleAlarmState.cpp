#include "platform/X11IdleAlarms.h"

#include <QTest>

// The latest input as the server's idle and resume alarms tell it: counted as now until the
// idle alarm, then known to the millisecond until input resumes, across the tick's wrap.
class tst_idleAlarmState : public QObject {
    Q_OBJECT
private slots:
    void idleMilliseconds_data();
    void idleMilliseconds();
    void serverAlarmsAnswer();
};

void tst_idleAlarmState::idleMilliseconds_data() {
    QTest::addColumn<QList<int>>("events"); // 1 idled, 2 resumed, at the ticks below
    QTest::addColumn<QList<quint32>>("ticks");
    QTest::addColumn<QList<quint64>>("idleAtEvent");
    QTest::addColumn<quint32>("tickNow");
    QTest::addColumn<quint64>("idle");
    QTest::addRow("no alarm yet: input is now")
        << QList<int>{} << QList<quint32>{} << QList<quint64>{} << 5000u << quint64(0);
    QTest::addRow("idle alarm: since the input before it")
        << QList<int>{1} << QList<quint32>{10500} << QList<quint64>{500} << 70000u
        << quint64(60000);
    QTest::addRow("idle alarm seen late keeps the server's idle time")
        << QList<int>{1} << QList<quint32>{10800} << QList<quint64>{800} << 10800u << quint64(800);
    QTest::addRow("resumed: input is now again") << QList<int>{1, 2} << QList<quint32>{10500, 40000}
                                                 << QList<quint64>{500, 0} << 40900u << quint64(0);
    QTest::addRow("idle again after resuming")
        << QList<int>{1, 2, 1} << QList<quint32>{10500, 40000, 40700} << QList<quint64>{500, 0, 600}
        << 41100u << quint64(1000);
    QTest::addRow("the tick wrapped while idle") << QList<int>{1} << QList<quint32>{4294967000u}
                                                 << QList<quint64>{500} << 2000u << quint64(2796);
    QTest::addRow("idle since before the tick wrapped")
        << QList<int>{1} << QList<quint32>{300} << QList<quint64>{1000} << 1300u << quint64(2000);
}

void tst_idleAlarmState::idleMilliseconds() {
    QFETCH(QList<int>, events);
    QFETCH(QList<quint32>, ticks);
    QFETCH(QList<quint64>, idleAtEvent);
    QFETCH(quint32, tickNow);
    QFETCH(quint64, idle);
    IdleAlarmState state;
    for (qsizetype i = 0; i < events.size(); ++i) {
        if (events[i] == 1)
            state.idled(ticks[i], idleAtEvent[i]);
        else
            state.resumed(ticks[i]);
    }
    QCOMPARE(state.idleMilliseconds(tickNow), idle);
    QCOMPARE(state.idle(), !events.isEmpty() && events.last() == 1);
}

// On a real X server (the test run's Xvfb), the idle counter is found among the server's
// counters and its alarm says when input stopped, without the event loop: nobody types on the
// test run's display.
void tst_idleAlarmState::serverAlarmsAnswer() {
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("no X server named by DISPLAY");
    X11IdleAlarms alarms;
    QVERIFY(alarms.IsOpen());
    QTRY_VERIFY_WITH_TIMEOUT(alarms.IdleMilliseconds() >= X11IdleAlarms::IdleAfterMs, 5000);
}

QTEST_GUILESS_MAIN(tst_idleAlarmState)
#include "tst_idleAlarmState.moc"
