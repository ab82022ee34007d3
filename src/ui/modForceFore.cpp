/*
 * Brings a window to the front, restoring it if minimised, and reports whether it is active or at
 * least visible.
 */
#include "modForceFore.h"

#include <QWidget>

bool ForceForegroundWindow(QWidget* window) {
    if (!window)
        return false;
    if (window->isActiveWindow())
        return true;
    if (window->isMinimized())
        window->showNormal();
    else
        window->show();
    window->raise();
    window->activateWindow();
    return window->isVisible();
}
