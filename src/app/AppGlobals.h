/*
 * Identity and run state shared across the whole process; being inline, each including file sees
 * one instance, and the user, computer and help-file names are filled in at start-up.
 */
#pragma once

#include <QString>

// Who and how the program runs; set at start-up.

inline const QString ProductName = QStringLiteral("Tickwell");
inline const QString SupportAddress = QStringLiteral("support@larchmere.co.uk");
inline const QString UnknownName = QStringLiteral("<Unknown>");

inline bool StartedAtLogon = false;
inline QString UserName;
inline QString ComputerName;
inline QString HelpFile;
inline bool DataSelectCancelled = false;
inline qint32 OpenStopwatchCount = 0;
inline qint32 LastStopwatchNumber = 0;
inline bool ShuttingDown = false;
