// The program's start-up to its first shown window, against a bare Qt Widgets program that
// shows one window: the median of several runs each, taken in turns, and their ratio. The time
// runs from the start of the process to the X server's map of the window, seen as it happens.
// Needs an X display (DISPLAY), best with a tray host such as trayer.
//   bench_startup [runs] [program]   (default 10 runs of the built program; an installed one,
//                                     e.g. /usr/bin/tickwell, may be named)
#include "BenchSupport.h"
#include "E2eSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>
#include <QThread>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <csignal>
#include <cstring>

namespace {

// Smaller windows are icons in the tray, not the window a person waits for.
constexpr int SmallestWindow = 100;

bool isShownWindow(Display* display, const XMapEvent& map, const char* title) {
    char* name = nullptr;
    if (!XFetchName(display, map.window, &name) || !name)
        return false;
    const bool named = std::strcmp(name, title) == 0;
    XFree(name);
    XWindowAttributes attributes;
    return named && XGetWindowAttributes(display, map.window, &attributes) &&
           attributes.width >= SmallestWindow && attributes.height >= SmallestWindow;
}

// Nanoseconds from the start of the process to the map of its window; -1 when none came.
double startToWindow(Display* display, QProcess& program, const char* title) {
    constexpr qint64 TimeoutNs = 30'000'000'000;
    QElapsedTimer clock;
    clock.start();
    program.start();
    while (clock.nsecsElapsed() < TimeoutNs) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && isShownWindow(display, event.xmap, title))
                return static_cast<double>(clock.nsecsElapsed());
        }
        QThread::usleep(200);
    }
    return -1;
}

void end(QProcess& program) {
    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    if (!program.waitForFinished(10000))
        program.kill();
    program.waitForFinished(5000);
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        out << "bench_startup needs an X display (DISPLAY)\n";
        return 1;
    }
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
    const int runs = argc > 1 ? qMax(1, QString::fromLocal8Bit(argv[1]).toInt()) : 10;
    const QString tickwellPath =
        argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral(TICKWELL_BINARY_PATH);

    std::vector<double> tickwellTimes;
    std::vector<double> bareTimes;
    for (int run = 0; run < runs; ++run) {
        // A home of its own each time: a first start of the day with its data file ready.
        E2eHome home;
        QProcess tickwell;
        tickwell.setProgram(tickwellPath);
        QProcessEnvironment env = home.environment();
        env.remove(QStringLiteral("TICKWELL_TRACE"));
        tickwell.setProcessEnvironment(env);
        tickwell.setStandardErrorFile(QProcess::nullDevice());
        tickwellTimes.push_back(startToWindow(display, tickwell, "Tickwell"));
        end(tickwell);

        QProcess bare;
        bare.setProgram(QStringLiteral(BARE_WINDOW_PATH));
        bare.setProcessEnvironment(env);
        bareTimes.push_back(startToWindow(display, bare, "Bare window"));
        end(bare);
    }
    XCloseDisplay(display);
    if (std::find(tickwellTimes.begin(), tickwellTimes.end(), -1.0) != tickwellTimes.end() ||
        std::find(bareTimes.begin(), bareTimes.end(), -1.0) != bareTimes.end()) {
        out << "a window did not show within 30 s\n";
        return 1;
    }
    out << tickwellPath << ", " << runs << " runs each" << Qt::endl;
    printFigure(QStringLiteral("start-up to the first shown window"), median(tickwellTimes),
                median(bareTimes));
    return 0;
}
