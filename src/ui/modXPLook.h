#pragma once

#include <QtGlobal>

// The program's look, set once before the first window: every window and dialog carries the
// program's icon. 1 when the icon could be drawn, 0 when not (the windows then go without).
qint32 InitXPLook();
