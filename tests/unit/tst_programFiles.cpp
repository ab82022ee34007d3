/*
 * Tests ProgramFileFor, which takes a program folder and a file name and returns where that file
 * is to be found, against folder trees built under a temporary directory. Each data row gives the
 * program folder, the files to create and the expected path, all relative to the root. A file
 * beside the program is preferred to one in share/tickwell under the program folder's parent; when
 * neither exists, the rows expect the share path for a program in usr/bin and the path beside the
 * program for one in build.
 */
#include "data/modSpecialFolders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Creates an empty file, making its parent folders first.
void touch(const QString& path) {
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

} // namespace

// The program finds its template and help page in the build folder, beside it, and in an
// installed tree, in <prefix>/share/tickwell, wherever the tree was put.
class tst_programFiles : public QObject {
    Q_OBJECT
private slots:
    void programFile_data();
    void programFile();
    void aFolderNamedLikeTheFileIsNoFile();
};

void tst_programFiles::programFile_data() {
    QTest::addColumn<QString>("programFolder");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QString>("expected");

    QTest::addRow("build folder") << "build" << QStringList{"build/empty.twt"} << "build/empty.twt";
    QTest::addRow("installed tree") << "usr/bin" << QStringList{"usr/share/tickwell/empty.twt"}
                                    << "usr/share/tickwell/empty.twt";
    QTest::addRow("prefix with a space")
        << "opt/my tools/bin" << QStringList{"opt/my tools/share/tickwell/empty.twt"}
        << "opt/my tools/share/tickwell/empty.twt";
    QTest::addRow("beside the program wins")
        << "usr/bin" << QStringList{"usr/bin/empty.twt", "usr/share/tickwell/empty.twt"}
        << "usr/bin/empty.twt";
    QTest::addRow("share folder of a program outside bin")
        << "build" << QStringList{"share/tickwell/empty.twt"} << "share/tickwell/empty.twt";
    // Only the help page exists, so the fallback path is returned though no empty.twt is there.
    QTest::addRow("missing from an installed tree: named in the share folder")
        << "usr/bin" << QStringList{"usr/share/tickwell/tickwell.html"}
        << "usr/share/tickwell/empty.twt";
    QTest::addRow("missing from the build folder: named beside the program")
        << "build" << QStringList{"build/tickwell.html"} << "build/empty.twt";
    QTest::addRow("another program's share folder is not ours")
        << "usr/bin" << QStringList{"usr/share/other/empty.twt"} << "usr/share/tickwell/empty.twt";
}

void tst_programFiles::programFile() {
    QFETCH(QString, programFolder);
    QFETCH(QStringList, present);
    QFETCH(QString, expected);
    // A new temporary root per row keeps rows apart; expected paths go through the same filePath
    // call so the spellings match.
    QTemporaryDir root;
    QVERIFY(QDir(root.path()).mkpath(programFolder));
    for (const QString& file : present)
        touch(root.filePath(file));

    QCOMPARE(ProgramFileFor(root.filePath(programFolder), QStringLiteral("empty.twt")),
             root.filePath(expected));
}

void tst_programFiles::aFolderNamedLikeTheFileIsNoFile() {
    QTemporaryDir root;
    // A folder named tickwell.html beside the program must be passed over for the real file in the
    // share folder.
    QVERIFY(QDir(root.path()).mkpath(QStringLiteral("usr/bin/tickwell.html")));
    touch(root.filePath(QStringLiteral("usr/share/tickwell/tickwell.html")));

    QCOMPARE(
        ProgramFileFor(root.filePath(QStringLiteral("usr/bin")), QStringLiteral("tickwell.html")),
        root.filePath(QStringLiteral("usr/share/tickwell/tickwell.html")));
}

QTEST_GUILESS_MAIN(tst_programFiles)
#include "tst_programFiles.moc"
