#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

// The idle tracker for desktops without the X11 query: it asks the desktop's idle monitor over
// DBus (GNOME's Mutter IdleMonitor, then org.freedesktop.ScreenSaver). Where neither answers,
// the user counts as always active and the notice handler is told once.

void IdleTrackerInit();
// The tick of the latest input, on the tick count's base; the tick now when no monitor answers.
quint32 IdleTrackerGetLastTickCount();
void IdleTrackerTerm();

using IdleNoticeHandler = std::function<void(const QString& notice)>;
void IdleTrackerSetNoticeHandler(IdleNoticeHandler handler);
