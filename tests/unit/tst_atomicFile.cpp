#include "DataSupport.h"

#include "platform/AtomicFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>

namespace {

// The largest file the child may write: its write of a larger one is cut short by SIGXFSZ,
// as a kill would cut it.
constexpr rlim_t ChildFileLimit = 4096;

// Replaces path with a mebibyte in a child of this test program that the kernel kills
// part-way through the write.
QProcess::ExitStatus replaceInAChildThatIsKilled(const QString& path) {
    QProcess child;
    child.setProgram(QCoreApplication::applicationFilePath());
    child.setArguments({QStringLiteral("--child"), path});
    child.setChildProcessModifier([] {
        const rlimit fileLimit{ChildFileLimit, ChildFileLimit};
        const rlimit noCore{0, 0};
        if (::setrlimit(RLIMIT_FSIZE, &fileLimit) != 0 || ::setrlimit(RLIMIT_CORE, &noCore) != 0)
            ::_exit(120);
    });
    child.start();
    if (!child.waitForFinished(60000))
        return QProcess::NormalExit;
    return child.exitStatus();
}

} // namespace

class tst_atomicFile : public QObject {
    Q_OBJECT
private slots:
    void killedWhileWritingLeavesTheFileAsItWas_data();
    void killedWhileWritingLeavesTheFileAsItWas();
    void newContentLeftByAKillIsTakenOver();
};

void tst_atomicFile::killedWhileWritingLeavesTheFileAsItWas_data() {
    QTest::addColumn<bool>("existing");
    QTest::addRow("a file replaced") << true;
    QTest::addRow("a new file") << false;
}

void tst_atomicFile::killedWhileWritingLeavesTheFileAsItWas() {
    QFETCH(bool, existing);
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("user.reg"));
    if (existing)
        QVERIFY(writeFile(path, "the settings before"));
    QCOMPARE(replaceInAChildThatIsKilled(path), QProcess::CrashExit);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             existing ? QStringList{QStringLiteral("user.reg")} : QStringList());
    if (existing)
        QCOMPARE(readFile(path), QByteArray("the settings before"));
    // The next write goes through whole.
    QCOMPARE(replaceFileAtomically(path, "the settings after", PrivateFileMode), 0);
    QCOMPARE(readFile(path), QByteArray("the settings after"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("user.reg")});
}

// A kill between naming the new content and putting it in place leaves it beside the file;
// the next write goes through all the same, and leaves only the file.
void tst_atomicFile::newContentLeftByAKillIsTakenOver() {
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("user.reg"));
    QVERIFY(writeFile(path, "the settings before"));
    QVERIFY(writeFile(dir.filePath(QStringLiteral(".user.reg.new")), "the settings of a kill"));
    QCOMPARE(replaceFileAtomically(path, "the settings after", PrivateFileMode), 0);
    QCOMPARE(readFile(path), QByteArray("the settings after"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("user.reg")});
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.value(1) == QLatin1String("--child"))
        return replaceFileAtomically(arguments.value(2), QByteArray(1 << 20, 'x'), PrivateFileMode);
    tst_atomicFile test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_atomicFile.moc"
