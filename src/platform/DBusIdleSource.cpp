#include "DBusIdleSource.h"

#include <QDBusMessage>
#include <QVariant>

const DBusIdleSource::Monitor DBusIdleSource::GnomeIdleMonitor{
    QStringLiteral("GNOME idle monitor"), QStringLiteral("org.gnome.Mutter.IdleMonitor"),
    QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core"),
    QStringLiteral("org.gnome.Mutter.IdleMonitor"), QStringLiteral("GetIdletime")};

// GetSessionIdleTime answers in milliseconds where it is implemented: KDE's screen locker
// returns its idle time library's count, and that library counts in milliseconds. GNOME's
// service of this name refuses the call (no answer, so the next source is asked); the seconds
// of the old gnome-screensaver belong to org.gnome.ScreenSaver, which is not asked.
const DBusIdleSource::Monitor DBusIdleSource::ScreenSaverService{
    QStringLiteral("desktop screen saver service"), QStringLiteral("org.freedesktop.ScreenSaver"),
    QStringLiteral("/org/freedesktop/ScreenSaver"), QStringLiteral("org.freedesktop.ScreenSaver"),
    QStringLiteral("GetSessionIdleTime")};

DBusIdleSource::DBusIdleSource(const Monitor& monitor, const QDBusConnection& bus, int timeoutMs)
    : m_monitor(monitor), m_bus(bus), m_timeoutMs(timeoutMs) {}

namespace {

// Mutter answers an unsigned 64-bit number and KDE an unsigned 32-bit one; a signed number is
// taken when it is not negative. Text, fractions and anything else are no idle time.
std::optional<quint64> milliseconds(const QVariant& value) {
    switch (value.metaType().id()) {
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
        return value.toULongLong();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short: {
        const qlonglong signedValue = value.toLongLong();
        if (signedValue < 0)
            return std::nullopt;
        return static_cast<quint64>(signedValue);
    }
    default:
        return std::nullopt;
    }
}

} // namespace

std::optional<quint64> DBusIdleSource::idleMilliseconds() {
    if (!m_bus.isConnected())
        return std::nullopt;
    QDBusMessage call = QDBusMessage::createMethodCall(m_monitor.service, m_monitor.path,
                                                       m_monitor.interface, m_monitor.method);
    // A monitor that is not running is not started for us: that would hold up the refresh.
    call.setAutoStartService(false);
    const QDBusMessage reply = m_bus.call(call, QDBus::Block, m_timeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1)
        return std::nullopt;
    return milliseconds(reply.arguments().constFirst());
}
