#include "Display.h"

#include <X11/Xlib.h>

QString DisplayProblem() {
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && !platform.startsWith(QLatin1String("xcb")))
        return {};
    const QByteArray name = qgetenv("DISPLAY");
    if (name.isEmpty())
        return QStringLiteral("no display is set (DISPLAY is empty); Tickwell needs an X11 "
                              "desktop session.");
    Display* display = XOpenDisplay(name.constData());
    if (!display)
        return QStringLiteral("the display %1 cannot be opened.").arg(QString::fromLocal8Bit(name));
    XCloseDisplay(display);
    return {};
}
