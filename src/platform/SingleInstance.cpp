#include "SingleInstance.h"

#include <QDir>
#include <QLockFile>

#include <unistd.h>

SingleInstance::SingleInstance() = default;

SingleInstance::~SingleInstance() = default;

QString SingleInstance::lockFilePath() {
    QString dir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (dir.isEmpty() || !QDir(dir).exists())
        dir = QDir::tempPath() + QStringLiteral("/tickwell-") + QString::number(getuid());
    QDir().mkpath(dir);
    return dir + QStringLiteral("/tickwell.lock");
}

bool SingleInstance::tryLock() {
    m_lock = std::make_unique<QLockFile>(lockFilePath());
    m_lock->setStaleLockTime(0);
    return m_lock->tryLock(0);
}
