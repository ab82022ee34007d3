#include "HiveStore.h"

#include "AtomicFile.h"
#include "Clock.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QTextStream>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

constexpr size_t listedDroppedLines = 5;

QMutex problemMutex;
RegProblemHandler problemHandler;
QSet<QString> reportedFiles;

// The parse of the bytes a hive file held when it was read last.
struct ParsedFile {
    QByteArray bytes;
    std::shared_ptr<const HiveParse> parse;
};

QMutex filesMutex;
QHash<QString, ParsedFile> parsedFiles;
QSet<QString> tidiedFiles; // hives whose interrupted writes are gone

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

QString errorText(int error) {
    return QString::fromLocal8Bit(strerror(error));
}

// A file that stays damaged because it cannot be replaced is reported once, not on every read.
void reportOnce(const QString& path, const QString& description) {
    {
        const QMutexLocker locker(&problemMutex);
        if (reportedFiles.contains(path))
            return;
        reportedFiles.insert(path);
    }
    reportRegistryProblem(ERROR_BADDB, description);
}

// The first lines left out, so that a file with thousands of them gives a report one can read.
QString droppedText(const std::vector<DroppedLine>& dropped) {
    QStringList lines;
    for (size_t i = 0; i < std::min(dropped.size(), listedDroppedLines); ++i) {
        lines << QStringLiteral("line %1 (%2): %3")
                     .arg(dropped[i].number)
                     .arg(dropped[i].excerpt, dropped[i].reason);
    }
    if (dropped.size() > listedDroppedLines)
        lines << QStringLiteral("and %1 more lines").arg(dropped.size() - listedDroppedLines);
    return lines.join(QStringLiteral("; "));
}

// What is wrong with the file, what became of it, and what the program goes on with.
QString damageReport(const QString& path, const HiveParse& parse, const QString& fate) {
    const QString wrong =
        parse.problem.isEmpty()
            ? QStringLiteral("The registry file %1 could not be read in full, these lines are "
                             "left out: %2.")
                  .arg(path, droppedText(parse.dropped))
            : QStringLiteral("The registry file %1 could not be read (%2).")
                  .arg(path, parse.problem);
    const QString used = parse.problem.isEmpty()
                             ? QStringLiteral("the settings on its other lines are used.")
                             : QStringLiteral("its settings are not used.");
    return wrong + u' ' + fate + QStringLiteral("; ") + used;
}

struct HiveFileRead {
    long status = ERROR_SUCCESS;
    QByteArray bytes;
    std::shared_ptr<const HiveParse> parse; // null when there is no file to parse
};

std::shared_ptr<const HiveParse> parsed(const QString& path, const QByteArray& bytes) {
    {
        const QMutexLocker locker(&filesMutex);
        const auto found = parsedFiles.constFind(path);
        if (found != parsedFiles.cend() && found->bytes == bytes)
            return found->parse;
        parsedFiles.remove(path); // a large hive is not held twice while the new one parses
    }
    auto parse = std::make_shared<const HiveParse>(parseHive(bytes));
    const QMutexLocker locker(&filesMutex);
    parsedFiles.insert(path, {bytes, parse});
    return parse;
}

HiveFileRead readHiveFile(const QString& path) {
    HiveFileRead read;
    const int error = readWholeFile(path, read.bytes);
    if (error)
        read.status = error == ENOENT ? ERROR_SUCCESS : statusFromErrno(error, ERROR_BADDB);
    else
        read.parse = parsed(path, read.bytes);
    return read;
}

std::shared_ptr<const Hive> hiveOf(const HiveFileRead& read) {
    static const auto empty = std::make_shared<const Hive>();
    return read.parse ? std::shared_ptr<const Hive>(read.parse, &read.parse->hive) : empty;
}

// Keeps the damaged file under a name of its own, never over an earlier one, and puts bytes in
// its place; the damaged file stays where it is until its copy is safe. Needs the hive's lock:
// a writer must not replace the file meanwhile.
long replaceDamaged(const QString& path, const HiveFileRead& read, const QByteArray& bytes,
                    mode_t mode) {
    const QString stem = path + QStringLiteral(".damaged-") +
                         currentClock().Now().toString(QStringLiteral("yyyyMMddhhmmss"));
    QString target = stem;
    int error = 0;
    for (int n = 1; (error = keepCopyAs(path, target, read.bytes)) == EEXIST; ++n)
        target = stem + u'-' + QString::number(n);
    if (error) {
        reportOnce(
            path,
            damageReport(path, *read.parse,
                         QStringLiteral("It could not be kept aside (%1)").arg(errorText(error))));
        return ERROR_BADDB; // writing now would destroy it
    }
    if ((error = replaceFileAtomically(path, bytes, mode))) {
        removeFileDurably(target); // the damaged file is still in its place
        reportOnce(
            path,
            damageReport(path, *read.parse,
                         QStringLiteral("It could not be replaced (%1)").arg(errorText(error))));
        return statusFromErrno(error, ERROR_WRITE_FAULT);
    }
    reportRegistryProblem(
        ERROR_BADDB,
        damageReport(path, *read.parse, QStringLiteral("It was kept as %1").arg(target)));
    return ERROR_SUCCESS;
}

// A reader takes the lock only for a damaged file, and replaces it only if no writer has
// replaced it meanwhile.
void replaceDamagedIfUnchanged(const QString& path, const HiveFileRead& read, mode_t mode) {
    const FileLock lock(lockPath(path));
    QByteArray now;
    if (lock.error())
        reportOnce(
            path,
            damageReport(
                path, *read.parse,
                QStringLiteral("It cannot be kept aside now (%1)").arg(errorText(lock.error()))));
    else if (readWholeFile(path, now) == 0 && now == read.bytes)
        replaceDamaged(path, read, serialiseHive(read.parse->hive), mode);
}

bool needsTidying(const QString& path) {
    const QMutexLocker locker(&filesMutex);
    return !tidiedFiles.contains(path);
}

void markTidied(const QString& path) {
    const QMutexLocker locker(&filesMutex);
    tidiedFiles.insert(path);
}

// Needs the hive's lock, which a write under way holds for as long as its temporary file
// exists. A file that cannot be removed is only in the way, so the next start tries again.
void removeTemporaries(const QString& path) {
    for (const QString& file : temporaryFilesOf(path))
        removeFileDurably(file);
    markTidied(path);
}

// A reader does not wait for another process's write: a later use of the hive looks again.
// Found without any, the folder is not listed again: only a write cut short before this start
// leaves one behind.
void removeInterruptedWrites(const QString& path) {
    if (!needsTidying(path))
        return;
    if (temporaryFilesOf(path).isEmpty()) {
        markTidied(path);
        return;
    }
    const FileLock lock(lockPath(path), FileLock::Wait::Never);
    if (!lock.error())
        removeTemporaries(path);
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
    removeInterruptedWrites(path);
    const HiveFileRead read = readHiveFile(path);
    if (read.parse && read.parse->damaged())
        replaceDamagedIfUnchanged(path, read, fileMode(hive));
    return {read.status, hiveOf(read)};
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
    if (needsTidying(path))
        removeTemporaries(path);
    const HiveFileRead current = readHiveFile(path);
    if (current.status)
        return current.status;
    Hive changed = *hiveOf(current);
    if (const long status = change(changed))
        return status;
    const QByteArray bytes = serialiseHive(changed);
    if (current.parse && current.parse->damaged())
        return replaceDamaged(path, current, bytes, fileMode(hive));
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
