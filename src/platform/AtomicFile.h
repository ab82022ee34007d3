#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <sys/types.h>

// File operations that either happen completely or leave the file as it was. Each returns 0 on
// success or the errno of the first step that failed, so the caller can tell a full disk from
// a denied access.

// The mode of the files that hold a record of the user's working hours (new data files, the
// debug log, the error log): read and written by their owner alone, however permissive the
// umask.
inline constexpr mode_t PrivateFileMode = 0600;

// The whole content of a file; ENOENT when there is none.
int readWholeFile(const QString& path, QByteArray& contents);

// Writes contents to a temporary file beside path, checks every write, flushes it to disk and
// renames it over path; a new file's folder is flushed too. On any failure path keeps its old
// bytes. A new file gets newFileMode; a replaced one keeps its own mode.
int replaceFileAtomically(const QString& path, const QByteArray& contents, mode_t newFileMode);

// The temporary files of writes to path that never ended (the process was killed), each as
// large as the file. A write under way has one too: remove them only while holding the lock
// that every writer of path holds.
QStringList temporaryFilesOf(const QString& path);

// Makes target a second name of the file at path, never replacing an existing target (EEXIST).
// Where the file system has no hard links, target becomes a durable copy of contents, which
// must be the file's bytes.
int keepCopyAs(const QString& path, const QString& target, const QByteArray& contents);

// Appends contents to path. A new file gets newFileMode (or less, as the umask asks); an
// existing one keeps its own mode. A write that fails part-way is cut off again, so that no
// half entry runs into the next one.
int appendToFile(const QString& path, const QByteArray& contents, mode_t newFileMode);

// Removes a file and flushes its folder.
int removeFileDurably(const QString& path);

// Creates a folder and any missing parents.
int makeFolders(const QString& path);

// Whether this process may write path: the file itself when it exists, otherwise the nearest
// existing folder above it (which is where it would be created).
int writeAccessError(const QString& path);

// An exclusive advisory lock on a lock file, held for the life of the object. Processes that
// take the same lock file run one at a time.
class FileLock {
public:
    enum class Wait { UntilFree, Never };
    // With Wait::Never a lock that another process holds gives EWOULDBLOCK at once.
    explicit FileLock(const QString& lockPath, Wait wait = Wait::UntilFree);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // 0 when the lock is held.
    int error() const { return m_error; }

private:
    int m_fd = -1;
    int m_error = 0;
};
