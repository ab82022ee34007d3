#pragma once

#include "IdleSourceChooser.h"

#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>

// The idle tracker: the latest input from the idle source chosen for this session (see
// IdleSourceChooser). Where no source answers, the user counts as always active and the
// notice handler is told once, from the event loop, so that whoever shows the notice never
// does so in the middle of a reading.

// Chooses the source, once per run; later calls keep the choice.
void IdleTrackerInit();
// The tick of the latest input, on the tick count's base; the tick now when no source answers.
quint32 IdleTrackerGetLastTickCount();
void IdleTrackerTerm();
// The name of the source in use; empty when none answers.
QString IdleTrackerSourceName();
bool IdleTrackerUsesX11();

// Uses the given chooser, already chosen, in place of the session's (tests).
void IdleTrackerInstall(std::unique_ptr<IdleSourceChooser> chooser);

using IdleNoticeHandler = std::function<void(const QString& notice)>;
void IdleTrackerSetNoticeHandler(IdleNoticeHandler handler);
// Where a change of source is reported: the error log.
void IdleTrackerSetLogHandler(IdleNoticeHandler handler);
