/*
 * Keeps the open stopwatch windows in one function-local vector that every function here reads,
 * and runs calls over them. Windows add and remove themselves. The loops work on a copy and
 * recheck each entry before calling it, so a window that closes during another window's call is
 * skipped.
 */
#include "StopwatchSavers.h"

#include "AppGlobals.h"

#include <algorithm>

namespace {

std::vector<StopwatchSaver*>& openSavers() {
    static std::vector<StopwatchSaver*> savers;
    return savers;
}

} // namespace

void AddStopwatchSaver(StopwatchSaver* saver) {
    // A null pointer or a window already listed is ignored, so each window appears at most once.
    if (saver && !IsStopwatchSaverOpen(saver))
        openSavers().push_back(saver);
}

void RemoveStopwatchSaver(StopwatchSaver* saver) {
    std::erase(openSavers(), saver);
}

const std::vector<StopwatchSaver*>& StopwatchSavers() {
    return openSavers();
}

bool IsStopwatchSaverOpen(const StopwatchSaver* saver) {
    const auto& savers = openSavers();
    return std::find(savers.begin(), savers.end(), saver) != savers.end();
}

void ForEachOpenStopwatch(const std::function<void(StopwatchSaver&)>& call) {
    // A copy, because a call may add or remove savers and so shift the vector being walked.
    const std::vector<StopwatchSaver*> savers = openSavers();
    for (StopwatchSaver* saver : savers) {
        if (IsStopwatchSaverOpen(saver))
            call(*saver);
    }
}

void ProcessStopwatches(double ThisActive, double TickDiff) {
    if (OpenStopwatchCount > 0)
        ForEachOpenStopwatch(
            [&](StopwatchSaver& stopwatch) { stopwatch.UpdateStopwatch(ThisActive, TickDiff); });
}

void ChangeStopwatchAutoSaveTips() {
    ForEachOpenStopwatch([](StopwatchSaver& stopwatch) { stopwatch.ChangeAutoSaveTip(); });
}
