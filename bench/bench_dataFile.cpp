// What the data file costs. A save (UpdateDatabaseCounters: open, two updates in one
// transaction, close) against the disk flush it cannot avoid: a bare open, fsync and close of
// the same file. The hourly ResetHourTotals on a file that holds ten years of rows for 50 users
// and computers against the same on an empty file: the unique index should keep it flat.

#include "BenchSupport.h"

#include "app/AppGlobals.h"
#include "app/Counters.h"
#include "data/modDataPath.h"
#include "data/modTimeDatabase.h"
#include "platform/Connection.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int saveRuns = 200;
constexpr int hourRuns = 100;
constexpr int years = 10;
constexpr int users = 50;

bool bareFsync(const QByteArray& path) {
    const int fd = ::open(path.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    return ::close(fd) == 0 && synced;
}

void useDataFile(const QString& path) {
    SaveDataPath(path);
    ResetData();
}

// Each run is a new hour of a day the file has no rows for yet: the look-ups miss and the rows
// are made, as at the first hour of every day.
double newHours(const QString& path, int& day) {
    useDataFile(path);
    return medianNanoseconds(hourRuns, [&] {
        ResetHourTotals(QDateTime(QDate(2000, 1, 1).addDays(++day), QTime(9, 30)));
    });
}

// Each run finds the rows of a day the file holds, as a restart in the middle of a day does:
// days all over the ten years, or on the empty file the one day its first run made.
double knownHours(const QString& path, int stepDays) {
    useDataFile(path);
    int back = 0;
    ResetHourTotals(QDateTime(QDate(2026, 12, 5), QTime(10, 30)));
    return medianNanoseconds(hourRuns, [&] {
        const int day = 9835 - (back++ * stepDays) % (years * 365);
        ResetHourTotals(QDateTime(QDate(2000, 1, 1).addDays(day), QTime(10, 30)));
    });
}

// One page written and flushed: the least a durable change of the file costs.
bool pageWrite(const QByteArray& path) {
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const QByteArray page(4096, 'p');
    bool done = ::write(fd, page.constData(), size_t(page.size())) == page.size();
    done = ::fsync(fd) == 0 && done;
    return ::close(fd) == 0 && done;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    qputenv("TICKWELL_REGISTRY_DIR", QFile::encodeName(dir.path()));
    UserName = u"user7"_s;
    ComputerName = u"pc7"_s;
    QTextStream out(stdout);

    const QString saved = CopyOfTemplate(dir.path(), u"save.twd"_s);
    useDataFile(saved);
    ResetHourTotals(QDateTime(QDate(2026, 12, 5), QTime(10, 30)));
    HourTotalTicks = 0;
    const double save = medianNanoseconds(saveRuns, [&] {
        HourTotalTicks += 1000;
        HourActiveTicks = HourTotalTicks / 2;
        UpdateDatabaseCounters();
    });
    const QByteArray native = QFile::encodeName(saved);
    int failures = 0;
    const double fsyncOnly =
        medianNanoseconds(saveRuns, [&] { failures += bareFsync(native) ? 0 : 1; });
    const QByteArray scratch = QFile::encodeName(dir.path() + u"/page"_s);
    const double onePage =
        medianNanoseconds(saveRuns, [&] { failures += pageWrite(scratch) ? 0 : 1; });
    out << saveRuns << " saves, " << failures << " failed flushes" << Qt::endl;
    printFigure(u"UpdateDatabaseCounters against a bare open-fsync-close"_s, save, fsyncOnly);
    printFigure(u"UpdateDatabaseCounters against one page written and flushed"_s, save, onePage);

    const QString empty = CopyOfTemplate(dir.path(), u"empty.twd"_s);
    const QString full = CopyOfTemplate(dir.path(), u"years.twd"_s);
    if (!FillYearsOfRows(full, years, users)) {
        out << "the ten-year file could not be made" << Qt::endl;
        return 1;
    }
    out << "ten-year file: " << years * 365 * users << " rows a table, "
        << QFile(full).size() / 1024 << " KiB" << Qt::endl;
    int emptyDay = 9836;
    int fullDay = 9836;
    const double emptyNew = newHours(empty, emptyDay);
    const double fullNew = newHours(full, fullDay);
    printFigure(u"ResetHourTotals, new day: ten years against empty"_s, fullNew, emptyNew);
    const double emptyKnown = knownHours(empty, 0);
    const double fullKnown = knownHours(full, 37);
    printFigure(u"ResetHourTotals, known day: ten years against empty"_s, fullKnown, emptyKnown);
    return 0;
}
