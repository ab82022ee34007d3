#pragma once

#include <QDateTime>

// The counters, in milliseconds, and the references of the refresh cycle. Process-wide: they
// live for the whole run and every part of the program reads them directly.

inline double TotalActive = 0; // since start-up
inline double TotalIdle = 0;
inline double TotalTicks = 0;
inline double ActiveToday = 0;
inline double TotalToday = 0;
inline double ActiveThisWeek = 0;
inline double TotalThisWeek = 0;
inline double TotalCustom = 0; // the main window's custom timer

inline double HourActiveTicks = 0; // the current hour
inline double HourTotalTicks = 0;
inline double HourActiveSurplus = 0; // beyond the hour cap, carried into later hours
inline double HourTotalSurplus = 0;

inline double SlewActiveTicks = 0; // counted during the current slew episode
inline double SlewIdleTicks = 0;
inline double SlewCompensation = 0; // removed by slewing, in total

inline bool UserActive = false;
inline QDateTime StartTime;
inline QDateTime SlewReferenceTime;
inline QDateTime LastRefreshTime;

// An hour's counter never holds more than ten hours; the rest is surplus.
inline constexpr double HourCap = 36000000.0;
