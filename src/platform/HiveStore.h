#pragma once

#include "HiveFile.h"
#include "Registry.h"

#include <QString>

#include <functional>
#include <memory>

// The hive files on disk. Every read reads the file as it is now, and every change re-reads it
// under the hive's lock before replacing it. Only the parse of the bytes read last is kept, for
// a read that finds the same bytes again: a start reads dozens of values.

struct HiveRead {
    long status = ERROR_SUCCESS;
    std::shared_ptr<const Hive> hive; // never null; empty when the file is missing or unreadable
};

// A damaged file is kept aside under another name and reported once, and a clean file of the
// lines that could be read takes its place; the read sees those lines. The first use of a hive
// in a process removes the temporary files of writes that a kill cut short.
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
