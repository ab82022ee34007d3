#pragma once

#include "Registry.h"

// Takes every right but its owner's from the file of a hive, so that what is stored next
// (a password) cannot be read by others even where the file was made readable to them.
// A registry status; a hive whose file does not exist yet is made private when it is written.
long RegKeepHivePrivate(HKEY hive);
