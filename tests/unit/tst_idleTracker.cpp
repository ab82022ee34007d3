#include "platform/IdleTracker.h"
#include "platform/TickCount.h"

#include <QTest>

// Without any idle source to ask, the user counts as always active, and the user is told
// once, from the event loop rather than from inside the reading.
class tst_idleTracker : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void withoutMonitorAlwaysActiveAndToldOnce();
};

void tst_idleTracker::initTestCase() {
    // No display, no compositor and no session bus: no source can answer.
    qunsetenv("DISPLAY");
    qunsetenv("WAYLAND_DISPLAY");
    qputenv("XDG_SESSION_TYPE", "x11");
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tickwell-test-bus");
}

void tst_idleTracker::withoutMonitorAlwaysActiveAndToldOnce() {
    QStringList notices;
    IdleTrackerSetNoticeHandler([&](const QString& notice) { notices << notice; });
    IdleTrackerInit();
    QVERIFY(IdleTrackerSourceName().isEmpty());
    QVERIFY(notices.isEmpty());
    QTRY_COMPARE(notices.size(), 1);
    QVERIFY(notices.first().contains(QStringLiteral("unavailable")));

    const quint32 before = SystemTickCount();
    const quint32 latest = IdleTrackerGetLastTickCount();
    const quint32 after = SystemTickCount();
    QVERIFY(latest - before <= after - before); // the latest input is now

    IdleTrackerTerm();
    IdleTrackerInit();
    IdleTrackerGetLastTickCount();
    QTest::qWait(50);
    QCOMPARE(notices.size(), 1);
    IdleTrackerSetNoticeHandler(nullptr);
}

QTEST_GUILESS_MAIN(tst_idleTracker)
#include "tst_idleTracker.moc"
