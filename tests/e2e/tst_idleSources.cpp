#include "E2eSupport.h"
#include "PrivateBus.h"

#include "platform/WaylandIdleSource.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QTest>

#include <functional>

Q_DECLARE_METATYPE(WaylandIdleSource::Protocol)

// The real program's active time from the idle source its session offers: the idle
// notification of a headless sway that scripts/test starts, with the program on Wayland and
// under XWayland, input coming through sway's virtual keyboard; and KDE's screen saver service
// (a stand-in on a bus of the test's own) where the compositor named cannot be reached.
class tst_idleSources : public QObject {
    Q_OBJECT
private slots:
    void init();
    void swayProtocols_data();
    void swayProtocols();
    void swayIdleNotification_data();
    void swayIdleNotification();
    void gnomeIdleMonitorOfHeadlessMutter();
    void screenSaverServiceWhereNoCompositorAnswers();

private:
    void typeShift();
    void activeFollowsInput(TickwellProcess& tickwell, const QString& source,
                            const std::function<void()>& input);
};

namespace {

// Input for about ms milliseconds, five times a second.
void inputFor(const std::function<void()>& input, int ms) {
    for (int elapsed = 0; elapsed < ms; elapsed += 200) {
        input();
        QTest::qWait(200);
    }
}

double active(const QMap<QString, double>& refresh) {
    return refresh.value(QStringLiteral("TotalActive"), -1);
}

// Starts the program in the home with the quick settings and these session variables; an
// empty value takes the variable away.
void startInSession(TickwellProcess& tickwell, const E2eHome& home,
                    const QMap<QString, QString>& session) {
    home.writeSettings(QuickSettings);
    QProcessEnvironment environment = home.environment();
    for (auto it = session.cbegin(); it != session.cend(); ++it) {
        if (it.value().isEmpty())
            environment.remove(it.key());
        else
            environment.insert(it.key(), it.value());
    }
    tickwell.process().setProcessEnvironment(environment);
    tickwell.start();
}

// The idle period of the quick settings, the second the compositor waits before it says
// "idle", and a margin.
constexpr int SilenceMs = 1500 + 1000 + 1500;

} // namespace

void tst_idleSources::activeFollowsInput(TickwellProcess& tickwell, const QString& source,
                                         const std::function<void()>& input) {
    QVERIFY2(
        tickwell.waitForTrace(
            [&](const QString& line) { return line.startsWith(QStringLiteral("idle source=")); },
            20000),
        qPrintable(tickwell.otherLines().join(u'\n')));
    QVERIFY(tickwell.traceLines().contains(QStringLiteral("idle source=") + source));

    inputFor(input, 2000);
    const QMap<QString, double> typing = tickwell.nextRefresh();
    inputFor(input, 2000);
    const QMap<QString, double> typed = tickwell.nextRefresh();
    QVERIFY2(active(typed) - active(typing) >= 1500,
             qPrintable(QStringLiteral("%1 -> %2").arg(active(typing)).arg(active(typed))));

    QTest::qWait(SilenceMs);
    const QMap<QString, double> silent = tickwell.nextRefresh();
    QTest::qWait(2000);
    const QMap<QString, double> stillSilent = tickwell.nextRefresh();
    QCOMPARE(active(stillSilent), active(silent));
    QVERIFY(stillSilent.value(QStringLiteral("TotalTicks")) >=
            silent.value(QStringLiteral("TotalTicks")) + 1500);

    // Input after idleness counts again.
    inputFor(input, 2000);
    QVERIFY(active(tickwell.nextRefresh()) > active(stillSilent));
}

void tst_idleSources::init() {
    const QString problem = qEnvironmentVariable("TICKWELL_SWAY_PROBLEM");
    const bool needsSway = QString::fromLatin1(QTest::currentTestFunction()).startsWith(u"sway");
    if (needsSway && !problem.isEmpty())
        QSKIP(qPrintable(QStringLiteral("headless sway could not start here: ") + problem));
    if (needsSway)
        QVERIFY2(!qEnvironmentVariableIsEmpty("TICKWELL_SWAY_SOCKET"),
                 "no sway: scripts/test starts one and names its socket in TICKWELL_SWAY_SOCKET");
}

// A key through sway's virtual keyboard, as wtype sends it.
void tst_idleSources::typeShift() {
    QProcessEnvironment typist = QProcessEnvironment::systemEnvironment();
    typist.insert(QStringLiteral("WAYLAND_DISPLAY"), qEnvironmentVariable("TICKWELL_SWAY_SOCKET"));
    QProcess wtype;
    wtype.setProcessEnvironment(typist);
    wtype.start(QStringLiteral("wtype"), {QStringLiteral("-k"), QStringLiteral("Shift_L")});
    QVERIFY(wtype.waitForFinished(5000));
}

// Each protocol the compositor offers says idle a second after the latest input, and active
// again at the next; one it does not offer answers nothing. sway offers at least one.
void tst_idleSources::swayProtocols_data() {
    QTest::addColumn<WaylandIdleSource::Protocol>("protocol");
    QTest::addRow("ext-idle-notify-v1") << WaylandIdleSource::Protocol::IdleNotify;
    QTest::addRow("org_kde_kwin_idle") << WaylandIdleSource::Protocol::KdeIdle;
}

void tst_idleSources::swayProtocols() {
    QFETCH(WaylandIdleSource::Protocol, protocol);
    qputenv("WAYLAND_DISPLAY", qgetenv("TICKWELL_SWAY_SOCKET"));
    WaylandIdleSource source(protocol);
    const std::optional<quint64> first = source.idleMilliseconds();
    const bool offered = first.has_value();
    if (protocol == WaylandIdleSource::Protocol::IdleNotify) {
        WaylandIdleSource other(WaylandIdleSource::Protocol::KdeIdle);
        QVERIFY2(offered || other.idleMilliseconds(), "sway offers neither idle protocol");
    }
    if (!offered)
        return;
    typeShift();
    QTRY_COMPARE(source.idleMilliseconds(), std::optional<quint64>(0));
    QTRY_VERIFY_WITH_TIMEOUT(source.idleMilliseconds().value_or(0) >= 1500, 5000);
    typeShift();
    QTRY_COMPARE(source.idleMilliseconds(), std::optional<quint64>(0));
}

void tst_idleSources::swayIdleNotification_data() {
    QTest::addColumn<QString>("platform");
    QTest::addRow("Wayland") << "wayland";
    QTest::addRow("XWayland") << "xcb";
}

void tst_idleSources::swayIdleNotification() {
    QFETCH(QString, platform);
    const QString socket = qEnvironmentVariable("TICKWELL_SWAY_SOCKET");

    E2eHome home;
    TickwellProcess tickwell(home);
    startInSession(
        tickwell, home,
        {{QStringLiteral("QT_QPA_PLATFORM"), platform},
         {QStringLiteral("WAYLAND_DISPLAY"), socket},
         {QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland")},
         {QStringLiteral("DISPLAY"), platform == QLatin1String("xcb")
                                         ? qEnvironmentVariable("TICKWELL_SWAY_X11_DISPLAY")
                                         : QString()}});

    activeFollowsInput(tickwell, QStringLiteral("Wayland idle notification"),
                       [this] { typeShift(); });
}

// GNOME's compositor offers no idle protocol (in this version), so its DBus idle monitor is
// asked; input comes through its own remote desktop interface, from a session that lives as
// long as the connection that made it.
void tst_idleSources::gnomeIdleMonitorOfHeadlessMutter() {
    const QString problem = qEnvironmentVariable("TICKWELL_MUTTER_PROBLEM");
    if (!problem.isEmpty())
        QSKIP(qPrintable(QStringLiteral("headless mutter could not start here: ") + problem));
    const QString address = qEnvironmentVariable("TICKWELL_MUTTER_BUS");
    QVERIFY2(!address.isEmpty(), "no mutter: scripts/test starts one and names its bus in "
                                 "TICKWELL_MUTTER_BUS");
    QDBusConnection remote = QDBusConnection::connectToBus(address, QStringLiteral("mutter-input"));
    QVERIFY(remote.isConnected());
    const QString service = QStringLiteral("org.gnome.Mutter.RemoteDesktop");
    const QDBusMessage created = remote.call(
        QDBusMessage::createMethodCall(service, QStringLiteral("/org/gnome/Mutter/RemoteDesktop"),
                                       service, QStringLiteral("CreateSession")));
    QCOMPARE(created.type(), QDBusMessage::ReplyMessage);
    const QString session = created.arguments().value(0).value<QDBusObjectPath>().path();
    const QString sessionInterface = service + QStringLiteral(".Session");
    const auto sessionCall = [&](const QString& method, const QVariantList& arguments) {
        QDBusMessage call =
            QDBusMessage::createMethodCall(service, session, sessionInterface, method);
        call.setArguments(arguments);
        return remote.call(call);
    };
    QCOMPARE(sessionCall(QStringLiteral("Start"), {}).type(), QDBusMessage::ReplyMessage);

    E2eHome home;
    TickwellProcess tickwell(home);
    startInSession(
        tickwell, home,
        {{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland")},
         {QStringLiteral("WAYLAND_DISPLAY"), qEnvironmentVariable("TICKWELL_MUTTER_SOCKET")},
         {QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland")},
         {QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address},
         {QStringLiteral("DISPLAY"), QString()}});

    constexpr quint32 ShiftL = 0xffe1;
    activeFollowsInput(tickwell, QStringLiteral("GNOME idle monitor"), [&] {
        for (bool pressed : {true, false})
            sessionCall(QStringLiteral("NotifyKeyboardKeysym"), {ShiftL, pressed});
    });
    sessionCall(QStringLiteral("Stop"), {});
    QDBusConnection::disconnectFromBus(QStringLiteral("mutter-input"));
}

// WAYLAND_DISPLAY names a socket that does not exist: the compositor's protocols answer
// nothing, GNOME's monitor is not on the bus, and KDE's screen saver service is used.
void tst_idleSources::screenSaverServiceWhereNoCompositorAnswers() {
    PrivateBus bus;
    QVERIFY(!bus.address().isEmpty());
    IdleServiceProcess kde(bus.address(), screenSaverService(QStringLiteral("u32")));
    QVERIFY(kde.ready());
    QDBusConnection connection =
        QDBusConnection::connectToBus(bus.address(), QStringLiteral("tickwell-e2e"));
    QVERIFY(connection.isConnected());

    E2eHome home;
    TickwellProcess tickwell(home);
    startInSession(tickwell, home,
                   {{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb")},
                    {QStringLiteral("WAYLAND_DISPLAY"), home.path() + QStringLiteral("/none")},
                    {QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address()}});

    activeFollowsInput(tickwell, QStringLiteral("desktop screen saver service"), [&] {
        connection.call(QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.ScreenSaver"),
            QStringLiteral("/org/freedesktop/ScreenSaver"),
            QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("SimulateUserActivity")));
    });
    QDBusConnection::disconnectFromBus(QStringLiteral("tickwell-e2e"));
}

QTEST_GUILESS_MAIN(tst_idleSources)
#include "tst_idleSources.moc"
