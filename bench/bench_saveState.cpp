// What a periodic save of the counters costs: SaveState (eight counters and "LastSaved", each
// an atomic replacement of the user's hive) against eight bare write-fsync-rename cycles of a
// file of the same size in the same folder, for a small hive and a large one.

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

constexpr int runs = 25;
constexpr int barePerSave = 8;

// A hive of about targetBytes: the settings key padded with values that nothing reads.
bool writeHive(const QString& path, qsizetype targetBytes) {
    QByteArray text = "Windows Registry Editor Version 5.00\r\n\r\n"
                      "[HKEY_CURRENT_USER\\Software\\Larchmere\\Tickwell]\r\n";
    for (int i = 0; text.size() < targetBytes; ++i)
        text += u"\"Setting%1\"=\"%2\"\r\n"_s.arg(i).arg(i * 1000).toUtf8();
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

double measureHive(const QString& dir, qsizetype targetBytes) {
    const QString hive = RegHiveFilePath(HKEY_CURRENT_USER);
    if (!writeHive(hive, targetBytes)) {
        QTextStream(stdout) << "cannot write " << hive << '\n';
        return 0;
    }
    const QByteArray path = QFile::encodeName(dir + u"/bare.reg"_s);
    const QByteArray temporary = path + ".tmp";
    QByteArray bytes = fileBytes(hive);
    double counter = 0;
    int failures = 0;
    const auto [save, bare] = interleavedMedians(
        runs,
        [&] {
            TotalToday = ++counter * 1000;
            SaveState(true, false);
        },
        [&] {
            for (int i = 0; i < barePerSave; ++i)
                failures += bareReplace(path, temporary, bytes) ? 0 : 1;
        });
    bytes = fileBytes(hive);
    const bool saved =
        fileBytes(hive).contains(u"\"TotalToday\"=\"%1\""_s.arg(ShortestText(TotalToday)).toUtf8());
    QTextStream(stdout) << "hive of " << bytes.size() << " bytes, " << runs << " runs each, "
                        << (saved ? "counters saved" : "COUNTERS NOT SAVED") << ", " << failures
                        << " failed bare writes\n";
    printFigure(u"SaveState against %1 bare write-fsync-rename"_s.arg(barePerSave), save, bare);
    return save;
}

} // namespace

int main() {
    QTemporaryDir dir;
    qputenv("TICKWELL_REGISTRY_DIR", QFile::encodeName(dir.path()));
    const double small = measureHive(dir.path(), 1024);
    const double large = measureHive(dir.path(), 100 * 1024);
    printFigure(u"SaveState in a 100 KB hive against a 1 KB hive"_s, large, small);
    return 0;
}
