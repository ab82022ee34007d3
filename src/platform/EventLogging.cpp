/*
 * Sends each event to the local syslog socket as one datagram, and when the socket is absent or
 * the send fails, appends a timestamped line to the file named at StartLogging instead. Both paths
 * are plain module variables read on every LogEvent, so StartLogging and setSystemLogSocket affect
 * only later calls.
 */
#include "EventLogging.h"

#include "AtomicFile.h"
#include "Clock.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace {

QString systemLogSocket = QStringLiteral("/dev/log");
QString logFile;

constexpr int FacilityUser = 1;

// Syslog severities: 3 error, 4 warning, 6 informational, 5 notice.
int severityOf(long eventType) {
    switch (eventType) {
    case vbLogEventTypeError:
        return 3;
    case vbLogEventTypeWarning:
        return 4;
    case vbLogEventTypeInformation:
        return 6;
    default:
        return 5; // the audit types: notable, not a problem
    }
}

// The form every syslog daemon and the journal read: "<priority>Mmm dd hh:mm:ss name[pid]: text".
QByteArray syslogLine(const QString& text, long eventType) {
    const QDateTime now = currentClock().Now();
    // The month uses the C locale so it is always English, and the day is padded with a space to
    // width two, as in "Mar  5".
    const QString stamp = QLocale::c().toString(now, QStringLiteral("MMM ")) +
                          QStringLiteral("%1").arg(now.date().day(), 2) +
                          now.toString(QStringLiteral(" hh:mm:ss"));
    // Facility times eight plus severity: an information event gives 1 * 8 + 6 = 14, written
    // "<14>".
    return QStringLiteral("<%1>%2 Tickwell[%3]: %4")
        .arg(FacilityUser * 8 + severityOf(eventType))
        .arg(stamp)
        .arg(::getpid())
        .arg(text)
        .toUtf8();
}

bool sendToSystemLog(const QByteArray& line) {
    const QByteArray path = QFile::encodeName(systemLogSocket);
    sockaddr_un address{};
    // The address was zeroed, so a path shorter than sun_path keeps its terminating zero after the
    // copy.
    if (path.size() >= qsizetype(sizeof address.sun_path))
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    // A datagram socket carries each line as one message; SOCK_CLOEXEC keeps it out of child
    // processes.
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const ssize_t sent = ::sendto(fd, line.constData(), size_t(line.size()), MSG_NOSIGNAL,
                                  reinterpret_cast<const sockaddr*>(&address), sizeof address);
    ::close(fd);
    // A partial send counts as failure, so the event goes to the file.
    return sent == line.size();
}

bool appendToLogFile(const QString& text, long eventType) {
    // With no file set, a failed system log leaves the event unlogged and LogEvent returns false.
    if (logFile.isEmpty())
        return false;
    const QString line =
        QStringLiteral("%1 type %2: %3\n")
            .arg(currentClock().Now().toString(QStringLiteral("yyyy-MM-ddThh:mm:ss")))
            .arg(eventType)
            .arg(text);
    return appendToFile(logFile, line.toUtf8(), PrivateFileMode) == 0;
}

} // namespace

void StartLogging(const QString& fileTarget) {
    logFile = fileTarget;
}

bool LogEvent(const QString& text, long eventType) {
    // A machine without a listening system log falls back to the file, as does a failed send.
    if (QFileInfo::exists(systemLogSocket) && sendToSystemLog(syslogLine(text, eventType)))
        return true;
    return appendToLogFile(text, eventType);
}

void setSystemLogSocket(const QString& path) {
    systemLogSocket = path;
}
