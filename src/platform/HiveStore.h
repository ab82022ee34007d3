#pragma once

#include "HiveFile.h"
#include "Registry.h"

#include <QString>

#include <functional>

// The hive files on disk. Nothing is kept between calls: every read parses the file as it is
// now, and every change re-reads it under the hive's lock before replacing it.

struct HiveRead {
    long status = ERROR_SUCCESS;
    Hive hive; // empty when the file is missing or was damaged
};

// A damaged file is set aside and reported; the read then sees an empty hive.
HiveRead readHive(HKEY hive);

// Runs change on the current content under the lock and writes the result back unless
// change returns a failure status, which is then the result.
long changeHive(HKEY hive, const std::function<long(Hive&)>& change);

// Whether this process may change the hive (ERROR_ACCESS_DENIED when not).
long hiveWriteStatus(HKEY hive);

// Registry status for a failed file operation; errors that are neither about access nor about
// space give otherwise.
long statusFromErrno(int error, long otherwise);

// Sends a problem to the handler, or to stderr when there is none.
void reportRegistryProblem(long status, const QString& description);

// The folder that TICKWELL_REGISTRY_DIR names, empty when it is not set.
QString registryDirOverride();
// $XDG_CONFIG_HOME, or ~/.config.
QString xdgConfigHome();
