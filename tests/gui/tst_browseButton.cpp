/*
 * Tests BrowseButton, a path box (txtPath) beside a Browse button (cmdBrowse) that opens a file
 * dialog, which emits Change when the path text changes. init builds a temporary folder with
 * program and data subfolders and an empty data/x.twd, points the program folder at program, and
 * shows a fresh button; cleanup destroys it and clears the program folder. Each dialog test
 * registers a handler with whenModal before clicking Browse, because the dialog is modal; the
 * handler reads what the dialog shows and then rejects or accepts it.
 */
#include "DialogDriver.h"

#include "data/BrowseButton.h"
#include "data/modSpecialFolders.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Inside a whenModal handler a QVERIFY would return only from the handler, so a wrong dialog stops
// the whole run instead.
QFileDialog* fileDialog(QDialog* dialog) {
    auto* found = qobject_cast<QFileDialog*>(dialog);
    if (!found)
        qFatal("the modal dialog is not the Open dialog");
    return found;
}

} // namespace

class tst_browseButton : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void changeOnEveryTextChange();
    void startFolder_data();
    void startFolder();
    void dialogShowsTitleAndFilters();
    void cancelLeavesTheText();
    void choosingFillsTheBox_data();
    void choosingFillsTheBox();
    void disablingDisablesBoth();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<BrowseButton> m_browse;
};

void tst_browseButton::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QDir(m_dir->path()).mkpath(QStringLiteral("program"));
    QDir(m_dir->path()).mkpath(QStringLiteral("data"));
    // The file is created empty and closes when the QFile goes out of scope at the end of init.
    QFile file(m_dir->path() + QStringLiteral("/data/x.twd"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    setProgramFolder(m_dir->path() + QStringLiteral("/program"));
    m_browse = std::make_unique<BrowseButton>();
    m_browse->resize(400, 30);
    m_browse->show();
}

void tst_browseButton::cleanup() {
    m_browse.reset();
    setProgramFolder(QString());
}

void tst_browseButton::changeOnEveryTextChange() {
    QSignalSpy change(m_browse.get(), &BrowseButton::Change);
    auto* box = m_browse->findChild<QLineEdit*>(QStringLiteral("txtPath"));
    QVERIFY(box);
    // Typing "/a" is two key presses, each a text change, so Change is emitted twice.
    QTest::keyClicks(box, QStringLiteral("/a"));
    QCOMPARE(change.size(), 2);
    m_browse->setPath(QStringLiteral("/b"));
    QCOMPARE(change.size(), 3);
    QCOMPARE(m_browse->Path(), QStringLiteral("/b"));
    // Setting the path it already holds emits no further Change, so the count stays at 3.
    m_browse->setPath(QStringLiteral("/b"));
    QCOMPARE(change.size(), 3);
}

void tst_browseButton::startFolder_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("folder");
    // "<dir>" stands for the temporary folder and is replaced before use; the folder column is the
    // dialog's start folder relative to it.
    QTest::addRow("empty box: the program folder") << ""
                                                   << "program";
    // The file need not exist; an existing folder in the typed path is enough to start there.
    QTest::addRow("missing file in a folder") << "<dir>/data/none.twd"
                                              << "data";
    // Double quotes around a typed path are stripped before the folder is worked out.
    QTest::addRow("in double quotes") << "\"<dir>/data/none.twd\""
                                      << "data";
    QTest::addRow("an existing file: its folder") << "<dir>/data/x.twd"
                                                  << "data";
    // Neither the file nor its folder exists, so the dialog falls back to the program folder.
    QTest::addRow("nowhere: the program folder") << "<dir>/none/none.twd"
                                                 << "program";
}

void tst_browseButton::startFolder() {
    QFETCH(QString, typed);
    QFETCH(QString, folder);
    // replace changes typed in place and the result is passed on as the box text.
    m_browse->setPath(typed.replace(QStringLiteral("<dir>"), m_dir->path()));
    QString shown;
    whenModal([&](QDialog* dialog) {
        shown = fileDialog(dialog)->directory().absolutePath();
        dialog->reject();
    });
    clickButton(m_browse.get(), QStringLiteral("Browse"));
    // Compared as absolute paths, e.g. the temporary folder plus "/data".
    QCOMPARE(shown, m_dir->path() + u'/' + folder);
}

void tst_browseButton::dialogShowsTitleAndFilters() {
    m_browse->setDialogTitle(QStringLiteral("Find your data"));
    // The filter is pipe-separated pairs of a description and a pattern, with a trailing '|'; the
    // dialog shows the descriptions, with "*.*" shown as "*".
    m_browse->setFilter(QStringLiteral("Tickwell data (*.twd)|*.twd|All Files (*.*)|*.*|"));
    // The index is 1-based: 2 selects the second pair, "All Files".
    m_browse->setFilterIndex(2);
    QFileDialog* seen = nullptr;
    QString title;
    QStringList filters;
    QString selected;
    whenModal([&](QDialog* dialog) {
        seen = fileDialog(dialog);
        title = seen->windowTitle();
        filters = seen->nameFilters();
        selected = seen->selectedNameFilter();
        dialog->reject();
    });
    clickButton(m_browse.get(), QStringLiteral("Browse"));
    QVERIFY(seen);
    QCOMPARE(title, QStringLiteral("Find your data"));
    QCOMPARE(filters, (QStringList{QStringLiteral("Tickwell data (*.twd)"),
                                   QStringLiteral("All Files (*)")}));
    QCOMPARE(selected, QStringLiteral("All Files (*)"));
    // An empty filter and an index below 1 fall back to all files, the first entry.
    m_browse->setFilter(QString());
    m_browse->setFilterIndex(0);
    whenModal([&](QDialog* dialog) {
        filters = fileDialog(dialog)->nameFilters();
        dialog->reject();
    });
    clickButton(m_browse.get(), QStringLiteral("Browse"));
    QCOMPARE(filters, QStringList{QStringLiteral("All Files (*)")});
    // The fallback is stored as well as shown: Filter reads back AllFilesFilter and FilterIndex
    // reads back 1.
    QCOMPARE(m_browse->Filter(), BrowseButton::AllFilesFilter);
    QCOMPARE(m_browse->FilterIndex(), qint16(1));
}

void tst_browseButton::cancelLeavesTheText() {
    m_browse->setPath(QStringLiteral("typed"));
    // The spy starts after setPath, so only changes made by the dialog are counted.
    QSignalSpy change(m_browse.get(), &BrowseButton::Change);
    whenModal([&](QDialog* dialog) {
        // A file selected in a dialog that is then cancelled never reaches the box.
        fileDialog(dialog)->selectFile(m_dir->path() + QStringLiteral("/data/x.twd"));
        dialog->reject();
    });
    clickButton(m_browse.get(), QStringLiteral("Browse"));
    QCOMPARE(m_browse->Path(), QStringLiteral("typed"));
    QCOMPARE(change.size(), 0);
}

// Choosing the path already in the box emits no Change, and a name for a file that does not yet
// exist is taken like any other.
void tst_browseButton::choosingFillsTheBox_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<int>("changes");
    QTest::addRow("another file") << ""
                                  << "data/x.twd" << 1;
    QTest::addRow("the file already there") << "data/x.twd"
                                            << "data/x.twd" << 0;
    QTest::addRow("a name for a new file") << ""
                                           << "data/new.twd" << 1;
}

void tst_browseButton::choosingFillsTheBox() {
    QFETCH(QString, typed);
    QFETCH(QString, chosen);
    QFETCH(int, changes);
    const QString chosenPath = m_dir->path() + u'/' + chosen;
    if (!typed.isEmpty())
        m_browse->setPath(m_dir->path() + u'/' + typed);
    // Created after the typed path is set, so the setup's own Change is not counted.
    QSignalSpy change(m_browse.get(), &BrowseButton::Change);
    whenModal([&](QDialog* dialog) {
        fileDialog(dialog)->selectFile(chosenPath);
        dialog->accept(); // the Open dialog's own accept: it takes the chosen name
    });
    clickButton(m_browse.get(), QStringLiteral("Browse"));
    QCOMPARE(m_browse->Path(), chosenPath);
    QCOMPARE(change.size(), changes);
}

void tst_browseButton::disablingDisablesBoth() {
    // Disabling the composite disables both the box and the button, and enabling it enables the
    // button again.
    m_browse->setEnabled(false);
    QVERIFY(!m_browse->findChild<QLineEdit*>(QStringLiteral("txtPath"))->isEnabled());
    QVERIFY(!m_browse->findChild<QPushButton*>(QStringLiteral("cmdBrowse"))->isEnabled());
    m_browse->setEnabled(true);
    QVERIFY(m_browse->findChild<QPushButton*>(QStringLiteral("cmdBrowse"))->isEnabled());
    // The button caption defaults to "Browse"; setCaption changes the text the button shows.
    QCOMPARE(m_browse->Caption(), QStringLiteral("Browse"));
    m_browse->setCaption(QStringLiteral("Find"));
    QVERIFY(buttonWithText(m_browse.get(), QStringLiteral("Find")));
}

QTEST_MAIN(tst_browseButton)
#include "tst_browseButton.moc"
