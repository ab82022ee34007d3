#pragma once

class QWidget;

// Brings a window to the front, restored if it was minimised. True when it is already the
// active window, or shown and asked to become it (the desktop answers later, if at all).
bool ForceForegroundWindow(QWidget* window);
