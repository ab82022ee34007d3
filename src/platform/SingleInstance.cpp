#include "SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QSocketNotifier>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

// The socket is a plain Unix socket rather than Qt's local server: the network module it
// comes in, with what it loads, would be a tenth of the program's memory for one connection
// a day.
namespace {

// The address of the socket; false when the path is too long for one.
bool socketAddress(sockaddr_un& address) {
    const QByteArray path = QFile::encodeName(SingleInstance::socketPath());
    address = {};
    address.sun_family = AF_UNIX;
    if (path.size() >= qsizetype(sizeof address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    return true;
}

int streamSocket() {
    return ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
}

QString runtimeFolder() {
    QString dir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (dir.isEmpty() || !QDir(dir).exists())
        dir = QDir::tempPath() + QStringLiteral("/tickwell-") + QString::number(getuid());
    QDir().mkpath(dir);
    return dir;
}

} // namespace

SingleInstance::SingleInstance() = default;

SingleInstance::~SingleInstance() {
    if (m_listener < 0)
        return;
    ::close(m_listener);
    ::unlink(QFile::encodeName(socketPath()).constData());
}

QString SingleInstance::lockFilePath() {
    return runtimeFolder() + QStringLiteral("/tickwell.lock");
}

QString SingleInstance::socketPath() {
    return runtimeFolder() + QStringLiteral("/tickwell.socket");
}

bool SingleInstance::tryLock() {
    m_lock = std::make_unique<QLockFile>(lockFilePath());
    m_lock->setStaleLockTime(0);
    if (!m_lock->tryLock(0))
        return false;
    listen();
    return true;
}

void SingleInstance::listen() {
    sockaddr_un address;
    if (!socketAddress(address))
        return;
    const int listener = streamSocket();
    if (listener < 0)
        return;
    // Only the lock's holder listens: a socket file left there belongs to a run that crashed.
    ::unlink(address.sun_path);
    // Made for the user alone, as the runtime folder is.
    const mode_t mask = ::umask(0077);
    const bool bound =
        ::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::umask(mask);
    if (!bound || ::listen(listener, 8) != 0) {
        ::close(listener);
        return;
    }
    m_listener = listener;
    m_calls = new QSocketNotifier(qintptr(listener), QSocketNotifier::Read, this);
    connect(m_calls, &QSocketNotifier::activated, this, &SingleInstance::acceptCalls);
}

// The call is the connection itself: no later start has anything else to say.
void SingleInstance::acceptCalls() {
    int call = -1;
    while ((call = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC)) >= 0) {
        ::close(call);
        emit calledByAnotherStart();
    }
}

bool SingleInstance::CallRunningInstance() {
    sockaddr_un address;
    if (!socketAddress(address))
        return false;
    const int call = streamSocket();
    if (call < 0)
        return false;
    // A listening Unix socket takes the connection at once, or refuses it when it is gone or
    // its queue is full: a hung instance cannot hold this start up.
    const bool reached =
        ::connect(call, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(call);
    return reached;
}
