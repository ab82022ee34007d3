#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// A session bus of the test's own: a dbus-daemon started for the life of the object and
// stopped by its process id, so that the test neither sees nor disturbs the user's bus.
class PrivateBus {
public:
    PrivateBus();
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    // Empty when the daemon did not start.
    QString address() const { return m_address; }

private:
    QProcess m_daemon;
    QString m_address;
};

// The test idle monitor (tests/support/IdleService.cpp) on a bus, stopped by its process id.
class IdleServiceProcess {
public:
    IdleServiceProcess(const QString& busAddress, const QStringList& arguments);
    ~IdleServiceProcess();
    IdleServiceProcess(const IdleServiceProcess&) = delete;
    IdleServiceProcess& operator=(const IdleServiceProcess&) = delete;

    // True once it owns its name.
    bool ready() const { return m_ready; }
    // Ends it at once, as a crash would.
    void vanish();

private:
    QProcess m_process;
    bool m_ready = false;
};

// The arguments of the test idle monitor as GNOME's Mutter or KDE's screen saver service,
// answering in the given manner.
QStringList mutterIdleMonitor(const QString& answer);
QStringList screenSaverService(const QString& answer);
