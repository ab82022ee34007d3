#include "HiveStore.h"

#include "AtomicFile.h"
#include "Clock.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QSet>
#include <QTextStream>

#include <cerrno>
#include <cstring>

namespace {

QMutex problemMutex;
RegProblemHandler problemHandler;
QSet<QString> reportedFiles;

QString absoluteEnvironmentPath(const char* name) {
    const QString value = qEnvironmentVariable(name);
    return QDir::isAbsolutePath(value) ? value : QString();
}

QString xdgHome(const char* name, const QString& belowHome) {
    const QString value = absoluteEnvironmentPath(name);
    return value.isEmpty() ? QDir::homePath() + belowHome : value;
}

QString firstConfigDir() {
    const QStringList dirs = qEnvironmentVariable("XDG_CONFIG_DIRS").split(u':');
    for (const QString& dir : dirs) {
        if (QDir::isAbsolutePath(dir))
            return dir;
    }
    return QStringLiteral("/etc/xdg");
}

QString hiveFile(const QString& xdgBase, const QString& fileName) {
    const QString dir = registryDirOverride();
    return (dir.isEmpty() ? xdgBase + QStringLiteral("/tickwell") : dir) + u'/' + fileName;
}

QString lockPath(const QString& hivePath) {
    return hivePath + QStringLiteral(".lock");
}

// The user's hives hold the stored passwords; the machine's is read by every user.
mode_t fileMode(HKEY hive) {
    return hive == HKEY_LOCAL_MACHINE ? 0644 : 0600;
}

// A file that stays damaged because it cannot be moved is reported once, not on every read.
void reportOnce(const QString& path, const QString& description) {
    {
        const QMutexLocker locker(&problemMutex);
        if (reportedFiles.contains(path))
            return;
        reportedFiles.insert(path);
    }
    reportRegistryProblem(ERROR_BADDB, description);
}

QString damagedText(const QString& path, const QString& problem) {
    return QStringLiteral("The registry file %1 could not be read (%2).").arg(path, problem);
}

// Needs the hive's lock: a writer must not replace the file between the check and the rename.
// False when the file is still in place.
bool setAside(const QString& path, const QString& problem) {
    const QString stem = path + QStringLiteral(".damaged-") +
                         currentClock().Now().toString(QStringLiteral("yyyyMMddhhmmss"));
    QString target = stem;
    int error = 0;
    for (int n = 1; (error = renameWithoutReplacing(path, target)) == EEXIST; ++n)
        target = stem + u'-' + QString::number(n);
    if (error) {
        reportOnce(path, damagedText(path, problem) +
                             QStringLiteral(" It could not be set aside (%1); its settings are "
                                            "not used.")
                                 .arg(QString::fromLocal8Bit(strerror(error))));
        return false;
    }
    reportRegistryProblem(
        ERROR_BADDB,
        damagedText(path, problem) +
            QStringLiteral(" It was kept as %1; its settings are not used.").arg(target));
    return true;
}

struct HiveFileRead {
    HiveRead result;
    QByteArray bytes;
    QString problem; // set when the file is there but does not parse
};

HiveFileRead readHiveFile(const QString& path) {
    HiveFileRead read;
    const int error = readWholeFile(path, read.bytes);
    if (error) {
        read.result.status = error == ENOENT ? ERROR_SUCCESS : statusFromErrno(error, ERROR_BADDB);
        return read;
    }
    HiveParse parse = parseHive(read.bytes);
    read.result.hive = std::move(parse.hive);
    read.problem = parse.problem;
    return read;
}

// A reader takes the lock only for a damaged file, and sets it aside only if no writer has
// replaced it meanwhile.
void setAsideIfUnchanged(const QString& path, const HiveFileRead& read) {
    const FileLock lock(lockPath(path));
    QByteArray now;
    if (lock.error())
        reportOnce(path,
                   damagedText(path, read.problem) + QStringLiteral(" Its settings are not used."));
    else if (readWholeFile(path, now) == 0 && now == read.bytes)
        setAside(path, read.problem);
}

} // namespace

QString registryDirOverride() {
    return absoluteEnvironmentPath("TICKWELL_REGISTRY_DIR");
}

QString xdgConfigHome() {
    return xdgHome("XDG_CONFIG_HOME", QStringLiteral("/.config"));
}

QString RegHiveFilePath(HKEY hive) {
    switch (hive) {
    case HKEY_CURRENT_USER:
        return hiveFile(xdgConfigHome(), QStringLiteral("user.reg"));
    case HKEY_LOCAL_MACHINE:
        return hiveFile(firstConfigDir(), QStringLiteral("machine.reg"));
    case HKEY_CLASSES_ROOT:
        return hiveFile(xdgHome("XDG_DATA_HOME", QStringLiteral("/.local/share")),
                        QStringLiteral("classes.reg"));
    default:
        return {};
    }
}

HiveRead readHive(HKEY hive) {
    const QString path = RegHiveFilePath(hive);
    HiveFileRead read = readHiveFile(path);
    if (!read.problem.isEmpty())
        setAsideIfUnchanged(path, read);
    return std::move(read.result);
}

long changeHive(HKEY hive, const std::function<long(Hive&)>& change) {
    if (const long status = hiveWriteStatus(hive))
        return status;
    const QString path = RegHiveFilePath(hive);
    if (const int error = makeFolders(QFileInfo(path).absolutePath()))
        return statusFromErrno(error, ERROR_WRITE_FAULT);
    const FileLock lock(lockPath(path));
    if (lock.error())
        return statusFromErrno(lock.error(), ERROR_WRITE_FAULT);
    HiveFileRead current = readHiveFile(path);
    if (current.result.status)
        return current.result.status;
    if (!current.problem.isEmpty() && !setAside(path, current.problem))
        return ERROR_BADDB; // writing now would destroy it
    if (const long status = change(current.result.hive))
        return status;
    const QByteArray bytes = serialiseHive(current.result.hive);
    return statusFromErrno(replaceFileAtomically(path, bytes, fileMode(hive)), ERROR_WRITE_FAULT);
}

long hiveWriteStatus(HKEY hive) {
    const QString path = RegHiveFilePath(hive);
    if (path.isEmpty())
        return ERROR_INVALID_HANDLE;
    return statusFromErrno(writeAccessError(path), ERROR_ACCESS_DENIED);
}

long statusFromErrno(int error, long otherwise) {
    switch (error) {
    case 0:
        return ERROR_SUCCESS;
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
        return ERROR_ACCESS_DENIED;
    case ENOSPC:
    case EDQUOT:
        return ERROR_DISK_FULL;
    default:
        return otherwise;
    }
}

void RegSetProblemHandler(RegProblemHandler handler) {
    const QMutexLocker locker(&problemMutex);
    problemHandler = std::move(handler);
}

void reportRegistryProblem(long status, const QString& description) {
    RegProblemHandler handler;
    {
        const QMutexLocker locker(&problemMutex);
        handler = problemHandler;
    }
    if (handler)
        handler(status, description);
    else
        QTextStream(stderr) << "tickwell: registry problem " << status << ": " << description
                            << '\n';
}
