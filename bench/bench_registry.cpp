// What one setting write costs over the disk flush it cannot avoid: SetRegSetting (lock,
// re-read and parse the hive, serialise, write, fsync, rename, fsync the folder) against a bare
// write, fsync and rename of a file of the same size in the same folder.

#include "BenchSupport.h"

#include "settings/modRegistry.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace {

constexpr int runs = 200;

// The main settings and a few saved counters, about the size of a real user's hive.
void fillHive() {
    for (int i = 0; i < 40; ++i) {
        SetRegSetting(u"Setting%1"_s.arg(i), QString::number(i * 1000),
                      i % 4 ? QString() : u"Timers"_s);
    }
}

} // namespace

int main() {
    QTemporaryDir dir;
    qputenv("TICKWELL_REGISTRY_DIR", QFile::encodeName(dir.path()));
    fillHive();

    int counter = 0;
    int failures = 0;
    const double registry = medianNanoseconds(runs, [&] {
        failures += SetRegSetting(u"Counter"_s, QString::number(++counter), u"Timers"_s) ? 0 : 1;
    });

    QFile hive(RegHiveFilePath(HKEY_CURRENT_USER));
    const QByteArray bytes = hive.open(QIODevice::ReadOnly) ? hive.readAll() : QByteArray();
    const QByteArray path = QFile::encodeName(dir.path() + u"/bare.reg"_s);
    const QByteArray temporary = path + ".tmp";
    const double bare =
        medianNanoseconds(runs, [&] { failures += bareReplace(path, temporary, bytes) ? 0 : 1; });

    QTextStream(stdout) << "hive of " << bytes.size() << " bytes, " << runs << " runs each, "
                        << failures << " failed writes\n";
    printFigure(u"SetRegSetting against bare write-fsync-rename"_s, registry, bare);
    return 0;
}
