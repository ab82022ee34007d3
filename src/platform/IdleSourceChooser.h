#pragma once

#include "IdleSource.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

enum class IdleSourceKind {
    X11ScreenSaver,
    WaylandIdleNotify,
    KdeWaylandIdle,
    GnomeIdleMonitor,
    ScreenSaverService,
};

// What the session says about itself, from its environment.
struct SessionVariables {
    QString waylandDisplay; // WAYLAND_DISPLAY
    QString sessionType;    // XDG_SESSION_TYPE
    static SessionVariables fromEnvironment();
};

// A Wayland session never takes its idle time from X11: XWayland sees only the input that goes
// to X programs, where it answers at all. An X11 session asks the X server first. The desktop's
// DBus monitors come after the display's own source in both.
QList<IdleSourceKind> IdleSourceOrder(const SessionVariables& session);

// Chooses, once, the first source in the order that answers, and reads the latest input from
// it on the tick count's base. A source that misses an answer is asked again at the next
// reading, which meanwhile sees no new input; only when it has answered nothing for a minute
// (and at least twice) is the next source in the order that answers taken, and the change
// reported.
class IdleSourceChooser {
public:
    using Maker = std::function<std::unique_ptr<IdleSource>(IdleSourceKind)>;
    using TickNow = std::function<quint32()>;
    using Report = std::function<void(const QString&)>;

    static constexpr quint32 GiveUpAfterMs = 60000;

    IdleSourceChooser(QList<IdleSourceKind> order, Maker make, TickNow tickNow, Report report);

    // False when no source answers.
    bool choose();
    // The tick of the latest input; nothing once no source is left.
    std::optional<quint32> latestInputTick();
    // The source in use; empty when there is none.
    QString sourceName() const;
    quint32 tickNow() const { return m_tickNow(); }

private:
    bool takeNextAnswering(quint32 now);
    void failed(quint32 now);

    QList<IdleSourceKind> m_order;
    qsizetype m_next = 0;
    Maker m_make;
    TickNow m_tickNow;
    Report m_report;
    std::unique_ptr<IdleSource> m_source;
    quint32 m_latestInput = 0;
    int m_failures = 0;
    quint32 m_firstFailure = 0;
};
