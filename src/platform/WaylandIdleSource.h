#pragma once

#include "IdleSource.h"
#include "TickCount.h"

#include <functional>
#include <memory>

// The compositor's own idle notification in a Wayland session, over a connection of our own
// (the toolkit may be speaking X11 through XWayland, or not to this compositor at all). The
// compositor is asked to say when no input has come for a second and when input comes again;
// those two events give the latest input to within that second. Events are read as they
// arrive when an event loop runs, and without waiting at each reading.
class WaylandIdleSource final : public IdleSource {
public:
    enum class Protocol {
        IdleNotify, // ext-idle-notify-v1, of newer wlroots compositors and KDE Plasma
        KdeIdle,    // org_kde_kwin_idle, the older one of KDE and of wlroots before it
    };
    static constexpr quint32 NotifyAfterMs = 1000;

    explicit WaylandIdleSource(Protocol protocol,
                               std::function<quint32()> tickNow = SystemTickCount);
    ~WaylandIdleSource() override;

    static QString Name() { return QStringLiteral("Wayland idle notification"); }
    QString name() const override { return Name(); }
    std::optional<quint64> idleMilliseconds() override;

private:
    struct Connection;
    std::unique_ptr<Connection> m_connection;
};
