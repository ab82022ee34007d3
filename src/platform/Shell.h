#pragma once

#include <QString>

// In place of the system's ShellExecute with the verb "open". A file with an address scheme
// (https:, mailto:, file:) opens in the desktop's program for it. Any other file is a program:
// a bare or relative name is looked for in directory first, then on the PATH, and it starts
// detached in directory, with parameters as its one argument (never split at spaces, so a
// path in it arrives whole; none when empty).
// The result keeps the system's meaning: above 32 is success, anything lower a failure:
inline constexpr long SE_ERR_FNF = 2;          // no such program
inline constexpr long SE_ERR_ACCESSDENIED = 5; // the file may not be run
inline constexpr long ERROR_BAD_FORMAT = 11;   // the program could not be started
inline constexpr long SE_ERR_NOASSOC = 31;     // no program opens the address
inline constexpr long ShellSuccess = 42;

long ShellExecute(const QString& file, const QString& parameters, const QString& directory);
