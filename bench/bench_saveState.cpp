// What a periodic save of the counters costs: SaveState (eight counters and "LastSaved" in
// one replacement of the user's hive) against one bare write-fsync-rename of a file of the
// same size in the same folder, for hives of 1 KB, 100 KB and 10 MB; and how a save grows with
// the hive against the 1 KB one.

#include "BenchSupport.h"

#include "app/Counters.h"
#include "app/Numbers.h"
#include "app/SavedState.h"
#include "platform/Registry.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace {

struct HiveSize {
    qsizetype bytes;
    int runs; // fewer for the large hive, whose runs take long
};

constexpr HiveSize sizes[] = {{1024, 25}, {100 * 1024, 25}, {10 * 1024 * 1024, 7}};

double measureHive(const QString& dir, const HiveSize& size) {
    const QString hive = RegHiveFilePath(HKEY_CURRENT_USER);
    if (!writePaddedHive(hive, size.bytes)) {
        QTextStream(stdout) << "cannot write " << hive << '\n';
        return 0;
    }
    const QByteArray path = QFile::encodeName(dir + u"/bare.reg"_s);
    const QByteArray temporary = path + ".tmp";
    QByteArray bytes = fileBytes(hive);
    double counter = 0;
    int failures = 0;
    const auto [save, bare] = interleavedMedians(
        size.runs,
        [&] {
            TotalToday = ++counter * 1000;
            SaveState(true, false);
        },
        [&] { failures += bareReplace(path, temporary, bytes) ? 0 : 1; });
    bytes = fileBytes(hive);
    const bool saved =
        bytes.contains(u"\"TotalToday\"=\"%1\""_s.arg(ShortestText(TotalToday)).toUtf8());
    QTextStream(stdout) << "hive of " << bytes.size() << " bytes, " << size.runs << " runs each, "
                        << (saved ? "counters saved" : "COUNTERS NOT SAVED") << ", " << failures
                        << " failed bare writes\n";
    printFigure(
        u"SaveState in a %1 hive against one bare write-fsync-rename"_s.arg(sizeName(size.bytes)),
        save, bare);
    return save;
}

} // namespace

int main() {
    QTemporaryDir dir;
    qputenv("TICKWELL_REGISTRY_DIR", QFile::encodeName(dir.path()));
    std::vector<double> saves;
    for (const HiveSize& size : sizes)
        saves.push_back(measureHive(dir.path(), size));
    for (size_t i = 1; i < saves.size(); ++i) {
        printFigure(u"SaveState in a %1 hive against a 1 KB hive"_s.arg(sizeName(sizes[i].bytes)),
                    saves[i], saves[0]);
    }
    return 0;
}
