/*
 * Tracks what one stopwatch last wrote to its hour rows and writes only the counters that changed.
 * ResetStopwatchHourTotals reads the hour's stored values, rebases the counters on them, and sets
 * m_written to those values, so the next UpdateStopwatchDatabase writes only what differs.
 * m_written moves on only after a successful write, so a failed one is tried again.
 */
#include "StopwatchHistory.h"

#include "HourRows.h"
#include "app/AppError.h"
#include "modDataPath.h"
#include "timing/modRollover.h"

#include <QScopedValueRollback>

StopwatchHistory::StopwatchHistory() : m_written{CurrentDayNumber, CurrentHour, 0, 0} {}

void StopwatchHistory::UpdateStopwatchDatabase(const QString& name, bool saveHistory,
                                               const StopwatchHours& hours) {
    const HourCounts now{CurrentDayNumber, CurrentHour, hours.active, hours.total};
    // A save while this one's report is up would only stack a second report on it; this
    // write's counters are written at the next call.
    if (now == m_written || m_writing)
        return;
    // Cleared again when this call returns, also when it leaves by an exception.
    const QScopedValueRollback writing(m_writing, true);
    // Without history there is nothing to write, so the counts are taken as written and m_written
    // moves on.
    bool written = !saveHistory;
    reported(QStringLiteral("UpdateStopwatchDatabase"), QString(), [&](Step& step) {
        if (!saveHistory)
            return;
        // In a new hour both columns are written even when a counter equals the last one written,
        // because that value went to the previous hour's column.
        const bool newHour = now.hour != m_written.hour || now.day != m_written.day;
        const TimeTables tables = StopwatchTimeTables(name);
        written = InDataFileTransaction(step, [&](Connection& cn) {
            if (newHour || now.active != m_written.active)
                WriteHourTicks(cn, tables.active, tables, now.day, now.hour, now.active);
            if (newHour || now.total != m_written.total)
                WriteHourTicks(cn, tables.total, tables, now.day, now.hour, now.total);
        });
    });
    // A failed transaction leaves m_written as it was, so the next call sees the difference and
    // writes again.
    if (written)
        m_written = now;
}

void StopwatchHistory::ResetStopwatchHourTotals(const QString& name, double elapsed,
                                                bool saveHistory, StopwatchHours& hours) {
    reported(QStringLiteral("ResetStopwatchHourTotals"), QString(), [&](Step& step) {
        // Without history the counters restart from 0 ms stored.
        const HourTicks stored = saveHistory ? ReadHourRows(step, StopwatchTimeTables(name),
                                                            CurrentDayNumber, CurrentHour)
                                             : HourTicks{};
        step([&] {
            hours.active = SetTicksTo(stored.active, elapsed, hours.activeSurplus);
            hours.total = SetTicksTo(stored.total, elapsed, hours.totalSurplus);
            // The rows hold what was read: from here on, what differs from it is written.
            m_written = {CurrentDayNumber, CurrentHour, stored.active, stored.total};
        });
        // The log entries name the stopwatch, and each surplus is logged in its own step.
        const QString event = QStringLiteral("Stopwatch ") + name;
        step([&] {
            LogSurplus(event + QStringLiteral("Surplus active for hour "), hours.activeSurplus);
        });
        step([&] {
            LogSurplus(event + QStringLiteral("Surplus total for hour  "), hours.totalSurplus);
        });
    });
}
