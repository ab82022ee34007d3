#include "AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray nativePath(const QString& path) {
    return QFile::encodeName(path);
}

QString folderOf(const QString& path) {
    return QFileInfo(path).absolutePath();
}

template <class Call> auto retryOnInterrupt(Call call) {
    auto result = call();
    while (result == -1 && errno == EINTR)
        result = call();
    return result;
}

int openFile(const QString& path, int flags, mode_t mode = 0) {
    const QByteArray native = nativePath(path);
    return retryOnInterrupt([&] { return ::open(native.constData(), flags | O_CLOEXEC, mode); });
}

// A short write is not an error by itself; the next write says why the rest did not fit.
int writeAll(int fd, const QByteArray& data) {
    qsizetype done = 0;
    while (done < data.size()) {
        const auto rest = static_cast<size_t>(data.size() - done);
        const ssize_t written =
            retryOnInterrupt([&] { return ::write(fd, data.constData() + done, rest); });
        if (written < 0)
            return errno;
        if (written == 0)
            return EIO;
        done += written;
    }
    return 0;
}

// The mode of the file at path, where there is one.
std::optional<mode_t> existingMode(const QString& path) {
    struct stat info = {};
    if (::stat(nativePath(path).constData(), &info) != 0)
        return std::nullopt;
    return info.st_mode & 07777;
}

int syncFolder(const QString& folder) {
    const int fd = openFile(folder, O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return errno;
    const int error = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return error;
}

// Close is checked too: some file systems report a failed write only there.
int fillTemporary(int fd, const QByteArray& contents, mode_t mode) {
    int error = ::fchmod(fd, mode) == 0 ? 0 : errno;
    if (!error)
        error = writeAll(fd, contents);
    if (!error && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && !error)
        error = errno;
    return error;
}

// The temporary files of writes to path are named ".<name>.writing-XXXXXX" beside it: a name
// no one else gives a file, so that those a kill left behind can be told apart.
const QString TemporarySuffix = QStringLiteral("XXXXXX");
const qsizetype TemporarySuffixLength = TemporarySuffix.size();

QString temporaryStem(const QString& path) {
    return folderOf(path) + QStringLiteral("/.") + QFileInfo(path).fileName() +
           QStringLiteral(".writing-");
}

// A new temporary file beside path that holds contents, durably; its name comes back in
// temporary. On failure nothing is left behind.
int writeTemporary(const QString& path, const QByteArray& contents, mode_t mode,
                   QByteArray& temporary) {
    temporary = nativePath(temporaryStem(path) + TemporarySuffix);
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int error = fillTemporary(fd, contents, mode);
    if (error)
        ::unlink(temporary.constData());
    return error;
}

int renameWithoutReplacing(const QString& path, const QString& target) {
    if (::renameat2(AT_FDCWD, nativePath(path).constData(), AT_FDCWD,
                    nativePath(target).constData(), RENAME_NOREPLACE) != 0)
        return errno;
    return syncFolder(folderOf(target));
}

// What link() says on a file system without hard links.
bool hasNoHardLinks(int error) {
    return error == EPERM || error == EOPNOTSUPP || error == ENOSYS || error == EMLINK;
}

} // namespace

int readWholeFile(const QString& path, QByteArray& contents) {
    contents.clear();
    const int fd = openFile(path, O_RDONLY);
    if (fd < 0)
        return errno;
    char buffer[16384];
    ssize_t got = 0;
    while ((got = retryOnInterrupt([&] { return ::read(fd, buffer, sizeof buffer); })) > 0)
        contents.append(buffer, got);
    const int error = got < 0 ? errno : 0;
    ::close(fd);
    return error;
}

int replaceFileAtomically(const QString& path, const QByteArray& contents, mode_t newFileMode) {
    const std::optional<mode_t> oldMode = existingMode(path);
    QByteArray temporary;
    if (const int error = writeTemporary(path, contents, oldMode.value_or(newFileMode), temporary))
        return error;
    if (::rename(temporary.constData(), nativePath(path).constData()) != 0) {
        const int error = errno;
        ::unlink(temporary.constData());
        return error;
    }
    // Until the rename reaches the disk, the folder holds the old file, whole: a replacement
    // needs no flush of the folder to be safe, which the settings' save every minute would pay
    // for. A new file does, or a power cut could lose it.
    return oldMode ? 0 : syncFolder(folderOf(path));
}

// Matched by hand rather than by a wildcard filter, which would bring in the regular expression
// engine (half a megabyte resident) for this alone.
QStringList temporaryFilesOf(const QString& path) {
    const QDir folder(folderOf(path));
    const QString stem = QFileInfo(temporaryStem(path)).fileName();
    const qsizetype length = stem.size() + TemporarySuffixLength;
    QStringList files;
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden)) {
        if (name.size() == length && name.startsWith(stem))
            files << folder.filePath(name);
    }
    return files;
}

int keepCopyAs(const QString& path, const QString& target, const QByteArray& contents) {
    if (::link(nativePath(path).constData(), nativePath(target).constData()) == 0)
        return syncFolder(folderOf(target));
    if (!hasNoHardLinks(errno))
        return errno;
    QByteArray temporary;
    if (const int error =
            writeTemporary(path, contents, existingMode(path).value_or(PrivateFileMode), temporary))
        return error;
    const int error = renameWithoutReplacing(QFile::decodeName(temporary), target);
    if (error)
        ::unlink(temporary.constData());
    return error;
}

int appendToFile(const QString& path, const QByteArray& contents, mode_t newFileMode) {
    const int fd = openFile(path, O_WRONLY | O_APPEND | O_CREAT, newFileMode);
    if (fd < 0)
        return errno;
    struct stat before = {};
    if (::fstat(fd, &before) != 0) {
        const int error = errno;
        ::close(fd);
        return error;
    }
    int error = writeAll(fd, contents);
    // Should the cut fail as well, nothing better can be done: the write's error says why.
    if (error) {
        [[maybe_unused]] const int cut = ::ftruncate(fd, before.st_size);
    }
    if (::close(fd) != 0 && !error)
        error = errno;
    return error;
}

int removeFileDurably(const QString& path) {
    if (::unlink(nativePath(path).constData()) != 0)
        return errno;
    return syncFolder(folderOf(path));
}

int makeFolders(const QString& path) {
    const QString clean = QDir::cleanPath(path);
    if (QFileInfo(clean).isDir())
        return 0;
    const QString parent = folderOf(clean);
    if (parent != clean) {
        if (const int error = makeFolders(parent))
            return error;
    }
    return ::mkdir(nativePath(clean).constData(), 0755) == 0 || errno == EEXIST ? 0 : errno;
}

int writeAccessError(const QString& path) {
    QString existing = QDir::cleanPath(path);
    while (!QFileInfo::exists(existing) && folderOf(existing) != existing)
        existing = folderOf(existing);
    return ::faccessat(AT_FDCWD, nativePath(existing).constData(), W_OK, AT_EACCESS) == 0 ? 0
                                                                                          : errno;
}

FileLock::FileLock(const QString& lockPath, Wait wait) {
    const int operation = wait == Wait::Never ? LOCK_EX | LOCK_NB : LOCK_EX;
    m_fd = openFile(lockPath, O_RDWR | O_CREAT, 0644);
    if (m_fd < 0)
        m_error = errno;
    else if (retryOnInterrupt([&] { return ::flock(m_fd, operation); }) != 0)
        m_error = errno;
}

FileLock::~FileLock() {
    if (m_fd >= 0)
        ::close(m_fd);
}
