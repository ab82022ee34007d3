/*
 * Hands out stopwatch window numbers from two globals: how many windows are open, and the last
 * number given. The caller should run CheckStopwatchLimits before TakeStopwatchNumber. The check
 * resets numbering when nothing is open and refuses once the numbers or the open count run out.
 * Each closed window calls ReleaseStopwatchNumber.
 */
#include "StopwatchNumbers.h"

#include "app/AppGlobals.h"

#include <limits>

namespace {

constexpr qint32 MostOpen = 32767;

} // namespace

StopwatchLimit CheckStopwatchLimits() {
    // With no window open, the next TakeStopwatchNumber returns 1.
    if (OpenStopwatchCount == 0)
        LastStopwatchNumber = 0;
    // Checked before the open count, so running out of numbers wins when both limits apply.
    if (LastStopwatchNumber == std::numeric_limits<qint32>::max())
        return StopwatchLimit::NoMoreNumbers;
    if (OpenStopwatchCount >= MostOpen)
        return StopwatchLimit::TooManyOpen;
    return StopwatchLimit::None;
}

qint32 TakeStopwatchNumber() {
    ++OpenStopwatchCount;
    return ++LastStopwatchNumber;
}

void ReleaseStopwatchNumber() {
    // Only the open count drops; numbers are never reused while any window stays open.
    --OpenStopwatchCount;
}

QString StopwatchLimitPrompt(StopwatchLimit limit) {
    switch (limit) {
    case StopwatchLimit::NoMoreNumbers:
        return QStringLiteral("You have opened a large number of stopwatches. Please restart "
                              "Tickwell to reset the stopwatch counter.");
    case StopwatchLimit::TooManyOpen:
        return QStringLiteral("You can't open any more stopwatches");
    case StopwatchLimit::None:
        break;
    }
    // StopwatchLimit::None has no message, so both functions return empty strings for it.
    return {};
}

QString StopwatchLimitTitle(StopwatchLimit limit) {
    switch (limit) {
    case StopwatchLimit::NoMoreNumbers:
        return QStringLiteral("No more free stopwatch numbers");
    case StopwatchLimit::TooManyOpen:
        return QStringLiteral("Too many stopwatches open.");
    case StopwatchLimit::None:
        break;
    }
    return {};
}
