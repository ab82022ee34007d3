// The refresh with its three counters on screen: the main window's refresh with the window
// shown (digits drawn) and hidden (only the descriptions worked out for the tip), against the
// bare refresh of the counting alone. Every run handles the events a refresh leaves behind,
// where the drawing happens.
#include "BenchSupport.h"

#include "app/Settings.h"
#include "platform/Clock.h"
#include "timing/RefreshCycle.h"
#include "timing/modIdle.h"
#include "ui/ModxpLook.h"
#include "ui/frmMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>
#include <QWindow>

namespace {

class SilentView : public RefreshView {
public:
    bool CustomTimerEnabled() override { return false; }
    bool CustomOnlyActive() override { return false; }
    bool CustomPaused() override { return true; }
    void StartActiveCounter() override {}
    void PauseActiveCounter() override {}
    void StartCustomCounter() override {}
    void PauseCustomCounter() override {}
    void ShowClockWarning() override {}
    void Beep() override {}
    void ProcessStopwatches(double, double) override {}
    void RefreshCounters() override {}
    void MakeTip() override {}
};

// Each refresh finds `step` milliseconds more, all of them active.
class SteppingClock : public Clock {
public:
    quint32 tick = 1000;
    quint32 step = 1000;
    quint32 GetTickCount() override { return tick += step / 2; }
    QDateTime Now() override { return now; }
    bool HasLastInputQuery() override { return true; }
    bool GetLastInputInfo(quint32& t) override {
        t = tick;
        return true;
    }
    void IdleTrackerInit() override {}
    quint32 IdleTrackerGetLastTickCount() override { return tick; }
    void IdleTrackerTerm() override {}
    QDateTime now = QDateTime::currentDateTime();
};

constexpr int Refreshes = 500;
constexpr int Runs = 11;

double refreshes(const std::function<void()>& refresh) {
    return medianNanoseconds(Runs, [&] {
        for (int i = 0; i < Refreshes; ++i) {
            refresh();
            QCoreApplication::processEvents();
        }
    });
}

} // namespace

int main(int argc, char* argv[]) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir registry;
    qputenv("TICKWELL_REGISTRY_DIR", registry.path().toLocal8Bit());
    QApplication app(argc, argv);
    InitXPLook();
    SlewClock = false;
    SteppingClock clock;
    setCurrentClock(&clock);
    InitIdleTracker();

    SilentView silent;
    RefreshCycle bare(silent);
    frmMain window;
    window.show();
    QElapsedTimer waited;
    waited.start();
    while (!window.windowHandle()->isExposed() && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);

    QTextStream out(stdout);
    out << "platform: " << QGuiApplication::platformName() << ", " << Refreshes
        << " refreshes a run, median of " << Runs << " runs" << Qt::endl;
    for (const quint32 step : {1000u, 1u}) {
        clock.step = step;
        const QString what =
            step == 1000 ? QStringLiteral("digits change") : QStringLiteral("digits unchanged");
        const double baseline = refreshes([&] { bare.RecalcTimes(); });
        window.show();
        const double shown = refreshes([&] { window.cycle().RecalcTimes(); });
        window.hide();
        const double hidden = refreshes([&] { window.cycle().RecalcTimes(); });
        printFigure(QStringLiteral("bare refresh (%1)").arg(what), baseline, baseline);
        printFigure(QStringLiteral("refresh, 3 counters drawn (%1)").arg(what), shown, baseline);
        printFigure(QStringLiteral("refresh, window hidden (%1)").arg(what), hidden, baseline);
        out << "  per refresh: bare " << baseline / Refreshes / 1000.0 << " us, shown "
            << shown / Refreshes / 1000.0 << " us, hidden " << hidden / Refreshes / 1000.0 << " us"
            << Qt::endl;
    }
    setCurrentClock(nullptr);
    return 0;
}
