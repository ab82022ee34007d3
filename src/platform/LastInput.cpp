#include "LastInput.h"

#include "X11IdleAlarms.h"

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

#include <cstdlib>
#include <memory>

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

// The server's idle alarms where it has them: they cost the server's answer only when input
// stops or starts, where the screen saver's query is a round trip at every reading.
X11IdleAlarms* idleAlarms() {
    static const std::unique_ptr<X11IdleAlarms> alarms = [] {
        auto opened = std::make_unique<X11IdleAlarms>();
        return opened->IsOpen() ? std::move(opened) : nullptr;
    }();
    return alarms.get();
}

} // namespace

bool X11LastInputAvailable() {
    return idleAlarms() || connection().open();
}

bool X11LastInputTick(quint32 tickNow, quint32& tick) {
    if (X11IdleAlarms* alarms = idleAlarms()) {
        tick = tickNow - static_cast<quint32>(alarms->IdleMilliseconds());
        return true;
    }
    ScreenSaverConnection& c = connection();
    if (!c.open())
        return false;
    if (!XScreenSaverQueryInfo(c.display, DefaultRootWindow(c.display), c.info))
        return false;
    // Unsigned arithmetic wraps with the tick, as the system's own reading would.
    tick = tickNow - static_cast<quint32>(c.info->idle);
    return true;
}
