#pragma once

#include <QString>

// The settings record: read once at start-up and rewritten by the options dialog, so that a
// change takes effect at once.

inline bool LogDebugDatabase = false;
inline bool LogDebugEventLog = false;
inline bool LogDebug = false;         // either of the two
inline qint32 IdlePeriod = 60000;     // ms without input after which the user is idle
inline qint32 SaveInterval = 60;      // s between periodic saves
inline qint32 RefreshInterval = 1000; // ms between refreshes
inline bool SlewClock = true;
inline qint32 SlewFactor = 53;
inline qint32 MaxSlewRatio = 4;
inline qint32 FirstDayOfWeek = 2; // 1 Sunday ... 7 Saturday, 0 the system's own
inline bool UseTrayIcon = true;
inline bool ShowDays = false;

void LoadSettingsFromRegistry();

// The first day of the week as stored: the leading number, rounded half to even, the
// remainder of 8 made non-negative, so 9 gives 1 and -3 gives 3.
qint32 FirstDayOfWeekFromText(const QString& text);

// Where debug events go when there is no system log: the data file's path cut before its
// last "." followed by "Debug.Log".
QString DebugLogTarget(const QString& dataPath);
