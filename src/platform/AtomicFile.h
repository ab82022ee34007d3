#pragma once

#include <QByteArray>
#include <QString>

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
// renames it over path, then flushes the folder. On any failure path keeps its old bytes. A
// write cut short by a kill leaves at most the new content under one hidden name beside path
// (".<name>.new"), which the next write takes over, so that kills never pile files up. A new
// file gets newFileMode; a replaced one keeps its own mode.
int replaceFileAtomically(const QString& path, const QByteArray& contents, mode_t newFileMode);

// Appends contents to path. A new file gets newFileMode (or less, as the umask asks); an
// existing one keeps its own mode. A write that fails part-way is cut off again, so that no
// half entry runs into the next one.
int appendToFile(const QString& path, const QByteArray& contents, mode_t newFileMode);

// Removes a file and flushes its folder.
int removeFileDurably(const QString& path);

// Renames path to target, never replacing an existing target.
int renameWithoutReplacing(const QString& path, const QString& target);

// Creates a folder and any missing parents.
int makeFolders(const QString& path);

// Whether this process may write path: the file itself when it exists, otherwise the nearest
// existing folder above it (which is where it would be created).
int writeAccessError(const QString& path);

// An exclusive advisory lock on a lock file, held for the life of the object. Processes that
// take the same lock file run one at a time.
class FileLock {
public:
    explicit FileLock(const QString& lockPath);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // 0 when the lock is held.
    int error() const { return m_error; }

private:
    int m_fd = -1;
    int m_error = 0;
};
