#include "BenchSupport.h"

#include <QElapsedTimer>
#include <QTextStream>

#include <algorithm>

double medianNanoseconds(int runs, const std::function<void()>& body) {
    std::vector<double> times;
    times.reserve(static_cast<size_t>(runs));
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        body();
        times.push_back(static_cast<double>(timer.nsecsElapsed()));
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void printFigure(const QString& name, double nanoseconds, double baselineNanoseconds) {
    QTextStream out(stdout);
    out << name << ": median " << nanoseconds / 1000.0 << " us, baseline "
        << baselineNanoseconds / 1000.0 << " us, ratio "
        << (baselineNanoseconds > 0 ? nanoseconds / baselineNanoseconds : 0.0) << '\n';
}
