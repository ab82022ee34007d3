/*
 * Keeps the hour counters of the data file and writes them out. ResetHourTotals starts an hour: it
 * sets CurrentHour and CurrentDayNumber, reads what the hour's rows already hold and limits the
 * counters to the time gone. UpdateDatabaseCounters adds the current hour to UnwrittenHours and
 * writes every queued hour in one transaction per round; a call made while a save runs only queues
 * its hour. SwitchDataFile flushes the counters before another file is taken and restarts the hour
 * in the new file when the old one took it. The rest reads the identity that keys the rows and
 * writes debug events.
 */
#include "modTimeDatabase.h"

#include "HourRows.h"
#include "Statements.h"
#include "app/AppError.h"
#include "app/AppGlobals.h"
#include "app/Counters.h"
#include "app/Numbers.h"
#include "app/Settings.h"
#include "app/StopwatchSavers.h"
#include "modDataPath.h"
#include "platform/Clock.h"
#include "platform/EventLogging.h"
#include "platform/Identity.h"
#include "timing/modRollover.h"

#include <algorithm>

namespace {

// Newer counters of an hour replace the older ones kept for it.
void keepUnwritten(const HourCounts& counts) {
    // Entries match on day and hour only, so each hour keeps a single entry with its latest
    // counters.
    const auto same = std::find_if(UnwrittenHours.begin(), UnwrittenHours.end(), [&](auto& kept) {
        return kept.day == counts.day && kept.hour == counts.hour;
    });
    if (same == UnwrittenHours.end())
        UnwrittenHours.push_back(counts);
    else
        *same = counts;
}

// Writes the hours kept so far; true when they are in the file. Hours kept while its report
// is up stay for the next round.
bool writeUnwrittenHours() {
    // Filled only after the transaction succeeds; a failure leaves it empty, so nothing leaves the
    // queue.
    std::vector<HourCounts> written;
    reported(QStringLiteral("UpdateDatabaseCounters"), QString(), [&](Step& step) {
        std::vector<HourCounts> hours;
        const TimeTables tables = MainTimeTables();
        const bool done = InDataFileTransaction(step, [&](Connection& cn) {
            // The queue is copied when the body starts. Hours queued by a nested call while this
            // round's report is up are not in the copy, so they stay for the next round.
            hours = UnwrittenHours;
            for (const HourCounts& h : hours) {
                WriteHourTicks(cn, tables.active, tables, h.day, h.hour, h.active);
                WriteHourTicks(cn, tables.total, tables, h.day, h.hour, h.total);
            }
        });
        if (done)
            written = hours;
    });
    // Removal compares whole entries. An hour whose counters were replaced meanwhile no longer
    // equals its written copy and stays queued.
    std::erase_if(UnwrittenHours, [&](const HourCounts& kept) {
        return std::find(written.begin(), written.end(), kept) != written.end();
    });
    // False when nothing was written, which ends the caller's loop. A file that keeps failing
    // therefore costs one round, not an endless retry.
    return !written.empty();
}

// Releases the busy flag however the routine ends.
class BusyFlag {
public:
    // The destructor clears the flag even when the save throws, so later saves are not shut out.
    explicit BusyFlag(bool& flag) : m_flag(flag) { m_flag = true; }
    ~BusyFlag() { m_flag = false; }
    BusyFlag(const BusyFlag&) = delete;
    BusyFlag& operator=(const BusyFlag&) = delete;

private:
    bool& m_flag;
};

} // namespace

QString GetLoggedInUserName(const QString& defaultName) {
    QString name;
    reported(QStringLiteral("GetLoggedInUserName"), QString(), [&](Step& step) {
        step([&] {
            // A failed lookup counts as no name, so the caller's default is used.
            if (!GetUserName(name))
                name.clear();
        });
    });
    return name.isEmpty() ? defaultName : name;
}

QString GetLocalComputerName(const QString& defaultName) {
    QString name;
    reported(QStringLiteral("GetLocalComputerName"), QString(), [&](Step& step) {
        step([&] {
            if (!GetComputerName(name))
                name.clear();
        });
    });
    return name.isEmpty() ? defaultName : name;
}

QString HourColumn(qint32 hour) {
    // For example, 24 raises ErrInternal instead of naming a column; 7 gives "H7".
    if (hour < 0 || hour > 23)
        raiseError(ErrInternal, QStringLiteral("There is no hour %1 in a day").arg(hour));
    return QStringLiteral("H%1").arg(hour);
}

void ResetHourTotals(const QDateTime& t) {
    reported(QStringLiteral("ResetHourTotals"), QString(), [&](Step& step) {
        double elapsed = 0;
        step([&] {
            CurrentHour = t.time().hour();
            CurrentDayNumber = GetDayNumber(t);
            // The time already gone in the new hour. It caps both counters and is also passed to
            // every open stopwatch.
            elapsed = CalcCurrentHourTicks(t);
            // Until the new hour's rows are read, the finished hour's count must not run on.
            HourActiveTicks = 0;
            HourTotalTicks = 0;
        });
        const HourTicks stored =
            ReadHourRows(step, MainTimeTables(), CurrentDayNumber, CurrentHour);
        step([&] {
            HourActiveTicks = SetTicksTo(stored.active, elapsed, HourActiveSurplus);
            HourTotalTicks = SetTicksTo(stored.total, elapsed, HourTotalSurplus);
            // Set only once the counters hold the stored values; SwitchDataFile checks it before
            // it flushes anything.
            HourRowsPrepared = true;
        });
        step([&] { LogSurplus(QStringLiteral("Surplus active for hour "), HourActiveSurplus); });
        step([&] { LogSurplus(QStringLiteral("Surplus total for hour  "), HourTotalSurplus); });
        step([&] {
            ForEachOpenStopwatch(
                [&](StopwatchSaver& stopwatch) { stopwatch.ResetStopwatchHourTotals(elapsed); });
        });
    });
}

void UpdateDatabaseCounters() {
    // Queued before the busy check, so a call during a running save still passes its latest
    // counters to that save.
    keepUnwritten({CurrentDayNumber, CurrentHour, HourActiveTicks, HourTotalTicks});
    // A report shown from a save lets the refresh timer run; a save meanwhile would only
    // stack a second report over the first. Its hour is kept, and the running save writes it
    // once the report is answered: at an hour's change it holds the end of the finished hour.
    static bool saving = false;
    if (saving)
        return;
    const BusyFlag busy(saving);
    // Rounds repeat while hours remain and the last round wrote something, which picks up hours
    // queued during its report. A round that writes nothing ends the loop and leaves the hours
    // queued.
    while (!UnwrittenHours.empty() && writeUnwrittenHours()) {
    }
}

bool SwitchDataFile(const std::function<bool()>& switchFile) {
    // Before any hour has been prepared there are no counters to hand over, so only the switch
    // runs.
    if (!HourRowsPrepared)
        return switchFile();
    UpdateDatabaseCounters();
    ForEachOpenStopwatch([](StopwatchSaver& stopwatch) { stopwatch.UpdateStopwatchDatabase(); });
    // Decided before the switch: true when the current hour has left the queue, meaning the old
    // file holds its seconds so far.
    const bool handedOver =
        std::none_of(UnwrittenHours.begin(), UnwrittenHours.end(), [](const HourCounts& h) {
            return h.day == CurrentDayNumber && h.hour == CurrentHour;
        });
    if (!switchFile())
        return false;
    // The new file then counts from LastRefreshTime. An hour still queued is not restarted and is
    // written by a later save, which goes to the new file.
    if (handedOver)
        ResetHourTotals(LastRefreshTime);
    return true;
}

void LogDebugEvent(QString& description, long eventId, long eventType) {
    reported(QStringLiteral("LogDebugEvent"), QString(), [&](Step& step) {
        if (LogDebugDatabase) {
            step([&] { description.replace(u'\'', u'`'); });
            std::unique_ptr<Connection> cn;
            step([&] { cn = OpenConnection(); });
            if (IsOpen(cn)) {
                step([&] {
                    // Values are bound as parameters; the time is stored as text in the form
                    // yyyy-MM-dd hh:mm:ss.
                    RunStatement(
                        *cn,
                        QStringLiteral("INSERT INTO EventLog (EventDescription, EventID, "
                                       "UserName, ComputerName, EventTime) "
                                       "VALUES (?, ?, ?, ?, ?)"),
                        {description, qint64(eventId), UserName, ComputerName,
                         currentClock().Now().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))});
                });
            }
            // Runs whether or not the open succeeded; CloseCN only closes a connection that exists
            // and is not already closed.
            step([&] { CloseCN(cn); });
        }
        if (LogDebugEventLog) {
            step([&] {
                const QString text =
                    QStringLiteral("EventID: %1 User Name: %2 Computer Name: %3\r\n%4")
                        .arg(eventId)
                        .arg(UserName, ComputerName, description);
                // A false return is raised as an error, so the routine's report shows it.
                if (!LogEvent(text, eventType))
                    raiseError(ErrInternal,
                               QStringLiteral("The event could not be written to the system log "
                                              "or to the debug log file"));
            });
        }
    });
}

void LogSurplus(const QString& text, double surplus) {
    // A zero surplus logs nothing. For example, 1.5 in hour 9 gives "Surplus active for hour 9 was
    // 1.5".
    if (surplus == 0 || !LogDebug)
        return;
    QString description = text + QString::number(CurrentHour) + QStringLiteral(" was ") +
                          QString::number(surplus, 'g', 15);
    LogDebugEvent(description, 1, vbLogEventTypeInformation);
}

void StartEventLogging(const QString& target) {
    StartLogging(target);
}
