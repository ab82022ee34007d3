#pragma once

#include <QtGlobal>

// The X server's last-input query (MIT-SCREEN-SAVER). Available when the display is X11 and
// the extension answers.
bool X11LastInputAvailable();

// The tick of the latest keyboard or mouse input on the display: the tick now less the
// server's idle time. False when the query fails.
bool X11LastInputTick(quint32 tickNow, quint32& tick);
