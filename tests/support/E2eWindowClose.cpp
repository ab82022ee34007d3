// Kept apart: the X11 headers define names (None, Bool, Status) that clash with Qt's.
#include "E2eSupport.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

// A window id arrives as text, so it is parsed first and a display is opened for the event; on
// either failure nothing is sent and an opened display is still closed.
bool requestClose(const QString& windowId) {
    bool number = false;
    // Base 0 reads both decimal ids and 0x-prefixed hexadecimal ones; text that does not parse
    // leaves number false.
    const Window window = windowId.toULong(&number, 0);
    Display* display = XOpenDisplay(nullptr);
    if (!display || !number) {
        if (display)
            XCloseDisplay(display);
        return false;
    }
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    // With format 32 the data is an array of longs: l[0] names the protocol asked for, l[1] its
    // timestamp.
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    const Status sent = XSendEvent(display, window, False, NoEventMask, &event);
    // Flushed so the request leaves the client's queue before the connection is closed.
    XFlush(display);
    XCloseDisplay(display);
    return sent != 0;
}
