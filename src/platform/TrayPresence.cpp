#include "TrayPresence.h"

#include <QAbstractNativeEventFilter>
#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <cstdlib>
#include <optional>

namespace {

// The service through which status notifier items find their area.
const QString NotifierWatcher = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString OwnBusName = QStringLiteral("tickwell-tray-presence");

// Whether the session has a bus: named in the environment, or at the user's runtime folder,
// where the service manager keeps it. Without either the bus library would try to start a bus
// of its own for the X display, which a watch of the tray must never cause.
bool sessionBusNamed() {
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus"));
}

// The bus at busAddress, connected under name; the session's where no address is given.
std::optional<QDBusConnection> busToWatch(const QString& busAddress, const QString& name) {
    if (!busAddress.isEmpty())
        return QDBusConnection::connectToBus(busAddress, name);
    if (sessionBusNamed())
        return QDBusConnection::sessionBus();
    return std::nullopt;
}

xcb_window_t rootOfScreen(xcb_connection_t* connection, int screen) {
    xcb_screen_iterator_t roots = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (; roots.rem > 0 && screen > 0; --screen)
        xcb_screen_next(&roots);
    return roots.rem > 0 ? roots.data->root : XCB_NONE;
}

xcb_atom_t atomNamed(xcb_connection_t* connection, const QByteArray& name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection,
        xcb_intern_atom(connection, 0, static_cast<uint16_t>(name.size()), name.constData()),
        nullptr);
    const xcb_atom_t atom = reply ? reply->atom : XCB_NONE;
    std::free(reply);
    return atom;
}

} // namespace

// On the toolkit's own connection: its tray icon lives there, so its tray is the one on this
// connection's screen, and the news arrives with the toolkit's other events, at no cost of a
// connection of our own.
struct TrayPresence::X11Watch final : QAbstractNativeEventFilter {
    explicit X11Watch(TrayPresence* presence) : owner(presence) {}

    bool open() {
        // Other platforms may offer the interface too, for a display of their own that holds no
        // tray of the toolkit's.
        if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb"))
            return false;
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
        if (!connection)
            return false;
        const xcb_query_extension_reply_t* fixes =
            xcb_get_extension_data(connection, &xcb_xfixes_id);
        if (!fixes || !fixes->present)
            return false;
        // The toolkit has agreed on a version already; the server expects it before any request
        // of the extension, and agreeing again changes nothing.
        std::free(xcb_xfixes_query_version_reply(connection,
                                                 xcb_xfixes_query_version(connection,
                                                                          XCB_XFIXES_MAJOR_VERSION,
                                                                          XCB_XFIXES_MINOR_VERSION),
                                                 nullptr));
        // The screen the toolkit takes for its primary one: the display name's.
        int screen = 0;
        char* host = nullptr;
        int display = 0;
        if (xcb_parse_display(nullptr, &host, &display, &screen) == 0)
            screen = 0;
        std::free(host);
        const xcb_window_t root = rootOfScreen(connection, screen);
        selection = atomNamed(connection, "_NET_SYSTEM_TRAY_S" + QByteArray::number(screen));
        if (root == XCB_NONE || selection == XCB_NONE)
            return false;
        xcb_xfixes_select_selection_input(
            connection, root, selection,
            XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
        xcb_flush(connection);
        notifyEvent = fixes->first_event + XCB_XFIXES_SELECTION_NOTIFY;
        qGuiApp->installNativeEventFilter(this);
        return true;
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != notifyEvent)
            return false;
        const auto* notify = reinterpret_cast<const xcb_xfixes_selection_notify_event_t*>(event);
        if (notify->selection != selection)
            return false;
        emit owner->changed();
        // The toolkit's clipboard, which reads the other selections' news, knows nothing of
        // this one.
        return true;
    }

    TrayPresence* owner;
    xcb_atom_t selection = XCB_NONE;
    quint8 notifyEvent = 0;
};

TrayPresence& TrayPresence::instance() {
    static QPointer<TrayPresence> presence;
    if (!presence)
        presence = new TrayPresence(QString(), QCoreApplication::instance());
    return *presence;
}

TrayPresence::TrayPresence(const QString& busAddress, QObject* parent)
    : QObject(parent), m_x11(std::make_unique<X11Watch>(this)) {
    const bool x11Watched = m_x11->open();
    if (!busAddress.isEmpty())
        m_ownBus = OwnBusName;
    const std::optional<QDBusConnection> bus = busToWatch(busAddress, m_ownBus);
    const bool busWatched = bus && bus->isConnected();
    if (busWatched) {
        auto* watcher = new QDBusServiceWatcher(NotifierWatcher, *bus,
                                                QDBusServiceWatcher::WatchForOwnerChange, this);
        connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this, &TrayPresence::changed);
    }
    // The toolkit shows its icon through the bus where a watcher is there, else, on X11, in the
    // tray; without a bus only the tray can hold it.
    m_watched = QGuiApplication::platformName() == QLatin1String("xcb") ? x11Watched : busWatched;
}

TrayPresence::~TrayPresence() {
    if (!m_ownBus.isEmpty())
        QDBusConnection::disconnectFromBus(m_ownBus);
}
