#include "PrivateBus.h"
#include "PrivateXServer.h"
#include "platform/TrayPresence.h"

#include <QDBusConnection>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {

// Another program on the display, taking the tray's selection as a tray host does when it
// starts, and losing it when it ends.
class TrayHost {
public:
    TrayHost() {
        int screen = 0;
        m_connection = xcb_connect(nullptr, &screen);
        xcb_screen_iterator_t roots = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
        for (; screen > 0; --screen)
            xcb_screen_next(&roots);
        const xcb_window_t window = xcb_generate_id(m_connection);
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, roots.data->root, 0, 0, 1, 1,
                          0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        const QByteArray name = "_NET_SYSTEM_TRAY_S" + QByteArray::number(screen);
        xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
            m_connection,
            xcb_intern_atom(m_connection, 0, static_cast<uint16_t>(name.size()), name.constData()),
            nullptr);
        xcb_set_selection_owner(m_connection, window, atom->atom, XCB_CURRENT_TIME);
        std::free(atom);
        xcb_flush(m_connection);
    }
    ~TrayHost() { end(); }
    TrayHost(const TrayHost&) = delete;
    TrayHost& operator=(const TrayHost&) = delete;

    // As a crash would: the server frees the window and the selection with the connection.
    void end() {
        if (m_connection)
            xcb_disconnect(m_connection);
        m_connection = nullptr;
    }

private:
    xcb_connection_t* m_connection = nullptr;
};

} // namespace

// News of a notification area coming and going, from the real X server of the test run and
// from a bus of the test's own.
class tst_trayPresence : public QObject {
    Q_OBJECT
private slots:
    void trayHostsComingAndGoingAreTold();
    void notifierWatcherComingAndGoingIsTold();
};

void tst_trayPresence::trayHostsComingAndGoingAreTold() {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("Xvfb did not start");
    TrayPresence presence;
    QVERIFY(presence.Watched());
    QSignalSpy changes(&presence, &TrayPresence::changed);
    auto host = std::make_unique<TrayHost>();
    QTRY_COMPARE(changes.size(), 1);
    host->end();
    QTRY_COMPARE(changes.size(), 2);
    // Another host starting later is told too.
    host = std::make_unique<TrayHost>();
    QTRY_COMPARE(changes.size(), 3);
    host->end();
    QTRY_COMPARE(changes.size(), 4);
}

void tst_trayPresence::notifierWatcherComingAndGoingIsTold() {
    PrivateBus bus;
    if (bus.address().isEmpty())
        QSKIP("dbus-daemon did not start");
    TrayPresence presence(bus.address());
    QSignalSpy changes(&presence, &TrayPresence::changed);
    QDBusConnection desktop =
        QDBusConnection::connectToBus(bus.address(), QStringLiteral("desktop"));
    QVERIFY(desktop.registerService(QStringLiteral("org.kde.StatusNotifierWatcher")));
    QTRY_COMPARE(changes.size(), 1);
    QVERIFY(desktop.unregisterService(QStringLiteral("org.kde.StatusNotifierWatcher")));
    QTRY_COMPARE(changes.size(), 2);
    QDBusConnection::disconnectFromBus(QStringLiteral("desktop"));
}

// The toolkit speaks X to a server of the test's own, whose tray the test may take: on the test
// run's display, the tray host the other tests need would lose it.
int main(int argc, char** argv) {
    const PrivateXServer server;
    if (!server.display().isEmpty()) {
        qputenv("DISPLAY", server.display());
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
    QGuiApplication app(argc, argv);
    tst_trayPresence test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_trayPresence.moc"
