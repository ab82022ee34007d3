/*
 * Checks before any window exists whether an X display can be reached, and while a
 * SmallRepaintsDirect lives sets QT_XCB_NO_MITSHM, removing it again only if that object set it.
 */
#include "Display.h"

#include <xcb/xcb.h>

QString DisplayProblem() {
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    // Any other platform, such as wayland, needs no X display; "xcb" and names starting with it
    // fall through to the check.
    if (!platform.isEmpty() && !platform.startsWith(QLatin1String("xcb")))
        return {};
    // Unless told otherwise, the toolkit speaks Wayland where a compositor is named.
    if (platform.isEmpty() && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return {};
    const QByteArray name = qgetenv("DISPLAY");
    if (name.isEmpty())
        return QStringLiteral("no display is set (neither WAYLAND_DISPLAY nor DISPLAY); "
                              "Tickwell needs a desktop session.");
    // xcb_connect returns a connection object even when it fails, so it is disconnected whether or
    // not it opened; it exists only for this test.
    xcb_connection_t* connection = xcb_connect(name.constData(), nullptr);
    const bool opened = !xcb_connection_has_error(connection);
    xcb_disconnect(connection);
    if (!opened)
        return QStringLiteral("the display %1 cannot be opened.").arg(QString::fromLocal8Bit(name));
    return {};
}

namespace {

const char* const NoSharedMemory = "QT_XCB_NO_MITSHM";

} // namespace

// m_set is true only when this object added the variable, so the destructor never removes a value
// the user set.
SmallRepaintsDirect::SmallRepaintsDirect() : m_set(!qEnvironmentVariableIsSet(NoSharedMemory)) {
    if (m_set)
        qputenv(NoSharedMemory, "1");
}

SmallRepaintsDirect::~SmallRepaintsDirect() {
    if (m_set)
        qunsetenv(NoSharedMemory);
}
