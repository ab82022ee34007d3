/*
 * Tests DBusIdleSource and IdleSourceChooser against idle monitors started through
 * IdleServiceProcess on a private D-Bus daemon. initTestCase starts that daemon and connects to it
 * under a fixed connection name. Each test starts a monitor from a description of which monitor it
 * imitates and how it answers, waits for ready(), and only then reads idle time through a source
 * bound to that connection. Some tests make a monitor vanish mid-test to see how a source and the
 * chooser behave without the service. Every test shares the one bus and connection, which must
 * exist before any test runs and are dropped after the last.
 */
#include "PrivateBus.h"

#include "platform/DBusIdleSource.h"
#include "platform/IdleSourceChooser.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QTest>

#include <memory>

// The desktop's idle monitors as a real bus carries them: a test monitor on a bus of the
// test's own answers in the types and manners real ones do, and in the wrong ones.
class tst_dbusIdleSource : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void answers_data();
    void answers();
    void readInMilliseconds();
    void vanishedMonitorAnswersAgainWhenBack();
    void chooserPassesOverAMonitorThatDoesNotAnswer();
    void chooserLeavesAVanishedMonitorAfterAMinute();

private:
    // Looks the connection up by the name initTestCase registered, so it is usable only between
    // initTestCase and cleanupTestCase; each call gives a handle to that same connection.
    QDBusConnection bus() const { return QDBusConnection(QStringLiteral("tickwell-test")); }
    // Owns the private daemon; its address is where every monitor and the named connection attach.
    std::unique_ptr<PrivateBus> m_bus;
};

void tst_dbusIdleSource::initTestCase() {
    m_bus = std::make_unique<PrivateBus>();
    // An empty address is taken as the daemon failing to start, and the test case stops here
    // rather than failing every test on a dead bus.
    QVERIFY2(!m_bus->address().isEmpty(), "dbus-daemon did not start");
    QVERIFY(QDBusConnection::connectToBus(m_bus->address(), QStringLiteral("tickwell-test"))
                .isConnected());
}

void tst_dbusIdleSource::cleanupTestCase() {
    // The named connection is dropped before the reset below stops the daemon it points at.
    QDBusConnection::disconnectFromBus(QStringLiteral("tickwell-test"));
    m_bus.reset();
}

void tst_dbusIdleSource::answers_data() {
    // Each row gives the monitor started, whether the source asks the GnomeIdleMonitor kind (true)
    // or the ScreenSaverService kind (false), and whether a reading is expected; answers of the
    // wrong sign, type or speed must give no reading rather than a wrong one.
    QTest::addColumn<QStringList>("service");
    QTest::addColumn<bool>("askGnome");
    QTest::addColumn<bool>("answered");
    QTest::addRow("Mutter, unsigned 64-bit")
        << mutterIdleMonitor(QStringLiteral("u64")) << true << true;
    QTest::addRow("KDE, unsigned 32-bit")
        << screenSaverService(QStringLiteral("u32")) << false << true;
    QTest::addRow("negative number")
        << screenSaverService(QStringLiteral("negative")) << false << false;
    QTest::addRow("text") << mutterIdleMonitor(QStringLiteral("text")) << true << false;
    QTest::addRow("fraction") << screenSaverService(QStringLiteral("fraction")) << false << false;
    QTest::addRow("slower than the time-out")
        << mutterIdleMonitor(QStringLiteral("slow")) << true << false;
    // A monitor is running, but it is not the kind the source asks, so no reading is expected.
    QTest::addRow("the other monitor running")
        << screenSaverService(QStringLiteral("u32")) << true << false;
}

void tst_dbusIdleSource::answers() {
    QFETCH(QStringList, service);
    QFETCH(bool, askGnome);
    QFETCH(bool, answered);
    // The source is built only after the monitor reports ready, so a missing reading comes from
    // the answer itself and not from a service not yet on the bus.
    IdleServiceProcess monitor(m_bus->address(), service);
    QVERIFY(monitor.ready());
    DBusIdleSource source(
        askGnome ? DBusIdleSource::GnomeIdleMonitor : DBusIdleSource::ScreenSaverService, bus());
    // Only whether a reading came is compared; readInMilliseconds checks the value.
    QCOMPARE(source.idleMilliseconds().has_value(), answered);
}

// KDE's answer is milliseconds: after half a second without input it says 500 or more, not 0.
void tst_dbusIdleSource::readInMilliseconds() {
    IdleServiceProcess monitor(m_bus->address(), screenSaverService(QStringLiteral("u32")));
    QVERIFY(monitor.ready());
    DBusIdleSource source(DBusIdleSource::ScreenSaverService, bus());
    // Goes through the same bus to reset the monitor's idle time, so the wait below starts from no
    // idle time.
    bus().call(QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.ScreenSaver"),
                                              QStringLiteral("/org/freedesktop/ScreenSaver"),
                                              QStringLiteral("org.freedesktop.ScreenSaver"),
                                              QStringLiteral("SimulateUserActivity")));
    QTest::qWait(500);
    const std::optional<quint64> idle = source.idleMilliseconds();
    QVERIFY(idle);
    // The one-minute upper limit catches a reading that the simulated activity did not reset, or
    // one scaled to a finer unit than milliseconds.
    QVERIFY2(*idle >= 500 && *idle < 60000, qPrintable(QString::number(*idle)));
}

void tst_dbusIdleSource::vanishedMonitorAnswersAgainWhenBack() {
    // One source outlives two monitors, so a later reading must reach the new service under the
    // same name without rebuilding the source.
    DBusIdleSource source(DBusIdleSource::GnomeIdleMonitor, bus());
    {
        IdleServiceProcess monitor(m_bus->address(), mutterIdleMonitor(QStringLiteral("u64")));
        QVERIFY(monitor.ready());
        QVERIFY(source.idleMilliseconds());
        monitor.vanish();
        // Once the monitor has vanished, the same source gives no reading instead of a stale one.
        QVERIFY(!source.idleMilliseconds());
    }
    IdleServiceProcess back(m_bus->address(), mutterIdleMonitor(QStringLiteral("u64")));
    QVERIFY(back.ready());
    QVERIFY(source.idleMilliseconds());
}

namespace {

// Builds a chooser that tries the GnomeIdleMonitor kind before the ScreenSaverService kind, takes
// the time from tick and appends each report line to reports; both are held by reference, so they
// must outlive the chooser.
IdleSourceChooser dbusChooser(const QDBusConnection& bus, quint32& tick, QStringList& reports) {
    return IdleSourceChooser(
        {IdleSourceKind::GnomeIdleMonitor, IdleSourceKind::ScreenSaverService},
        [bus](IdleSourceKind kind) {
            return std::make_unique<DBusIdleSource>(kind == IdleSourceKind::GnomeIdleMonitor
                                                        ? DBusIdleSource::GnomeIdleMonitor
                                                        : DBusIdleSource::ScreenSaverService,
                                                    bus);
        },
        [&tick] { return tick; }, [&reports](const QString& line) { reports << line; });
}

} // namespace

void tst_dbusIdleSource::chooserPassesOverAMonitorThatDoesNotAnswer() {
    // The first kind tried is registered but too slow to answer, so choose() has to move on to the
    // second.
    IdleServiceProcess slow(m_bus->address(), mutterIdleMonitor(QStringLiteral("slow")));
    IdleServiceProcess kde(m_bus->address(), screenSaverService(QStringLiteral("u32")));
    QVERIFY(slow.ready() && kde.ready());
    quint32 tick = 100000;
    QStringList reports;
    IdleSourceChooser chooser = dbusChooser(bus(), tick, reports);
    QVERIFY(chooser.choose());
    QCOMPARE(chooser.sourceName(), DBusIdleSource::ScreenSaverService.name);
}

// A monitor that vanishes mid-run is asked again at every reading, each of which sees no new
// input; a minute later the other monitor is used, and the change is reported once.
void tst_dbusIdleSource::chooserLeavesAVanishedMonitorAfterAMinute() {
    IdleServiceProcess gnome(m_bus->address(), mutterIdleMonitor(QStringLiteral("u64")));
    IdleServiceProcess kde(m_bus->address(), screenSaverService(QStringLiteral("u32")));
    QVERIFY(gnome.ready() && kde.ready());
    quint32 tick = 100000;
    QStringList reports;
    IdleSourceChooser chooser = dbusChooser(bus(), tick, reports);
    QVERIFY(chooser.choose());
    QCOMPARE(chooser.sourceName(), DBusIdleSource::GnomeIdleMonitor.name);
    // The tick of the latest input seen, kept to show that later readings report no newer input.
    const std::optional<quint32> before = chooser.latestInputTick();
    QVERIFY(before);
    gnome.vanish();
    // Missed answers from the first second on; the minute is full at the 61st.
    for (int second = 1; second <= 60; ++second) {
        tick += 1000;
        QCOMPARE(chooser.latestInputTick(), before);
    }
    // Sixty seconds of missed answers is not yet enough to switch.
    QCOMPARE(chooser.sourceName(), DBusIdleSource::GnomeIdleMonitor.name);
    // At 61 seconds after the vanish, with tick at 100000 + 61000 = 161000, the chooser turns to
    // the other monitor, which answers, so a reading is present again.
    tick += 1000;
    QVERIFY(chooser.latestInputTick());
    QCOMPARE(chooser.sourceName(), DBusIdleSource::ScreenSaverService.name);
    // The switch gives exactly one report line, not one per missed reading.
    QCOMPARE(reports.size(), 1);
}

QTEST_GUILESS_MAIN(tst_dbusIdleSource)
#include "tst_dbusIdleSource.moc"
