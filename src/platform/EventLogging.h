#pragma once

#include <QString>

// The program's event log: the system log (syslog, which the journal collects) under the name
// "Tickwell" when the machine has one, otherwise the file chosen at StartLogging.

// Event types in the system's numbering.
inline constexpr long vbLogEventTypeError = 1;
inline constexpr long vbLogEventTypeWarning = 2;
inline constexpr long vbLogEventTypeInformation = 4;

// The file for machines without a system log; one event a line is appended to it. A new file
// is readable by its owner alone: the events name the user and their hours.
void StartLogging(const QString& fileTarget);
// False when the event reached neither the system log nor the file.
bool LogEvent(const QString& text, long eventType);

// Where the system log listens (/dev/log); tests point it at a socket of their own.
void setSystemLogSocket(const QString& path);
