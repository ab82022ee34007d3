/*
 * Benchmark helpers that time callables in nanoseconds, reduce the runs to medians and print them
 * beside a baseline. They also build fixture files: raw replacements written through POSIX calls,
 * padded registry hives, template copies and a data file bulk-filled with rows in one transaction.
 */
#include "BenchSupport.h"

#include "data/modDataPath.h"
#include "platform/Connection.h"

#include <QElapsedTimer>
#include <QFile>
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

// Sorts its own copy and takes the element at size/2, so an even count gives the upper middle: for
// four times, index 2 after sorting.
double median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

double medianNanoseconds(int runs, const std::function<void()>& body,
                         const std::function<void()>& prepare) {
    std::vector<double> times;
    times.reserve(static_cast<size_t>(runs));
    // Only body sits inside the timer, so prepare's cost never reaches the figures.
    for (int i = 0; i < runs; ++i) {
        if (prepare)
            prepare();
        times.push_back(nanosecondsOf(body));
    }
    return median(times);
}

std::pair<double, double> interleavedMedians(int runs, const std::function<void()>& body,
                                             const std::function<void()>& baseline) {
    std::vector<double> bodyTimes;
    std::vector<double> baselineTimes;
    // Body and baseline alternate within each iteration rather than running as two blocks.
    for (int i = 0; i < runs; ++i) {
        bodyTimes.push_back(nanosecondsOf(body));
        baselineTimes.push_back(nanosecondsOf(baseline));
    }
    return {median(bodyTimes), median(baselineTimes)};
}

void printFigure(const QString& name, double nanoseconds, double baselineNanoseconds) {
    QTextStream out(stdout);
    // Divides by 1000 to print microseconds; a baseline of zero or less prints a ratio of 0
    // instead of dividing.
    out << name << ": median " << nanoseconds / 1000.0 << " us, baseline "
        << baselineNanoseconds / 1000.0 << " us, ratio "
        << (baselineNanoseconds > 0 ? nanoseconds / baselineNanoseconds : 0.0) << '\n';
}

bool bareReplace(const QByteArray& path, const QByteArray& temporary, const QByteArray& bytes) {
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    // A short write counts as failure. Each later step still runs, so the descriptor is closed,
    // and ok carries any earlier failure through to the result.
    bool ok = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    return ::rename(temporary.constData(), path.constData()) == 0 && ok;
}

bool writePaddedHive(const QString& path, qsizetype targetBytes) {
    QByteArray text = "Windows Registry Editor Version 5.00\r\n\r\n"
                      "[HKEY_CURRENT_USER\\Software\\Larchmere\\Tickwell]\r\n";
    text.reserve(targetBytes + 64);
    // Lines are appended until the size reaches targetBytes, so the file overshoots by at most one
    // line; the extra 64 reserved bytes cover that.
    for (int i = 0; text.size() < targetBytes; ++i)
        text += QStringLiteral("\"Setting%1\"=\"%2\"\r\n").arg(i).arg(i * 1000).toUtf8();
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString sizeName(qsizetype bytes) {
    // Integer division truncates: 1572864 bytes gives "1 MB", and 1023 bytes gives "0 KB".
    return bytes >= 1024 * 1024 ? QStringLiteral("%1 MB").arg(bytes / (1024 * 1024))
                                : QStringLiteral("%1 KB").arg(bytes / 1024);
}

QString CopyOfTemplate(const QString& dir, const QString& name) {
    const QString path = dir + u'/' + name;
    QFile::copy(QStringLiteral(TICKWELL_TEMPLATE), path);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

bool FillYearsOfRows(const QString& path, int years, int users) {
    Connection cn;
    if (!cn.Open(ConnectionString(path), QString(), QString(), -1) || !cn.BeginTrans())
        return false;
    // The two recursive CTEs count n from 0 to the first bound and u from 0 to the second, and
    // their cross join makes one row per pair. With years 10 and users 50 the bounds are 3649 and
    // 49, giving 182500 rows with ActiveDay counting down from 9835.
    const QString fill = QStringLiteral(
        "WITH RECURSIVE day(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM day WHERE n < ?), "
        "who(u) AS (SELECT 0 UNION ALL SELECT u + 1 FROM who WHERE u < ?) "
        "INSERT INTO %1 (ActiveDay, UserName, ComputerName, H9, H10, H11) "
        "SELECT 9835 - n, 'user' || u, 'pc' || u, 3000, 3600, 1200 FROM day, who");
    // Both tables are filled inside the same transaction; any failed insert returns before
    // CommitTrans.
    for (const QString& table : {QStringLiteral("Activity"), QStringLiteral("RunningTime")}) {
        if (!cn.Execute(fill.arg(table), {years * 365 - 1, users - 1}))
            return false;
    }
    return cn.CommitTrans();
}
