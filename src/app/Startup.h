#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// The program's entry and its single exit.

// Starts the program: the message library, the single-instance rule, AppInit, the main window.
// Returns false when the program must end at once (the process has already been ended unless
// a test replaced the ending).
bool Main();
void AppInit();
// Sends what the registry and the idle source report on their own to the user and the error
// log.
void RoutePlatformNotices();
// Saves when asked to, removes the icon, stops the idle source, closes every window, releases
// the shared objects and ends the process.
void FinishUp(bool save);

// "/startup" anywhere in the arguments after the program's path, in any case.
bool HasStartupSwitch(const QStringList& arguments);

// How FinishUp ends the process; tests replace it to stay alive.
void setProcessEnd(std::function<void(int exitCode)> end);
