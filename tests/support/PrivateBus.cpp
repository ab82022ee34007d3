/*
 * Runs two helper processes for a test. One is a dbus-daemon whose address is read from its first
 * output. The other is the test idle monitor, bound to that address through its environment and
 * counted ready only when its first line says "ready". The daemon is stopped with terminate, then
 * kill if it lingers; the monitor always with kill. The two builders give the service name, object
 * path, interface, method and answer mode the monitor takes as its five arguments.
 */
#include "PrivateBus.h"

#include <QProcessEnvironment>

PrivateBus::PrivateBus() {
    m_daemon.start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--session"), QStringLiteral("--nofork"),
                    QStringLiteral("--print-address=1")});
    if (!m_daemon.waitForStarted(5000))
        return;
    // --print-address=1 puts the address on stdout. Only the first line read within 5 s is taken,
    // so if the daemon prints nothing by then, address() is empty.
    if (m_daemon.waitForReadyRead(5000))
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
}

PrivateBus::~PrivateBus() {
    if (m_daemon.state() != QProcess::NotRunning) {
        m_daemon.terminate();
        if (!m_daemon.waitForFinished(5000)) {
            m_daemon.kill();
            m_daemon.waitForFinished(5000);
        }
    }
}

IdleServiceProcess::IdleServiceProcess(const QString& busAddress, const QStringList& arguments) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);
    m_process.setProcessEnvironment(environment);
    // The monitor's stderr goes to the test's own, so only its stdout is read for "ready".
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QStringLiteral(TICKWELL_IDLE_SERVICE), arguments);
    m_ready = m_process.waitForReadyRead(10000) &&
              m_process.readLine().trimmed() == QByteArrayLiteral("ready");
}

IdleServiceProcess::~IdleServiceProcess() {
    vanish();
}

void IdleServiceProcess::vanish() {
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.kill();
    // Kill cannot be refused, so one bounded wait is enough to reap the process.
    m_process.waitForFinished(5000);
}

QStringList mutterIdleMonitor(const QString& answer) {
    return {QStringLiteral("org.gnome.Mutter.IdleMonitor"),
            QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core"),
            QStringLiteral("org.gnome.Mutter.IdleMonitor"), QStringLiteral("GetIdletime"), answer};
}

QStringList screenSaverService(const QString& answer) {
    return {QStringLiteral("org.freedesktop.ScreenSaver"),
            QStringLiteral("/org/freedesktop/ScreenSaver"),
            QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("GetSessionIdleTime"),
            answer};
}
