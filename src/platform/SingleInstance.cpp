#include "SingleInstance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>

#include <unistd.h>

namespace {

constexpr int ConnectTimeoutMs = 2000;

QString runtimeFolder() {
    QString dir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (dir.isEmpty() || !QDir(dir).exists())
        dir = QDir::tempPath() + QStringLiteral("/tickwell-") + QString::number(getuid());
    QDir().mkpath(dir);
    return dir;
}

} // namespace

SingleInstance::SingleInstance() = default;

SingleInstance::~SingleInstance() = default;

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
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptCalls);
    // Only the lock's holder listens: a socket file left there belongs to a run that crashed.
    QLocalServer::removeServer(socketPath());
    m_server->listen(socketPath());
}

// The call is the connection itself: no later start has anything else to say.
void SingleInstance::acceptCalls() {
    while (QLocalSocket* call = m_server->nextPendingConnection()) {
        connect(call, &QLocalSocket::disconnected, call, &QObject::deleteLater);
        call->disconnectFromServer();
        emit calledByAnotherStart();
    }
}

bool SingleInstance::CallRunningInstance() {
    QLocalSocket call;
    call.connectToServer(socketPath());
    if (!call.waitForConnected(ConnectTimeoutMs))
        return false;
    call.disconnectFromServer();
    return true;
}
