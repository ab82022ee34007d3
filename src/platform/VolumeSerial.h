#pragma once

#include <QString>

// The file-system id of the file system that holds path, folded to 32 bits: the number that
// stays with the disk while the machine keeps it. 0 when the system cannot tell.
quint32 GetVolumeSerialNumber(const QString& path);
