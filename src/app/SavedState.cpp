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

// The counters in the order they are written.
std::vector<std::pair<QString, double>> counterValues() {
    return {
        {QStringLiteral("TotalActive"), TotalActive},
        {QStringLiteral("TotalTicks"), TotalTicks},
        {QStringLiteral("TotalIdle"), TotalIdle},
        {QStringLiteral("ActiveToday"), ActiveToday},
        {QStringLiteral("TotalToday"), TotalToday},
        {QStringLiteral("ActiveThisWeek"), ActiveThisWeek},
        {QStringLiteral("TotalThisWeek"), TotalThisWeek},
        {QStringLiteral("TotalCustom"), TotalCustom},
    };
}

// Writes the values of one save. A value that cannot be written is reported only when no
// failure has been reported since the last complete save, or when the user asked to retry it:
// an unwritable folder must not bring up a report at every save.
class TimerWriter {
public:
    void write(Step& step, const QString& name, const QString& text) {
        bool retrying = false;
        bool written = false;
        step([&] {
            written = SetRegSetting(name, text, TimersSection, true, HKEY_CURRENT_USER);
            if (written || (saveProblemReported && !retrying))
                return;
            saveProblemReported = true;
            retrying = true;
            raiseError(ErrPathFileAccess,
                       QStringLiteral("The counters could not be saved in %1. Counting goes on, "
                                      "and each save tries again.")
                           .arg(RegHiveFilePath(HKEY_CURRENT_USER)));
        });
        m_allWritten = m_allWritten && written;
    }

    bool allWritten() const { return m_allWritten; }

private:
    bool m_allWritten = true;
};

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
    TimerWriter writer;
    const bool completed = reported(
        QStringLiteral("SaveState&"), QStringLiteral("saving the counters"), [&](Step& step) {
            // The settings file before the data file: it is local and quick, while the data
            // file may wait for a lock or fail, and a program ended meanwhile keeps its counters.
            for (const auto& [name, value] : counterValues())
                writer.write(step, name, ShortestText(value));
            if (updateDatabase)
                step([&] { UpdateDatabaseCounters(); });
            saveStopwatches(step);
            step([&] { LastSaved = now; });
            writer.write(step, QStringLiteral("LastSaved"), LastSavedText(now));
        });
    if (completed && writer.allWritten())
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
