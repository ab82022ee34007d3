#include "SavedState.h"

#include "AppError.h"
#include "AppGlobals.h"
#include "Counters.h"
#include "Numbers.h"
#include "Settings.h"
#include "StopwatchSavers.h"
#include "data/modTimeDatabase.h"
#include "platform/Clock.h"
#include "settings/modRegistry.h"
#include "timing/modRollover.h"

#include <QLocale>

#include <cmath>
#include <utility>
#include <vector>

namespace {

const QString LastSavedFormat = QStringLiteral("dd/MM/yyyy HH:mm:ss");
// Reading also takes the day, month and time fields without their leading zeros.
const QString LastSavedReadFormat = QStringLiteral("d/M/yyyy H:m:s");

// Set once an unwritable registry has been reported; cleared by a save that writes everything.
bool saveProblemReported = false;

bool saveIntervalPassed(const QDateTime& now) {
    if (!LastSaved.isValid())
        return true;
    const qint64 seconds = LastSaved.secsTo(now);
    // A clock put back before the last save must not hold off saving until it gets there.
    return seconds >= SaveInterval || seconds < 0;
}

// The values of one save, in the order they are written.
std::vector<std::pair<QString, QString>> savedValues(const QDateTime& now) {
    return {
        {QStringLiteral("TotalActive"), ShortestText(TotalActive)},
        {QStringLiteral("TotalTicks"), ShortestText(TotalTicks)},
        {QStringLiteral("TotalIdle"), ShortestText(TotalIdle)},
        {QStringLiteral("ActiveToday"), ShortestText(ActiveToday)},
        {QStringLiteral("TotalToday"), ShortestText(TotalToday)},
        {QStringLiteral("ActiveThisWeek"), ShortestText(ActiveThisWeek)},
        {QStringLiteral("TotalThisWeek"), ShortestText(TotalThisWeek)},
        {QStringLiteral("TotalCustom"), ShortestText(TotalCustom)},
        {QStringLiteral("LastSaved"), LastSavedText(now)},
    };
}

// Writes the values of one save in one replacement of the settings file. A failure is
// reported only when none has been reported since the last complete save, or when the user
// asked to retry: an unwritable folder must not bring up a report at every save.
bool writeTimers(Step& step, const std::vector<std::pair<QString, QString>>& values) {
    bool retrying = false;
    bool written = false;
    step([&] {
        written = SetRegSettings(values, TimersSection, true, HKEY_CURRENT_USER);
        if (written || (saveProblemReported && !retrying))
            return;
        saveProblemReported = true;
        retrying = true;
        raiseError(ErrPathFileAccess,
                   QStringLiteral("The counters could not be saved in %1. Counting goes on, and "
                                  "each save tries again.")
                       .arg(RegHiveFilePath(HKEY_CURRENT_USER)));
    });
    return written;
}

void saveStopwatches(Step& step) {
    if (OpenStopwatchCount < 1 || ShuttingDown)
        return;
    // A window may close while another saves; each is asked only while it is still open.
    const std::vector<StopwatchSaver*> savers = StopwatchSavers();
    for (StopwatchSaver* saver : savers) {
        step([&] {
            if (IsStopwatchSaverOpen(saver))
                saver->AutoSave();
        });
        step([&] {
            if (IsStopwatchSaverOpen(saver))
                saver->UpdateStopwatchDatabase();
        });
    }
}

double readCounter(const QString& name) {
    return CounterValue(
        GetRegSetting(name, QStringLiteral("0"), TimersSection, true, HKEY_CURRENT_USER));
}

} // namespace

double CounterValue(const QString& text) {
    const double value = LeadingNumber(text);
    return std::isfinite(value) && value > 0 ? value : 0.0;
}

QString LastSavedText(const QDateTime& when) {
    return QLocale::c().toString(when, LastSavedFormat);
}

QDateTime ParseLastSaved(const QString& text) {
    return QLocale::c().toDateTime(text.trimmed(), LastSavedReadFormat);
}

void SaveState(bool force, bool updateDatabase) {
    const QDateTime now = ToTheSecond(currentClock().Now());
    if (!force && !saveIntervalPassed(now))
        return;
    bool written = false;
    const bool completed = reported(QStringLiteral("SaveState&"),
                                    QStringLiteral("saving the counters"), [&](Step& step) {
                                        // The settings file before the data file: it is local and
                                        // quick, while the data file may wait for a lock or fail,
                                        // and a program ended meanwhile keeps its counters.
                                        written = writeTimers(step, savedValues(now));
                                        if (updateDatabase)
                                            step([&] { UpdateDatabaseCounters(); });
                                        saveStopwatches(step);
                                        step([&] { LastSaved = now; });
                                    });
    if (completed && written)
        saveProblemReported = false;
}

void LoadLastState() {
    passOn(QStringLiteral("LoadLastState&"), [&] {
        const QDateTime saved = ParseLastSaved(GetRegSetting(
            QStringLiteral("LastSaved"), QString(), TimersSection, true, HKEY_CURRENT_USER));
        if (saved.isValid() && !IsNewDay(saved)) {
            ActiveToday = readCounter(QStringLiteral("ActiveToday"));
            TotalToday = readCounter(QStringLiteral("TotalToday"));
        } else {
            ResetDayTotals();
        }
        if (saved.isValid() && !IsNewWeek(saved)) {
            ActiveThisWeek = readCounter(QStringLiteral("ActiveThisweek"));
            TotalThisWeek = readCounter(QStringLiteral("TotalThisweek"));
        } else {
            ResetWeekTotals();
        }
        TotalCustom = readCounter(QStringLiteral("TotalCustom"));
    });
}
