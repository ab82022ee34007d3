/*
 * Folds the 64-bit file-system id by XOR of its two halves; a failed statvfs gives 0.
 */
#include "VolumeSerial.h"

#include <QFile>

#include <sys/statvfs.h>

quint32 GetVolumeSerialNumber(const QString& path) {
    struct statvfs info {};
    if (::statvfs(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    const auto id = static_cast<quint64>(info.f_fsid);
    return static_cast<quint32>(id ^ (id >> 32));
}
