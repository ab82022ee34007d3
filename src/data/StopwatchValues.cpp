/*
 * Reads and writes a stopwatch's two totals as registry values under its key name, one section
 * each, in the current user's hive. The values are stored as text of their rounded whole ms.
 */
#include "StopwatchValues.h"

#include "app/Numbers.h"
#include "app/SavedState.h"
#include "settings/modRegistry.h"

namespace {

double readValue(const QString& section, const QString& keyName) {
    return CounterValue(GetRegSetting(keyName, QString(), section, true, HKEY_CURRENT_USER));
}

bool writeValue(const QString& section, const QString& keyName, double ms) {
    return SetRegSetting(keyName, StopwatchValueText(ms), section, true, HKEY_CURRENT_USER);
}

} // namespace

StopwatchTotals ReadSavedStopwatch(const QString& keyName) {
    return {readValue(StopwatchValuesSection, keyName),
            readValue(StopwatchActiveValuesSection, keyName)};
}

bool SaveStopwatchTotals(const QString& keyName, const StopwatchTotals& totals) {
    const bool total = writeValue(StopwatchValuesSection, keyName, totals.total);
    // The total is written first and both writes always run; the result is false when either of
    // them failed.
    return writeValue(StopwatchActiveValuesSection, keyName, totals.active) && total;
}

QString StopwatchValueText(double ms) {
    return ShortestText(RoundHalfEven(ms));
}
