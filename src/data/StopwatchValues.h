#pragma once

#include <QString>

// The totals saved under a stopwatch's key name in the user's registry, so that a stopwatch of
// the same name can load them again, in this run or a later one. They are never deleted.

inline const QString StopwatchValuesSection = QStringLiteral("StopwatchValues");
inline const QString StopwatchActiveValuesSection = QStringLiteral("StopwatchActiveValues");

// A stopwatch's total and active time, in ms.
struct StopwatchTotals {
    double total = 0;
    double active = 0;
};

// What is saved under the key name; a value missing or not a number reads as 0.
StopwatchTotals ReadSavedStopwatch(const QString& keyName);
// Saves both as whole ms; false when the registry could not be written.
bool SaveStopwatchTotals(const QString& keyName, const StopwatchTotals& totals);

// The text a saved value is stored as: its whole ms as the shortest decimal text, which reads
// back exactly.
QString StopwatchValueText(double ms);
