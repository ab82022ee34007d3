#pragma once

#include <QtGlobal>

// The program's look, set once before the first window: every window and dialog carries the
// program's icon. 1 when the icon could be drawn, 0 when not (the windows then go without).
qint32 InitXPLook();

// Before the application object: the desktop's scale is rounded to whole device pixels, the
// rest given to the fonts. At a fractional scale (1.5 at 144 dpi) the one-pixel lines of the
// frames fall between device pixels and some are lost; the windows instead lay out from their
// fonts' metrics, which carry the full resolution.
void UseWholeScaleFactors();
