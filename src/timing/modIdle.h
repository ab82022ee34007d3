#pragma once

#include <QtGlobal>

// The tick clock and the idle source. Both readings are whole milliseconds on one base, as
// doubles that keep growing across the wrap of the 32-bit tick.

// One wrap of the tick counter, as the tick clock has always counted it.
inline constexpr double TickWrap = 4294967295.0;

inline bool UseLastInputInfo = false;   // the X11 query; otherwise the idle tracker
inline double TickWrapOffset = 0;       // added to every raw reading
inline quint32 PreviousTickReading = 0; // the raw reading of the last GetDoubleTickCount
inline double StartTick = 0;
inline double LastRefreshTick = 0;
inline bool IdleTrackerHooked = false;

double GetDoubleTickCount();
double GetLatestInputTickDouble();
qint32 GetLastInputTime();
double UnsignedLongToDouble(qint32 InLong);
bool CheckNT();
// Chooses and starts the idle source; the tick base is taken with the wall clock's reference
// (TakeClockReferences).
void InitIdleTracker();
void UnhookIdle();
