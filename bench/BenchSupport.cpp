#include "BenchSupport.h"

#include <QElapsedTimer>
#include <QTextStream>

#include <algorithm>

#include <fcntl.h>
#include <unistd.h>

namespace {

double nanosecondsOf(const std::function<void()>& body) {
    QElapsedTimer timer;
    timer.start();
    body();
    return static_cast<double>(timer.nsecsElapsed());
}

} // namespace

double median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

double medianNanoseconds(int runs, const std::function<void()>& body) {
    std::vector<double> times;
    times.reserve(static_cast<size_t>(runs));
    for (int i = 0; i < runs; ++i)
        times.push_back(nanosecondsOf(body));
    return median(times);
}

std::pair<double, double> interleavedMedians(int runs, const std::function<void()>& body,
                                             const std::function<void()>& baseline) {
    std::vector<double> bodyTimes;
    std::vector<double> baselineTimes;
    for (int i = 0; i < runs; ++i) {
        bodyTimes.push_back(nanosecondsOf(body));
        baselineTimes.push_back(nanosecondsOf(baseline));
    }
    return {median(bodyTimes), median(baselineTimes)};
}

void printFigure(const QString& name, double nanoseconds, double baselineNanoseconds) {
    QTextStream out(stdout);
    out << name << ": median " << nanoseconds / 1000.0 << " us, baseline "
        << baselineNanoseconds / 1000.0 << " us, ratio "
        << (baselineNanoseconds > 0 ? nanoseconds / baselineNanoseconds : 0.0) << '\n';
}

bool bareReplace(const QByteArray& path, const QByteArray& temporary, const QByteArray& bytes) {
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    bool ok = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    return ::rename(temporary.constData(), path.constData()) == 0 && ok;
}
