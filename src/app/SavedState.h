#pragma once

#include <QDateTime>

// The counters saved in the registry so that they survive a restart within the same day and
// week.

inline QDateTime LastSaved; // invalid until the first save

void SaveState(bool force, bool updateDatabase);
void LoadLastState();
