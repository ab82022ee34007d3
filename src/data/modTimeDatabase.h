#pragma once

#include <QDateTime>
#include <QString>

#include <functional>
#include <vector>

// The time tables and the event log of the data file. Rows are keyed by day, user and
// computer; each hour of the day has its own column of seconds.

// The hour (0 to 23) and day number of the rows being written; only ResetHourTotals sets them.
inline qint32 CurrentHour = 0;
inline qint32 CurrentDayNumber = 0;

// One hour's counters, in ms, as they are to be written into the hour's rows.
struct HourCounts {
    qint32 day = 0;
    qint32 hour = 0;
    double active = 0;
    double total = 0;
    bool operator==(const HourCounts&) const = default;
};

// Hours whose latest counters are not in the data file yet, at most one entry an hour: a save
// that could not run or failed leaves its hour here, and the next save writes it, so that the
// end of an hour is not lost when the hour's own save could not be made.
inline std::vector<HourCounts> UnwrittenHours;

// Whether the rows of a running hour are prepared in the data file; only ResetHourTotals sets it.
inline bool HourRowsPrepared = false;

// Another data file taken while the program runs: the old file gets the hour's seconds up to
// the change, the new one counts from the change on, so that no second lands in both and none
// is lost. switchFile makes the change and returns whether it did. An hour the old file could
// not take stays whole for the new one.
bool SwitchDataFile(const std::function<bool()>& switchFile);

// The identity that keys every row of the data file.
QString GetLoggedInUserName(const QString& defaultName);
QString GetLocalComputerName(const QString& defaultName);

// The column of an hour: "H0" to "H23".
QString HourColumn(qint32 hour);

// Prepares the rows of the hour of t and loads what they already hold into the hour counters,
// never beyond the time gone in the hour; what earlier hours had no room for is carried on.
// Every open stopwatch then does the same with its own rows.
void ResetHourTotals(const QDateTime& t);
// Writes the current hour's counters into its rows, with any hour left unwritten before: all
// or none.
void UpdateDatabaseCounters();
// A diagnostic event, to the EventLog table and to the event log as the settings say. With the
// table on, every apostrophe in description becomes a backquote, in the caller's text too.
void LogDebugEvent(QString& description, long eventId, long eventType);
// With debug logging on, the event of a surplus carried on in the current hour; text ends where
// the hour's number follows.
void LogSurplus(const QString& text, double surplus);
// Sends debug events to the system log, or to the file at target where there is none.
void StartEventLogging(const QString& target);
