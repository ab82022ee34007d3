#include "IdleTracker.h"

#include "TickCount.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QTextStream>

#include <memory>
#include <optional>

namespace {

// A monitor that stops answering must not hold up the refresh for long.
constexpr int CallTimeoutMs = 250;

struct Monitor {
    QString service;
    QString path;
    QString interface;
    QString method;
};

const Monitor Monitors[] = {
    {QStringLiteral("org.gnome.Mutter.IdleMonitor"),
     QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core"),
     QStringLiteral("org.gnome.Mutter.IdleMonitor"), QStringLiteral("GetIdletime")},
    {QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver"),
     QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("GetSessionIdleTime")},
};

struct TrackerState {
    std::unique_ptr<QDBusInterface> monitor;
    QString method;
    bool noticeGiven = false;
    IdleNoticeHandler noticeHandler;
};

TrackerState& state() {
    static TrackerState s;
    return s;
}

std::optional<quint64> askIdleTime(QDBusInterface& monitor, const QString& method) {
    const QDBusMessage reply = monitor.call(method);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    bool ok = false;
    const quint64 ms = reply.arguments().constFirst().toULongLong(&ok);
    return ok ? std::optional<quint64>(ms) : std::nullopt;
}

void giveNoticeOnce() {
    TrackerState& s = state();
    if (s.noticeGiven)
        return;
    s.noticeGiven = true;
    const QString notice = QStringLiteral(
        "Idle detection is unavailable on this desktop: neither the X server nor the desktop's "
        "idle monitor reports keyboard and mouse input. All running time will be counted as "
        "active time.");
    if (s.noticeHandler)
        s.noticeHandler(notice);
    else
        QTextStream(stderr) << notice << '\n';
}

} // namespace

void IdleTrackerInit() {
    TrackerState& s = state();
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        for (const Monitor& m : Monitors) {
            auto candidate = std::make_unique<QDBusInterface>(m.service, m.path, m.interface, bus);
            candidate->setTimeout(CallTimeoutMs);
            if (candidate->isValid() && askIdleTime(*candidate, m.method)) {
                s.monitor = std::move(candidate);
                s.method = m.method;
                return;
            }
        }
    }
    giveNoticeOnce();
}

quint32 IdleTrackerGetLastTickCount() {
    TrackerState& s = state();
    const quint32 now = SystemTickCount();
    if (!s.monitor)
        return now;
    const std::optional<quint64> idle = askIdleTime(*s.monitor, s.method);
    if (!idle) {
        s.monitor.reset();
        giveNoticeOnce();
        return now;
    }
    return now - static_cast<quint32>(*idle);
}

void IdleTrackerTerm() {
    state().monitor.reset();
}

void IdleTrackerSetNoticeHandler(IdleNoticeHandler handler) {
    state().noticeHandler = std::move(handler);
}
