#include "X11IdleSource.h"

#include "X11IdleAlarms.h"

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

#include <cstdlib>

// A connection of our own, not the toolkit's: the toolkit may not speak X at all.
struct X11IdleSource::Connection {
    Display* display = nullptr;
    XScreenSaverInfo* info = nullptr;

    Connection() {
        const char* name = std::getenv("DISPLAY");
        if (!name || !*name)
            return;
        display = XOpenDisplay(name);
        int eventBase = 0;
        int errorBase = 0;
        if (display && XScreenSaverQueryExtension(display, &eventBase, &errorBase))
            info = XScreenSaverAllocInfo();
    }
    ~Connection() {
        if (info)
            XFree(info);
        if (display)
            XCloseDisplay(display);
    }
};

// The alarms cost the server's answer only when input stops or starts, where the screen
// saver's query is a round trip at every reading. The query's connection is opened only where
// the server has no alarms: one more client of the server, and its buffers, would wait all day
// for nothing.
X11IdleSource::X11IdleSource() : m_alarms(std::make_unique<X11IdleAlarms>()) {
    if (m_alarms->IsOpen())
        return;
    m_alarms.reset();
    m_connection = std::make_unique<Connection>();
}

X11IdleSource::~X11IdleSource() = default;

std::optional<quint64> X11IdleSource::idleMilliseconds() {
    if (m_alarms)
        return m_alarms->IdleMilliseconds();
    Connection& c = *m_connection;
    if (!c.info || !XScreenSaverQueryInfo(c.display, DefaultRootWindow(c.display), c.info))
        return std::nullopt;
    return c.info->idle;
}
