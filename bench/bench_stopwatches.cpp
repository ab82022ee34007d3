// What open stopwatches cost. The refresh with 1, 10 and 100 running stopwatch windows (hidden,
// each with its icon) against the same refresh without any, and what one stopwatch adds to a
// refresh. A periodic save with 10 idle (paused) stopwatches against one without any, and one
// with 10 counting stopwatches, with the data file's writes per save counted from its change
// counter (which counts the transactions that change the file): idle stopwatches add none.
#include "WindowBench.h"

#include "app/AppGlobals.h"
#include "app/Counters.h"
#include "app/SavedState.h"
#include "app/StopwatchSavers.h"
#include "data/modTimeDatabase.h"
#include "ui/frmMain.h"
#include "ui/frmStopWatch.h"

#include <QAbstractButton>
#include <QFile>
#include <QTextStream>

namespace {

constexpr int Refreshes = 200;
constexpr int Saves = 10;
constexpr int Runs = 9;

// Opens stopwatches until count are open, each running and hidden.
void openRunning(frmMain& window, int count) {
    while (OpenStopwatchCount < count) {
        window.OpenStopwatch();
        frmStopWatch* stopwatch = window.findChildren<frmStopWatch*>().last();
        stopwatch->findChild<QAbstractButton*>(QStringLiteral("cmdCustomStart"))->click();
        stopwatch->hide();
    }
}

void closeAll(frmMain& window) {
    for (frmStopWatch* stopwatch : window.findChildren<frmStopWatch*>())
        delete stopwatch;
}

// The data file's change counter: it goes up by one with every transaction that writes.
quint32 fileChanges(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(24))
        return 0;
    const QByteArray bytes = file.read(4);
    return bytes.size() == 4
               ? (quint32(quint8(bytes[0])) << 24) | (quint32(quint8(bytes[1])) << 16) |
                     (quint32(quint8(bytes[2])) << 8) | quint32(quint8(bytes[3]))
               : 0;
}

// The saves of one arrangement of stopwatches, run by run.
struct SaveFigure {
    std::vector<double> nanoseconds;
    quint32 writes = 0;
    int saves = 0;
    double writesPerSave() const { return saves ? double(writes) / saves : 0.0; }
};

// Between two saves the main hour counters move on, as a refresh would, and so may the
// stopwatches'.
void saves(SaveFigure& figure, const QString& dataFile, bool stopwatchesCount) {
    const quint32 before = fileChanges(dataFile);
    figure.nanoseconds.push_back(medianNanoseconds(1, [&] {
        for (int i = 0; i < Saves; ++i) {
            HourActiveTicks += 1000;
            HourTotalTicks += 1000;
            if (stopwatchesCount)
                ProcessStopwatches(1000, 1000);
            SaveState(true, true);
        }
    }));
    figure.writes += fileChanges(dataFile) - before;
    figure.saves += Saves;
}

} // namespace

int main(int argc, char* argv[]) {
    WindowBench bench(argc, argv);
    const QString dataFile = bench.dataFile.path();
    ResetHourTotals(bench.clock.now);
    frmMain window;
    QTextStream out(stdout);
    out << "platform: " << QGuiApplication::platformName() << ", " << Refreshes
        << " refreshes a run, median of " << Runs << " runs" << Qt::endl;

    const auto refreshes = [&] {
        return bench.refreshes(Runs, Refreshes, 1000, [&] { window.cycle().RecalcTimes(); });
    };
    const double none = refreshes();
    printFigure(QStringLiteral("refresh without stopwatches"), none, none);
    for (const int count : {1, 10, 100}) {
        openRunning(window, count);
        const double with = refreshes();
        printFigure(QStringLiteral("refresh with %1 running stopwatches, hidden").arg(count), with,
                    none);
        out << "  per stopwatch per refresh: " << (with - none) / count / Refreshes / 1000.0
            << " us" << Qt::endl;
    }
    closeAll(window);

    // The arrangements take turns, so that a disk whose speed drifts weighs on all alike.
    SaveFigure alone;
    SaveFigure idle;
    SaveFigure counting;
    for (int run = 0; run < Runs; ++run) {
        saves(alone, dataFile, false);
        for (int i = 0; i < 10; ++i)
            window.OpenStopwatch();
        saves(idle, dataFile, false);
        for (frmStopWatch* stopwatch : window.findChildren<frmStopWatch*>())
            stopwatch->findChild<QAbstractButton*>(QStringLiteral("cmdCustomStart"))->click();
        saves(counting, dataFile, true);
        closeAll(window);
    }
    out << Saves << " saves a run, median of " << Runs
        << " runs; data file writes per save: " << alone.writesPerSave() << " without stopwatches, "
        << idle.writesPerSave() << " with 10 idle ones, " << counting.writesPerSave()
        << " with 10 counting ones" << Qt::endl;
    printFigure(QStringLiteral("save with 10 idle stopwatches against one without any"),
                median(idle.nanoseconds), median(alone.nanoseconds));
    printFigure(QStringLiteral("save with 10 counting stopwatches against one without any"),
                median(counting.nanoseconds), median(alone.nanoseconds));
    return 0;
}
