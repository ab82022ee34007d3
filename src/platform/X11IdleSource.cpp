#include "X11IdleSource.h"

#include "X11IdleAlarms.h"

#include <xcb/screensaver.h>
#include <xcb/xcb.h>

#include <cstdlib>

// A connection of our own, not the toolkit's: the toolkit may not speak X at all.
struct X11IdleSource::Connection {
    xcb_connection_t* connection = nullptr;
    xcb_window_t root = XCB_NONE;
    bool hasQuery = false;

    Connection() {
        const char* name = std::getenv("DISPLAY");
        if (!name || !*name)
            return;
        int screen = 0;
        connection = xcb_connect(name, &screen);
        if (xcb_connection_has_error(connection))
            return;
        auto roots = xcb_setup_roots_iterator(xcb_get_setup(connection));
        for (; roots.rem && screen > 0; --screen)
            xcb_screen_next(&roots);
        if (roots.rem)
            root = roots.data->root;
        const xcb_query_extension_reply_t* saver =
            xcb_get_extension_data(connection, &xcb_screensaver_id);
        hasQuery = root != XCB_NONE && saver && saver->present;
    }
    ~Connection() {
        if (connection)
            xcb_disconnect(connection);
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
    if (!c.hasQuery)
        return std::nullopt;
    xcb_screensaver_query_info_reply_t* info = xcb_screensaver_query_info_reply(
        c.connection, xcb_screensaver_query_info(c.connection, c.root), nullptr);
    if (!info)
        return std::nullopt;
    const quint64 idle = info->ms_since_user_input;
    std::free(info);
    return idle;
}
