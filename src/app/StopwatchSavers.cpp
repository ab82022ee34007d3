#include "StopwatchSavers.h"

#include <algorithm>

namespace {

std::vector<StopwatchSaver*>& openSavers() {
    static std::vector<StopwatchSaver*> savers;
    return savers;
}

} // namespace

void AddStopwatchSaver(StopwatchSaver* saver) {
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

void ChangeStopwatchAutoSaveTips() {
    for (StopwatchSaver* saver : openSavers())
        saver->ChangeAutoSaveTip();
}
