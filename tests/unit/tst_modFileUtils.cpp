/*
 * Unit tests for path and file helpers. They cover trimming NULs and spaces, taking a path's
 * folder, expanding ~ and refusing relative paths, and DoesFileExist with file and folder filters,
 * wildcards and hidden entries. They also cover the busy-pointer hooks, MakeDirPath and its single
 * report, choosing a start folder for a browse dialog, turning a pipe-separated filter into Qt
 * name filters, and finding the documents folder. initTestCase builds one small tree that the
 * read-only tests share. Tests that make folders or change the environment work in a subfolder of
 * that tree or in their own temporary folder.
 */
#include "DataSupport.h"
#include "Responders.h"
#include "TestSupport.h"

#include "data/modFileUtils.h"
#include "data/modSpecialFolders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A small tree: a file, a hidden file, a folder with a file in it, a hidden folder.
void makeTree(const QString& root) {
    // The leading dot makes ".hidden" and ".secret.twd" hidden entries on Unix, which the
    // DoesFileExist rows rely on.
    QDir(root).mkpath(QStringLiteral("data/inner"));
    QDir(root).mkpath(QStringLiteral(".hidden"));
    // Opening for writing is enough to create each file. The files stay empty.
    for (const char* name : {"b.twd", ".secret.twd", "data/x.twd"}) {
        QFile file(root + u'/' + QString::fromLatin1(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
}

} // namespace

class tst_modFileUtils : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void trimNull_data();
    void trimNull();
    void getFilePath_data();
    void getFilePath();
    void fullPath_data();
    void fullPath();
    void extractFolder_data();
    void extractFolder();
    void doesFileExist_data();
    void doesFileExist();
    void busyPointerIsRestored();
    void makeDirPathCreatesEveryMissingFolder();
    void makeDirPathStopsWithOneReport();
    void browseStartFolder_data();
    void browseStartFolder();
    void dialogNameFilters_data();
    void dialogNameFilters();
    void documentsFolder_data();
    void documentsFolder();

private:
    // Created once for the whole test object and deleted with it. All of makeTree's entries live
    // inside it.
    QTemporaryDir m_tree;
};

void tst_modFileUtils::initTestCase() {
    makeTree(m_tree.path());
}

void tst_modFileUtils::trimNull_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::addRow("plain") << "abc"
                           << "abc";
    // fromUtf16 with an explicit length keeps the embedded NULs, which would otherwise end the
    // text.
    QTest::addRow("NULs anywhere") << QString::fromUtf16(u"a\0b\0\0", 5) << "ab";
    // The rows show the rule: NULs are removed anywhere, but spaces only at the ends, and tabs are
    // not trimmed.
    QTest::addRow("spaces around") << "  a b  "
                                   << "a b";
    QTest::addRow("NULs between spaces") << QString::fromUtf16(u" \0 x\0 ", 6) << "x";
    QTest::addRow("only NULs and spaces") << QString::fromUtf16(u"\0 \0  ", 5) << "";
    QTest::addRow("tabs are kept") << "\tx\t"
                                   << "\tx\t";
}

void tst_modFileUtils::trimNull() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(TrimNull(text), expected);
}

void tst_modFileUtils::getFilePath_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    // The last part and its slash are dropped, but a file in the root keeps "/". A trailing slash
    // drops only that slash, and a bare name gives "".
    QTest::addRow("file in a folder") << "/a/b.twd"
                                      << "/a";
    QTest::addRow("file in the root") << "/b.twd"
                                      << "/";
    QTest::addRow("bare file name") << "b.twd"
                                    << "";
    QTest::addRow("relative folder") << "x/y/b.twd"
                                     << "x/y";
    QTest::addRow("trailing slash") << "/a/b/"
                                    << "/a/b";
    QTest::addRow("empty") << ""
                           << "";
}

void tst_modFileUtils::getFilePath() {
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QCOMPARE(GetFilePath(path), expected);
}

void tst_modFileUtils::fullPath_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected"); // <home> stands for the home folder; "" is refused
    // Absolute paths pass unchanged, and only a leading "~" or "~/" is replaced by the home
    // folder. Relative paths, "./", "../", "~user" and "~name" are all refused with an empty
    // answer.
    QTest::addRow("from the root") << "/srv/time/work.twd"
                                   << "/srv/time/work.twd";
    QTest::addRow("the root itself") << "/"
                                     << "/";
    QTest::addRow("in the home folder") << "~/timedata/work.twd"
                                        << "<home>/timedata/work.twd";
    QTest::addRow("the home folder itself") << "~"
                                            << "<home>";
    QTest::addRow("the home folder with its slash") << "~/"
                                                    << "<home>/";
    QTest::addRow("a ~ further on stays") << "/srv/~/work.twd"
                                          << "/srv/~/work.twd";
    QTest::addRow("relative") << "timedata/work.twd"
                              << "";
    QTest::addRow("bare file name") << "work.twd"
                                    << "";
    QTest::addRow("from the current folder") << "./work.twd"
                                             << "";
    QTest::addRow("from the folder above") << "../work.twd"
                                           << "";
    QTest::addRow("another user's home") << "~bob/work.twd"
                                         << "";
    QTest::addRow("a file named ~ something") << "~work.twd"
                                              << "";
    QTest::addRow("empty") << ""
                           << "";
}

void tst_modFileUtils::fullPath() {
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    const TempHome home(false);
    // The temporary home is what "~" must expand to, so the placeholder is filled from it.
    expected.replace(QStringLiteral("<home>"), home.path());
    QCOMPARE(FullPath(typed), expected);
}

void tst_modFileUtils::extractFolder_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    // Unlike GetFilePath, the result keeps the slash: "/data/x.twd" gives "/data/" where
    // GetFilePath would give "/data".
    QTest::addRow("keeps the slash") << "/data/x.twd"
                                     << "/data/";
    QTest::addRow("root") << "/x.twd"
                          << "/";
    QTest::addRow("no slash") << "x.twd"
                              << "";
}

void tst_modFileUtils::extractFolder() {
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QCOMPARE(ExtractFolder(path), expected);
}

void tst_modFileUtils::doesFileExist_data() {
    QTest::addColumn<QString>("relative");
    QTest::addColumn<int>("filter");
    QTest::addColumn<bool>("expected");
    // vbNormal finds only files, while vbDirectory finds files and folders. Hidden entries are
    // never found, not even through a wildcard.
    QTest::addRow("file, files only") << "b.twd" << vbNormal << true;
    QTest::addRow("file, folders too") << "b.twd" << vbDirectory << true;
    QTest::addRow("folder, files only") << "data" << vbNormal << false;
    QTest::addRow("folder, folders too") << "data" << vbDirectory << true;
    QTest::addRow("folder with trailing slash") << "data/" << vbDirectory << true;
    QTest::addRow("hidden file") << ".secret.twd" << vbNormal << false;
    QTest::addRow("hidden folder") << ".hidden" << vbDirectory << false;
    QTest::addRow("missing") << "nothing.twd" << vbNormal << false;
    // A path that runs through a file answers false instead of failing.
    QTest::addRow("file below a file") << "b.twd/x" << vbNormal << false;
    QTest::addRow("wildcard matching a file") << "*.twd" << vbNormal << true;
    QTest::addRow("wildcard matching only a hidden file") << ".s*" << vbNormal << false;
    QTest::addRow("wildcard matching only a folder, files only") << "dat?" << vbNormal << false;
    QTest::addRow("wildcard matching only a folder, folders too") << "dat?" << vbDirectory << true;
    QTest::addRow("wildcard in a folder") << "data/*" << vbNormal << true;
    QTest::addRow("wildcard matching nothing") << "*.mdb" << vbNormal << false;
}

void tst_modFileUtils::doesFileExist() {
    QFETCH(QString, relative);
    QFETCH(int, filter);
    QFETCH(bool, expected);
    QCOMPARE(DoesFileExist(m_tree.path() + u'/' + relative, filter), expected);
    // Padding of NULs and spaces around the path does not matter.
    QCOMPARE(DoesFileExist(QString::fromUtf16(u" \0", 2) + m_tree.path() + u'/' + relative +
                               QString::fromUtf16(u"\0 ", 2),
                           filter),
             expected);
}

// Each DoesFileExist call shows and restores the pointer exactly once, whether or not the file is
// found: two calls give 2 and 2.
void tst_modFileUtils::busyPointerIsRestored() {
    int shown = 0;
    int restored = 0;
    setBusyPointer([&] { ++shown; }, [&] { ++restored; });
    DoesFileExist(m_tree.path() + QStringLiteral("/b.twd"), vbNormal);
    DoesFileExist(m_tree.path() + QStringLiteral("/none"), vbNormal);
    // The hooks capture local counters by reference, so they are removed before this function's
    // locals go away.
    setBusyPointer(nullptr, nullptr);
    QCOMPARE(shown, 2);
    QCOMPARE(restored, 2);
    // A path made only of NULs and spaces is nothing at all.
    QVERIFY(!DoesFileExist(QString::fromUtf16(u"\0 \0", 3), vbDirectory));
}

// Every missing level is made, and a trailing slash is accepted. Calling again on folders that
// already exist makes no report.
void tst_modFileUtils::makeDirPathCreatesEveryMissingFolder() {
    ReportRecorder recorder;
    const QString root = m_tree.path() + QStringLiteral("/made");
    MakeDirPath(root + QStringLiteral("/a/b/c/"));
    QVERIFY(QFileInfo(root + QStringLiteral("/a/b/c")).isDir());
    MakeDirPath(root + QStringLiteral("/a/b/c"));
    QVERIFY(recorder.reports.isEmpty());
    // An empty path names no folder to make.
    MakeDirPath(QString());
    QVERIFY(recorder.reports.isEmpty());
}

// MakeDirPath stops at the first folder it cannot make. It makes one report that names locked/a,
// and leaves no partial folder behind.
void tst_modFileUtils::makeDirPathStopsWithOneReport() {
    ReportRecorder recorder;
    const QString locked = m_tree.path() + QStringLiteral("/locked");
    QVERIFY(QDir().mkpath(locked));
    {
        const ReadOnlyPath readOnly(locked);
        if (!readOnly.problem().isEmpty())
            QSKIP(qPrintable(readOnly.problem()));
        MakeDirPath(locked + QStringLiteral("/a/b"));
    }
    QCOMPARE(recorder.routines(), QStringList{QStringLiteral("MakeDirPath")});
    QVERIFY(recorder.reports.first().description.contains(locked + QStringLiteral("/a")));
    QVERIFY(!QFileInfo::exists(locked + QStringLiteral("/a")));
}

void tst_modFileUtils::browseStartFolder_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    const QString root = m_tree.path();
    // Empty, blank, bare-name and missing-folder input gives the fallback. An existing file or
    // folder comes back as typed. A missing file in an existing folder gives that folder with a
    // trailing slash, and surrounding double quotes are removed first.
    QTest::addRow("empty") << ""
                           << "<fallback>";
    QTest::addRow("blanks") << "   "
                            << "<fallback>";
    QTest::addRow("an existing file") << root + "/b.twd" << root + "/b.twd";
    QTest::addRow("an existing folder") << root + "/data" << root + "/data";
    QTest::addRow("missing file in an existing folder")
        << root + "/data/none.twd" << root + "/data/";
    QTest::addRow("in double quotes") << "\"" + root + "/data/none.twd\"" << root + "/data/";
    QTest::addRow("missing folder") << root + "/none/x.twd"
                                    << "<fallback>";
    QTest::addRow("bare name") << "x.twd"
                               << "<fallback>";
}

void tst_modFileUtils::browseStartFolder() {
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    QCOMPARE(BrowseStartFolder(typed, QStringLiteral("<fallback>")), expected);
}

void tst_modFileUtils::dialogNameFilters_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("expected");
    // Entries are label|patterns pairs, and a trailing empty part is dropped. "*.*" becomes "*",
    // semicolons become spaces, and the patterns replace any parenthesised part of the label or
    // are added after it.
    QTest::addRow("all files") << "All Files (*.*)|*.*|" << QStringList{"All Files (*)"};
    QTest::addRow("two entries") << "Tickwell data|*.twd|Everything|*.*"
                                 << QStringList{"Tickwell data (*.twd)", "Everything (*)"};
    QTest::addRow("several patterns")
        << "Data files (*.twd;*.mdb)|*.twd;*.mdb|" << QStringList{"Data files (*.twd *.mdb)"};
    QTest::addRow("empty") << "" << QStringList{};
}

void tst_modFileUtils::dialogNameFilters() {
    QFETCH(QString, filter);
    QFETCH(QStringList, expected);
    QCOMPARE(DialogNameFilters(filter), expected);
}

void tst_modFileUtils::documentsFolder_data() {
    QTest::addColumn<bool>("exists");
    QTest::addColumn<bool>("createIt");
    QTest::addColumn<bool>("made");
    QTest::addRow("present") << true << false << true;
    QTest::addRow("missing: where it would be, not made") << false << false << false;
    QTest::addRow("missing, created") << false << true << true;
}

// A new account may have no documents folder yet; its place is known all the same.
void tst_modFileUtils::documentsFolder() {
    QFETCH(bool, exists);
    QFETCH(bool, createIt);
    QFETCH(bool, made);
    QTemporaryDir home;
    // Both variables are saved here and restored right after GetSpecialFolder, before any QCOMPARE
    // can return early. XDG_CONFIG_HOME points at an empty config so no user-dirs file can move
    // Documents.
    const QByteArray homeBefore = qgetenv("HOME");
    const QByteArray configBefore = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + QStringLiteral("/config")));
    const QString documents = home.path() + QStringLiteral("/Documents");
    if (exists)
        QDir().mkpath(documents);
    // The folder is made only when creating is allowed and it is missing. Either way the answer is
    // the path where it belongs.
    const QString answer = GetSpecialFolder(CSIDL_PERSONAL, createIt);
    qputenv("HOME", homeBefore);
    qputenv("XDG_CONFIG_HOME", configBefore);
    QCOMPARE(answer, documents);
    QCOMPARE(FolderExists(documents), made);
    // The next id gives an empty string even with creating allowed.
    QCOMPARE(GetSpecialFolder(CSIDL_PERSONAL + 1, true), QString());
}

QTEST_GUILESS_MAIN(tst_modFileUtils)
#include "tst_modFileUtils.moc"
