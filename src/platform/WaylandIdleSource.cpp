/*
 * Opens a Wayland connection of its own, binds the seat and the chosen idle protocol from the
 * registry, and asks for a timeout of NotifyAfterMs on that seat. The compositor's idle and
 * resumed events set a flag, and the idle event stamps its tick. Each reading dispatches what has
 * arrived and adds the time since that stamp to the timeout. Start-up waits only through bounded
 * round trips, so a silent compositor leaves the source not working rather than blocking. When an
 * application object exists, a socket notifier dispatches events as they arrive.
 */
#include "WaylandIdleSource.h"

#include "ext-idle-notify-v1-client-protocol.h"
#include "idle-client-protocol.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cstring>
#include <poll.h>
#include <wayland-client.h>

namespace {

// Waiting for the compositor at start-up: a compositor that does not answer within this time
// is taken as having no idle notification.
constexpr int StartupWaitMs = 500;

} // namespace

// The listeners get this object as their data pointer, so it must stay at one address while the
// connection lives; the unique_ptr that owns it keeps it there.
struct WaylandIdleSource::Connection {
    Protocol protocol;
    std::function<quint32()> tickNow;
    wl_display* display = nullptr;
    wl_registry* registry = nullptr;
    wl_seat* seat = nullptr;
    ext_idle_notifier_v1* notifier = nullptr;
    ext_idle_notification_v1* notification = nullptr;
    org_kde_kwin_idle* kdeIdle = nullptr;
    org_kde_kwin_idle_timeout* kdeTimeout = nullptr;
    std::unique_ptr<QSocketNotifier> readable;
    bool idle = false;
    quint32 idleSince = 0; // the tick the compositor said so

    Connection(Protocol p, std::function<quint32()> tick) : protocol(p), tickNow(std::move(tick)) {
        display = wl_display_connect(nullptr);
        if (!display)
            return;
        registry = wl_display_get_registry(display);
        wl_registry_add_listener(registry, &RegistryListener, this);
        // The round trip lets the registry announce its globals through global. Without a seat or
        // the chosen protocol's global no timeout object is made, and working() stays false.
        if (!roundtrip() || !seat || !(notifier || kdeIdle))
            return;
        if (notifier) {
            notification =
                ext_idle_notifier_v1_get_idle_notification(notifier, NotifyAfterMs, seat);
            ext_idle_notification_v1_add_listener(notification, &NotificationListener, this);
        } else {
            kdeTimeout = org_kde_kwin_idle_get_idle_timeout(kdeIdle, seat, NotifyAfterMs);
            org_kde_kwin_idle_timeout_add_listener(kdeTimeout, &KdeTimeoutListener, this);
        }
        // Sends the timeout request and waits for the compositor to take it; when no answer comes
        // in time, no notifier is made and events are read only at each reading.
        if (!roundtrip())
            return;
        // Stamped as they come, not at the next reading a refresh interval later.
        if (QCoreApplication::instance()) {
            readable = std::make_unique<QSocketNotifier>(wl_display_get_fd(display),
                                                         QSocketNotifier::Read);
            // A connection that broke stays readable; the readings say so from then on.
            QObject::connect(readable.get(), &QSocketNotifier::activated, [this] {
                // The notifier has already seen data, so no wait is needed.
                if (!dispatch(0))
                    readable->setEnabled(false);
            });
        }
    }

    ~Connection() {
        // Goes first, so that its callback cannot run on a half-destroyed connection or on a
        // closed descriptor.
        readable.reset();
        if (notification)
            ext_idle_notification_v1_destroy(notification);
        if (notifier)
            ext_idle_notifier_v1_destroy(notifier);
        if (kdeTimeout)
            org_kde_kwin_idle_timeout_release(kdeTimeout);
        if (kdeIdle)
            org_kde_kwin_idle_destroy(kdeIdle);
        if (seat)
            wl_seat_destroy(seat);
        if (registry)
            wl_registry_destroy(registry);
        if (display) {
            // Sends the destroy and release requests queued above before the socket closes.
            wl_display_flush(display);
            wl_display_disconnect(display);
        }
    }

    bool working() const {
        return display && wl_display_get_error(display) == 0 && (notification || kdeTimeout);
    }

    // Reads and handles what the compositor has sent, waiting at most timeoutMs for it.
    bool dispatch(int timeoutMs) {
        if (wl_display_get_error(display) != 0)
            return false;
        // prepare_read refuses while events are already queued; those must be dispatched before
        // the descriptor may be read.
        while (wl_display_prepare_read(display) != 0)
            wl_display_dispatch_pending(display);
        wl_display_flush(display);
        pollfd fd{wl_display_get_fd(display), POLLIN, 0};
        // On data, read_events fills the queue. Otherwise cancel_read releases the prepared read,
        // which prepare_read requires of every path.
        if (poll(&fd, 1, timeoutMs) > 0 && (fd.revents & POLLIN)) {
            if (wl_display_read_events(display) != 0)
                return false;
        } else {
            wl_display_cancel_read(display);
        }
        return wl_display_dispatch_pending(display) >= 0;
    }

    // Sends what is queued and waits, up to the start-up wait, for the compositor's answer.
    bool roundtrip() {
        bool done = false;
        wl_callback* sync = wl_display_sync(display);
        wl_callback_add_listener(sync, &SyncListener, &done);
        const quint32 started = tickNow();
        // Unsigned subtraction keeps the elapsed time right across the tick's wrap; the loop waits
        // in steps of 50 ms for at most 500 ms.
        while (!done && tickNow() - started < StartupWaitMs) {
            if (!dispatch(StartupWaitMs / 10))
                break;
        }
        // Destroying an unanswered callback keeps its listener from writing later into done, a
        // local that is gone by then; an answered one was destroyed by syncDone.
        if (!done)
            wl_callback_destroy(sync);
        return done;
    }

    void idled() {
        idle = true;
        idleSince = tickNow();
    }
    void resumed() { idle = false; }

    static void global(void* data, wl_registry* registry, uint32_t name, const char* interface,
                       uint32_t) {
        auto* c = static_cast<Connection*>(data);
        // Only the first seat announced is bound.
        if (!c->seat && std::strcmp(interface, wl_seat_interface.name) == 0)
            c->seat =
                static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
        else if (c->protocol == Protocol::IdleNotify &&
                 std::strcmp(interface, ext_idle_notifier_v1_interface.name) == 0)
            c->notifier = static_cast<ext_idle_notifier_v1*>(
                wl_registry_bind(registry, name, &ext_idle_notifier_v1_interface, 1));
        else if (c->protocol == Protocol::KdeIdle &&
                 std::strcmp(interface, org_kde_kwin_idle_interface.name) == 0)
            c->kdeIdle = static_cast<org_kde_kwin_idle*>(
                wl_registry_bind(registry, name, &org_kde_kwin_idle_interface, 1));
    }
    static void globalRemove(void*, wl_registry*, uint32_t) {}
    static void syncDone(void* data, wl_callback* callback, uint32_t) {
        *static_cast<bool*>(data) = true;
        wl_callback_destroy(callback);
    }
    static void notificationIdled(void* data, ext_idle_notification_v1*) {
        static_cast<Connection*>(data)->idled();
    }
    static void notificationResumed(void* data, ext_idle_notification_v1*) {
        static_cast<Connection*>(data)->resumed();
    }
    static void kdeIdled(void* data, org_kde_kwin_idle_timeout*) {
        static_cast<Connection*>(data)->idled();
    }
    static void kdeResumed(void* data, org_kde_kwin_idle_timeout*) {
        static_cast<Connection*>(data)->resumed();
    }

    static constexpr wl_registry_listener RegistryListener{global, globalRemove};
    static constexpr wl_callback_listener SyncListener{syncDone};
    static constexpr ext_idle_notification_v1_listener NotificationListener{notificationIdled,
                                                                            notificationResumed};
    static constexpr org_kde_kwin_idle_timeout_listener KdeTimeoutListener{kdeIdled, kdeResumed};
};

WaylandIdleSource::WaylandIdleSource(Protocol protocol, std::function<quint32()> tickNow)
    : m_connection(std::make_unique<Connection>(protocol, std::move(tickNow))) {}

WaylandIdleSource::~WaylandIdleSource() = default;

std::optional<quint64> WaylandIdleSource::idleMilliseconds() {
    Connection& c = *m_connection;
    if (!c.working() || !c.dispatch(0))
        return std::nullopt;
    // The compositor says "idle" a second after the latest input, and nothing before.
    if (!c.idle)
        return 0;
    // The flag went up NotifyAfterMs after the latest input, so that delay is added back. For
    // example, an idle event at tick 10000 and a reading at 12500 give 2500 + 1000 = 3500 ms; the
    // quint32 subtraction stays right when the tick wraps between the two.
    return quint64(c.tickNow() - c.idleSince) + NotifyAfterMs;
}
