#pragma once

#include <vector>

// What the periodic save asks of each open stopwatch window. The windows add themselves while
// they are open, so that the saver reaches them without knowing any window.
class StopwatchSaver {
public:
    virtual ~StopwatchSaver() = default;
    virtual void AutoSave() = 0;
    virtual void UpdateStopwatchDatabase() = 0;
    // The save interval changed: the window's auto-save tip says the new one.
    virtual void ChangeAutoSaveTip() {}
};

// A window adds itself when it opens and must remove itself before it goes.
void AddStopwatchSaver(StopwatchSaver* saver);
void RemoveStopwatchSaver(StopwatchSaver* saver);
// The open ones, in the order they opened.
const std::vector<StopwatchSaver*>& StopwatchSavers();
bool IsStopwatchSaverOpen(const StopwatchSaver* saver);
// Every open stopwatch window's ChangeAutoSaveTip.
void ChangeStopwatchAutoSaveTips();
