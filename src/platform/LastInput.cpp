#include "LastInput.h"

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

#include <cstdlib>

namespace {

// One connection of our own for the whole run; opened on first use.
struct ScreenSaverConnection {
    Display* display = nullptr;
    XScreenSaverInfo* info = nullptr;
    bool tried = false;

    ~ScreenSaverConnection() {
        if (info)
            XFree(info);
        if (display)
            XCloseDisplay(display);
    }

    bool open() {
        if (tried)
            return info != nullptr;
        tried = true;
        const char* name = std::getenv("DISPLAY");
        if (!name || !*name)
            return false;
        display = XOpenDisplay(name);
        if (!display)
            return false;
        int eventBase = 0;
        int errorBase = 0;
        if (!XScreenSaverQueryExtension(display, &eventBase, &errorBase))
            return false;
        info = XScreenSaverAllocInfo();
        return info != nullptr;
    }
};

ScreenSaverConnection& connection() {
    static ScreenSaverConnection c;
    return c;
}

} // namespace

bool X11LastInputAvailable() {
    return connection().open();
}

bool X11LastInputTick(quint32 tickNow, quint32& tick) {
    ScreenSaverConnection& c = connection();
    if (!c.open())
        return false;
    if (!XScreenSaverQueryInfo(c.display, DefaultRootWindow(c.display), c.info))
        return false;
    // Unsigned arithmetic wraps with the tick, as the system's own reading would.
    tick = tickNow - static_cast<quint32>(c.info->idle);
    return true;
}
