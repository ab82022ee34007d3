#pragma once

#include <QDateTime>
#include <QString>

// The identity that keys every row of the data file.
QString GetLoggedInUserName(const QString& defaultName);
QString GetLocalComputerName(const QString& defaultName);

// Prepares the rows of the hour of t and loads what they already hold.
void ResetHourTotals(const QDateTime& t);
// Writes the current hour's counters into its rows.
void UpdateDatabaseCounters();
// Sends debug events to the system log, or to the file at target where there is none.
void StartEventLogging(const QString& target);
