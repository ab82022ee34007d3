#pragma once

#include <functional>
#include <vector>

// What the program asks of each open stopwatch window: the refresh hands it the time counted,
// the periodic save has it save its value and write its hour rows, a new hour has it prepare
// the new hour's rows, a new save interval has its auto-save tip follow. The windows add themselves
// while they are open, so that the program reaches them without knowing any window.
class StopwatchSaver {
public:
    virtual ~StopwatchSaver() = default;
    virtual void UpdateStopwatch(double ThisActive, double TickDiff) = 0;
    virtual void AutoSave() = 0;
    virtual void UpdateStopwatchDatabase() = 0;
    // elapsed: the ms gone in the new hour.
    virtual void ResetStopwatchHourTotals(double elapsed) = 0;
    // The save interval changed: the window's auto-save tip says the new one.
    virtual void ChangeAutoSaveTip() = 0;
};

// A window adds itself when it opens and must remove itself before it goes.
void AddStopwatchSaver(StopwatchSaver* saver);
void RemoveStopwatchSaver(StopwatchSaver* saver);
// The open ones, in the order they opened.
const std::vector<StopwatchSaver*>& StopwatchSavers();
bool IsStopwatchSaverOpen(const StopwatchSaver* saver);
// Calls call on each open one in the order they opened; one that closes meanwhile (while
// another shows a question or a report) is passed over.
void ForEachOpenStopwatch(const std::function<void(StopwatchSaver&)>& call);

// Hands the refresh's active and total ms to every open stopwatch.
void ProcessStopwatches(double ThisActive, double TickDiff);
// Every open stopwatch window's ChangeAutoSaveTip.
void ChangeStopwatchAutoSaveTips();
