// What checking a password costs over reading its stored value: CheckValidPassword (read,
// turn the digits into characters, find the computer's key, decrypt, compare) against one
// GetRegSetting of the same value.

#include "BenchSupport.h"

#include "settings/modRegistry.h"
#include "settings/passwords.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace {

constexpr int runs = 500;

} // namespace

int main() {
    QTemporaryDir dir;
    qputenv("TICKWELL_REGISTRY_DIR", QFile::encodeName(dir.path()));
    if (!StoreValidPassword(u"Secret42"_s, OptionsPasswordName)) {
        QTextStream(stderr) << "the password could not be stored\n";
        return 1;
    }
    int mismatches = 0;
    const auto [check, read] = interleavedMedians(
        runs, [&] { mismatches += CheckValidPassword(u"Secret42"_s, OptionsPasswordName) ? 0 : 1; },
        [&] {
            mismatches += GetRegSetting(OptionsPasswordName, QString(), PasswordSection).isEmpty();
        });
    QTextStream(stdout) << runs << " runs each, " << mismatches << " wrong answers\n";
    printFigure(u"CheckValidPassword against GetRegSetting of its value"_s, check, read);
    return 0;
}
