#pragma once

#include "BenchSupport.h"
#include "DataSupport.h"
#include "TestSupport.h"

#include "app/Settings.h"
#include "timing/RefreshCycle.h"
#include "timing/modIdle.h"
#include "ui/modXPLook.h"

#include <QApplication>

#include <functional>

// What a benchmark of the windows stands on: the offscreen platform unless another is chosen,
// a registry and a data file of its own (a window's timer saves now and then), the program's
// icons, and a clock it steps; counting starts from that clock, without slewing.
class WindowBench {
    // Before the application, which takes up the platform.
    const bool m_platformChosen = offscreenUnlessChosen();

public:
    WindowBench(int& argc, char** argv) : app(argc, argv) {
        InitXPLook();
        SlewClock = false;
        InitIdleTracker();
        TakeClockReferences();
    }

    // The median of runs of count refreshes, each finding step ms more, all of them active. The
    // wall clock stands, so that no new hour brings its save into the figures. Every refresh
    // handles the events it leaves behind, where the drawing happens.
    double refreshes(int runs, int count, quint32 step, const std::function<void()>& refresh) {
        return medianNanoseconds(runs, [&] {
            for (int i = 0; i < count; ++i) {
                clock.tick += step;
                clock.input();
                refresh();
                QCoreApplication::processEvents();
            }
        });
    }

    QApplication app;
    TempRegistry registry;
    TempDataFile dataFile;
    FakeClock clock;

private:
    static bool offscreenUnlessChosen() {
        return qEnvironmentVariableIsSet("QT_QPA_PLATFORM") ||
               qputenv("QT_QPA_PLATFORM", "offscreen");
    }
};
