// One refresh of the counters, with the real idle query of this machine, against an empty loop
// of the same count.
#include "BenchSupport.h"
#include "TestSupport.h"

#include "app/Settings.h"
#include "platform/Clock.h"
#include "timing/RefreshCycle.h"
#include "timing/modIdle.h"

#include <QCoreApplication>
#include <QTextStream>

namespace {

// The same refresh without the X server's round trip: the cost of the counting alone.
class StillClock : public Clock {
public:
    quint32 tick = 1000;
    quint32 GetTickCount() override { return ++tick; }
    QDateTime Now() override { return now; }
    bool HasLastInputQuery() override { return true; }
    bool GetLastInputInfo(quint32& t) override {
        t = tick;
        return true;
    }
    void IdleTrackerInit() override {}
    quint32 IdleTrackerGetLastTickCount() override { return tick; }
    void IdleTrackerTerm() override {}
    QString IdleSourceName() override { return {}; }
    // As the system clock gives it: a local time that carries its offset from UTC.
    QDateTime now = LocalWallTime(QDateTime::currentMSecsSinceEpoch());
};

constexpr int Refreshes = 2000;
constexpr int Runs = 15;

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    SlewClock = false;
    InitIdleTracker();
    TakeClockReferences();
    SilentView view;
    RefreshCycle cycle(view);

    volatile int sink = 0;
    const double empty = medianNanoseconds(Runs, [&] {
        for (int i = 0; i < Refreshes; ++i)
            sink = sink + i;
    });
    const double refreshes = medianNanoseconds(Runs, [&] {
        for (int i = 0; i < Refreshes; ++i)
            cycle.RecalcTimes();
    });
    QTextStream(stdout) << "idle source: " << currentClock().IdleSourceName() << '\n'
                        << "per refresh: " << refreshes / Refreshes / 1000.0 << " us\n";
    printFigure(QStringLiteral("RecalcTimes x%1").arg(Refreshes), refreshes, empty);

    StillClock still;
    setCurrentClock(&still);
    const double logic = medianNanoseconds(Runs, [&] {
        for (int i = 0; i < Refreshes; ++i)
            cycle.RecalcTimes();
    });
    setCurrentClock(nullptr);
    printFigure(QStringLiteral("RecalcTimes without the idle query x%1").arg(Refreshes), logic,
                empty);
    return 0;
}
