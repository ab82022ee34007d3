/*
 * Strips group and other permission bits from an existing hive file, keeping its owner and special
 * bits.
 */
#include "HivePrivacy.h"

#include "HiveStore.h"

#include <QFile>

#include <cerrno>
#include <sys/stat.h>

long RegKeepHivePrivate(HKEY hive) {
    const QString path = RegHiveFilePath(hive);
    if (path.isEmpty())
        return ERROR_INVALID_HANDLE;
    const QByteArray native = QFile::encodeName(path);
    struct stat info {};
    if (::stat(native.constData(), &info) != 0)
        return errno == ENOENT ? ERROR_SUCCESS : statusFromErrno(errno, ERROR_ACCESS_DENIED);
    // Nothing to change, so chmod is skipped.
    if ((info.st_mode & 077) == 0)
        return ERROR_SUCCESS;
    if (::chmod(native.constData(), info.st_mode & 07700) != 0)
        return statusFromErrno(errno, ERROR_ACCESS_DENIED);
    return ERROR_SUCCESS;
}
