// What one setting write costs over the disk flush it cannot avoid: SetRegSetting (lock,
// re-read and parse the hive, serialise, write, fsync, rename, fsync the folder) against a bare
// write, fsync and rename of a file of the same size in the same folder. And what reading the
// hive at start-up costs (the settings record and the saved counters, as LoadSettingsFromRegistry
// and LoadLastState read them, the file parsed once) in hives of 100 KB and 10 MB against a 1 KB
// one.

#include "BenchSupport.h"

#include "app/SavedState.h"
#include "app/Settings.h"
#include "settings/modRegistry.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace {

constexpr int writeRuns = 200;

// The main settings and a few saved counters, about the size of a real user's hive.
void fillHive() {
    for (int i = 0; i < 40; ++i) {
        SetRegSetting(u"Setting%1"_s.arg(i), QString::number(i * 1000),
                      i % 4 ? QString() : u"Timers"_s);
    }
}

void measureWrite(const QString& dir) {
    fillHive();
    int counter = 0;
    int failures = 0;
    const double registry = medianNanoseconds(writeRuns, [&] {
        failures += SetRegSetting(u"Counter"_s, QString::number(++counter), u"Timers"_s) ? 0 : 1;
    });

    const QByteArray bytes = fileBytes(RegHiveFilePath(HKEY_CURRENT_USER));
    const QByteArray path = QFile::encodeName(dir + u"/bare.reg"_s);
    const QByteArray temporary = path + ".tmp";
    const double bare = medianNanoseconds(
        writeRuns, [&] { failures += bareReplace(path, temporary, bytes) ? 0 : 1; });

    QTextStream(stdout) << "hive of " << bytes.size() << " bytes, " << writeRuns << " runs each, "
                        << failures << " failed writes\n";
    printFigure(u"SetRegSetting against bare write-fsync-rename"_s, registry, bare);
}

struct HiveSize {
    qsizetype bytes;
    int runs; // fewer for the large hive, whose runs take long
};

constexpr HiveSize startSizes[] = {{1024, 25}, {100 * 1024, 25}, {10 * 1024 * 1024, 5}};

// Each run reads a hive this process has not read yet, as a start does: the file is written
// again, one value changed, before it.
double measureStart(const HiveSize& size) {
    const QString hive = RegHiveFilePath(HKEY_CURRENT_USER);
    int run = 0;
    bool written = true;
    const double start = medianNanoseconds(
        size.runs,
        [] {
            LoadSettingsFromRegistry();
            LoadLastState();
        },
        [&] {
            written = writePaddedHive(hive, size.bytes) && written;
            written = SetRegSetting(u"SaveInterval"_s, QString::number(++run)) && written;
        });
    QTextStream(stdout) << "hive of " << fileBytes(hive).size() << " bytes, " << size.runs
                        << " runs, " << (written ? "written" : "NOT WRITTEN")
                        << ", SaveInterval read as " << SaveInterval << '\n';
    return start;
}

void measureStarts() {
    std::vector<double> starts;
    for (const HiveSize& size : startSizes)
        starts.push_back(measureStart(size));
    for (size_t i = 0; i < starts.size(); ++i) {
        printFigure(u"Start-up reading of a %1 hive against a 1 KB hive"_s.arg(
                        sizeName(startSizes[i].bytes)),
                    starts[i], starts[0]);
    }
}

} // namespace

int main() {
    QTemporaryDir dir;
    qputenv("TICKWELL_REGISTRY_DIR", QFile::encodeName(dir.path()));
    measureWrite(dir.path());
    measureStarts();
    return 0;
}
