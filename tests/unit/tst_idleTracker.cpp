#include "platform/IdleTracker.h"
#include "platform/TickCount.h"

#include <QTest>

// Without any idle monitor to ask, the user counts as always active, and the user is told
// once.
class tst_idleTracker : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void withoutMonitorAlwaysActiveAndToldOnce();
};

void tst_idleTracker::initTestCase() {
    // No session bus: neither monitor can answer.
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tickwell-test-bus");
}

void tst_idleTracker::withoutMonitorAlwaysActiveAndToldOnce() {
    QStringList notices;
    IdleTrackerSetNoticeHandler([&](const QString& notice) { notices << notice; });
    IdleTrackerInit();
    QCOMPARE(notices.size(), 1);
    QVERIFY(notices.first().contains(QStringLiteral("unavailable")));

    const quint32 before = SystemTickCount();
    const quint32 latest = IdleTrackerGetLastTickCount();
    const quint32 after = SystemTickCount();
    QVERIFY(latest - before <= after - before); // the latest input is now

    IdleTrackerTerm();
    IdleTrackerInit();
    IdleTrackerGetLastTickCount();
    QCOMPARE(notices.size(), 1);
    IdleTrackerSetNoticeHandler(nullptr);
}

QTEST_GUILESS_MAIN(tst_idleTracker)
#include "tst_idleTracker.moc"
