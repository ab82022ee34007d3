#pragma once

#include <QDateTime>
#include <QString>

// The counters saved in the "Timers" section of the registry, so that today's and this week's
// survive a restart within the same day and week, and the custom timer any restart.

inline const QString TimersSection = QStringLiteral("Timers");

inline QDateTime LastSaved; // invalid until the first save

// Without force, saves only when "SaveInterval" whole seconds have passed since the last save
// (or the clock has been put back before it). The counters and the time of the save go into
// the settings file in one replacement of it, before the data file is written. A registry that
// cannot be written is reported once; counting goes on and every later save tries again.
void SaveState(bool force, bool updateDatabase);
// Today's and this week's counters come back when the last save was in the same day and week;
// the custom timer always.
void LoadLastState();

// A stored counter by its leading number; text that holds no amount of time (not a number,
// negative, infinite) reads as 0.
double CounterValue(const QString& text);
// The time of a save as "dd/mm/yyyy hh:nn:ss", and back; invalid for text that is not one.
QString LastSavedText(const QDateTime& when);
QDateTime ParseLastSaved(const QString& text);
