// The refresh with its three counters on screen: the main window's refresh with the window
// shown (digits drawn) and hidden (only the descriptions worked out for the tip), against the
// bare refresh of the counting alone. Every run handles the events a refresh leaves behind,
// where the drawing happens.
#include "WindowBench.h"

#include "ui/frmMain.h"

#include <QElapsedTimer>
#include <QTextStream>
#include <QWindow>

namespace {

constexpr int Refreshes = 500;
constexpr int Runs = 11;

} // namespace

int main(int argc, char* argv[]) {
    WindowBench bench(argc, argv);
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
        const QString what =
            step == 1000 ? QStringLiteral("digits change") : QStringLiteral("digits unchanged");
        const double baseline = bench.refreshes(Runs, Refreshes, step, [&] { bare.RecalcTimes(); });
        window.show();
        const double shown =
            bench.refreshes(Runs, Refreshes, step, [&] { window.cycle().RecalcTimes(); });
        window.hide();
        const double hidden =
            bench.refreshes(Runs, Refreshes, step, [&] { window.cycle().RecalcTimes(); });
        printFigure(QStringLiteral("bare refresh (%1)").arg(what), baseline, baseline);
        printFigure(QStringLiteral("refresh, 3 counters drawn (%1)").arg(what), shown, baseline);
        printFigure(QStringLiteral("refresh, window hidden (%1)").arg(what), hidden, baseline);
        out << "  per refresh: bare " << baseline / Refreshes / 1000.0 << " us, shown "
            << shown / Refreshes / 1000.0 << " us, hidden " << hidden / Refreshes / 1000.0 << " us"
            << Qt::endl;
    }
    return 0;
}
