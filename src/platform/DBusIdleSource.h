#pragma once

#include "IdleSource.h"

#include <QDBusConnection>

// A desktop's idle monitor on the session bus, asked by one method call per reading. A call
// that fails, takes longer than the time-out or answers with anything but a whole number of
// milliseconds not below zero is no answer.
class DBusIdleSource final : public IdleSource {
public:
    struct Monitor {
        QString name;
        QString service;
        QString path;
        QString interface;
        QString method;
    };
    // GNOME's compositor, Mutter.
    static const Monitor GnomeIdleMonitor;
    // The desktop's screen saver service, as KDE Plasma provides it.
    static const Monitor ScreenSaverService;

    static constexpr int CallTimeoutMs = 200;

    DBusIdleSource(const Monitor& monitor, const QDBusConnection& bus,
                   int timeoutMs = CallTimeoutMs);

    QString name() const override { return m_monitor.name; }
    std::optional<quint64> idleMilliseconds() override;

private:
    Monitor m_monitor;
    QDBusConnection m_bus;
    int m_timeoutMs;
};
