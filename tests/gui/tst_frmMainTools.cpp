/*
 * Qt Test cases for the main window's View Reports, Help Contents, F1 and About items. For
 * reports, a shell script placed beside the test executable under the reports program name records
 * the arguments it gets. Whether that script exists and whether it may run decides which message
 * appears. The fixture's answer callback picks each message's answer and can rebuild the script
 * before a retry. For help, the openFile slot is registered as the handler for file URLs and
 * records what would have been opened. init and cleanup remove the script, and cleanup also drops
 * the URL handler, so nothing carries over between tests.
 */
#include "MainWindowFixture.h"

#include "ui/AboutText.h"
#include "ui/MainWindowText.h"
#include "ui/frmAbout.h"
#include "ui/modReports.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

namespace {

// Missing leaves no file, NotRunnable writes the script without the owner's execute permission,
// and Runnable writes it with that permission.
enum class Program { Missing, NotRunnable, Runnable };

QString reportsPath() {
    return QCoreApplication::applicationDirPath() + u'/' + ReportsProgram;
}

// The reports program as a script that writes its arguments into out.
void placeReports(Program program, const QString& out) {
    // Removing the file first means each call starts from nothing. A Missing call simply takes the
    // program away.
    QFile::remove(reportsPath());
    if (program == Program::Missing)
        return;
    QFile file(reportsPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The script writes each argument on its own line into out, replacing whatever out held.
    file.write("#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > '" + out.toLocal8Bit() + "'\n");
    file.close();
    // Only the owner's read and write are given. Execute is added for Runnable alone.
    QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner;
    if (program == Program::Runnable)
        permissions |= QFile::ExeOwner;
    QVERIFY(file.setPermissions(permissions));
}

} // namespace

// Declares Program to the meta-type system so it can be used as a QTest data column.
Q_DECLARE_METATYPE(Program)

class tst_frmMainTools : public QObject {
    Q_OBJECT
public slots:
    // Registered by name through setUrlHandler, so it must stay a slot taking a QUrl.
    void openFile(const QUrl& url) { m_opened << url; }

private slots:
    void init();
    void cleanup();
    void reports_data();
    void reports();
    void reportsMessagesSayWhatHappened();
    void help_data();
    void help();
    void f1OpensTheHelp();
    void aboutComesOnceOverTheWindow();

private:
    std::unique_ptr<MainWindowFixture> m_fixture;
    // One temporary folder serves every test in this object. Each test removes the files it
    // reuses.
    QTemporaryDir m_folder;
    QList<QUrl> m_opened;
};

void tst_frmMainTools::init() {
    m_fixture = std::make_unique<MainWindowFixture>();
    m_opened.clear();
    QFile::remove(reportsPath());
}

void tst_frmMainTools::cleanup() {
    QFile::remove(reportsPath());
    // Without this, a handler registered in one test would still catch file URLs in the next.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QVERIFY2(m_fixture->reports.isEmpty(), qPrintable(m_fixture->reports.join(u'\n')));
    m_fixture.reset();
}

void tst_frmMainTools::reports_data() {
    QTest::addColumn<Program>("before");
    QTest::addColumn<QList<int>>("answers");   // to the messages, in turn
    QTest::addColumn<Program>("fixedAtRetry"); // how the user leaves it before Retry
    QTest::addColumn<QStringList>("prompts");
    QTest::addColumn<bool>("launched");
    using namespace lmMsgErr;
    const QString missing = QStringLiteral("I can't find the reports application");
    const QString failed = QStringLiteral("There was a problem running the reports software.");
    QTest::addRow("runs") << Program::Runnable << QList<int>{} << Program::Runnable << QStringList{}
                          << true;
    QTest::addRow("missing, cancelled") << Program::Missing << QList<int>{AnswerCancel}
                                        << Program::Missing << QStringList{missing} << false;
    QTest::addRow("missing, retried in vain, cancelled")
        << Program::Missing << QList<int>{AnswerOK, AnswerCancel} << Program::Missing
        << QStringList{missing, missing} << false;
    QTest::addRow("missing, put back, retried")
        << Program::Missing << QList<int>{AnswerOK} << Program::Runnable << QStringList{missing}
        << true;
    QTest::addRow("cannot run, cancelled") << Program::NotRunnable << QList<int>{AnswerCancel}
                                           << Program::NotRunnable << QStringList{failed} << false;
    QTest::addRow("cannot run, mended, retried")
        << Program::NotRunnable << QList<int>{AnswerOK} << Program::Runnable << QStringList{failed}
        << true;
}

void tst_frmMainTools::reports() {
    QFETCH(Program, before);
    QFETCH(QList<int>, answers);
    QFETCH(Program, fixedAtRetry);
    QFETCH(QStringList, prompts);
    QFETCH(bool, launched);
    MainWindowFixture& f = *m_fixture;
    const QString out = m_folder.filePath(QStringLiteral("arguments.txt"));
    QFile::remove(out);
    placeReports(before, out);
    f.answer = [&](const lmMsgErr::MessageRequest&, lmMsgErr::MessageOutcome& outcome) {
        // The nth message takes the nth answer, and any message beyond the list gets Cancel. In
        // "missing, retried in vain, cancelled", the first message gets OK, which places a Missing
        // program again, so the retry fails and the second message takes Cancel.
        outcome.answer = answers.value(f.messages.size() - 1, lmMsgErr::AnswerCancel);
        if (outcome.answer == lmMsgErr::AnswerOK)
            placeReports(fixedAtRetry, out);
    };
    f.load();
    f.action(QStringLiteral("mnuViewReports"))->trigger();
    QStringList shown;
    for (const lmMsgErr::MessageRequest& message : std::as_const(f.messages))
        shown << message.prompt;
    QCOMPARE(shown, prompts);
    // With no launch expected, the test waits 200 ms and then checks that the script never wrote
    // its file.
    if (!launched) {
        QTest::qWait(200);
        QVERIFY(!QFile::exists(out));
        return;
    }
    // The one argument names the data file.
    QTRY_VERIFY(QFileInfo(out).size() > 0);
    QFile arguments(out);
    QVERIFY(arguments.open(QIODevice::ReadOnly));
    // The script gets exactly one argument, "datapath=" followed by the fixture's data file path,
    // so the file holds one line.
    QCOMPARE(QString::fromLocal8Bit(arguments.readAll()),
             QStringLiteral("datapath=") + f.dataFile.path() + u'\n');
}

void tst_frmMainTools::reportsMessagesSayWhatHappened() {
    MainWindowFixture& f = *m_fixture;
    f.load();
    // init removed the program, so this first trigger gives the can't-find message, and the
    // second, after a non-runnable script is placed, gives the problem message.
    f.action(QStringLiteral("mnuViewReports"))->trigger();
    placeReports(Program::NotRunnable, m_folder.filePath(QStringLiteral("unused.txt")));
    f.action(QStringLiteral("mnuViewReports"))->trigger();
    QCOMPARE(f.messages.size(), 2);

    const lmMsgErr::MessageRequest& cannotFind = f.messages.at(0);
    QCOMPARE(cannotFind.title, QStringLiteral("Can't find reports application "));
    // Both messages carry the same buttons value, and each titles its OK button Retry.
    QCOMPARE(cannotFind.buttons, 4113L);
    QCOMPARE(cannotFind.helpContext, -1L);
    // No remember key is set, so the can't-find message has none to store.
    QVERIFY(cannotFind.rememberKey.isEmpty());
    QCOMPARE(cannotFind.okButtonCaption, QStringLiteral("Retry"));
    QVERIFY(cannotFind.details);
    // The details name the same path the test placed the script at.
    QCOMPARE(cannotFind.detailsText, ReportsMissingDetails(reportsPath()));

    const lmMsgErr::MessageRequest& problem = f.messages.at(1);
    QCOMPARE(problem.title, QStringLiteral("Problems running reports"));
    QCOMPARE(problem.buttons, 4113L);
    QCOMPARE(problem.okButtonCaption, QStringLiteral("Retry"));
    QVERIFY(problem.details);
    // 5: the file may not be run.
    QCOMPARE(problem.detailsText, ReportsFailedDetails(5, reportsPath()));
}

void tst_frmMainTools::help_data() {
    QTest::addColumn<bool>("pagePresent");
    QTest::addColumn<bool>("desktopOpensIt");
    QTest::addColumn<QString>("problem"); // the start of the message, empty when none
    QTest::addRow("opened") << true << true << "";
    QTest::addRow("missing page") << false << true << "The help page cannot be found.";
    QTest::addRow("nothing to open it")
        << true << false << "No program on this desktop could open the help page.";
}

void tst_frmMainTools::help() {
    QFETCH(bool, pagePresent);
    QFETCH(bool, desktopOpensIt);
    QFETCH(QString, problem);
    MainWindowFixture& f = *m_fixture;
    // Points the global help path into the temporary folder, so each row decides whether the page
    // exists.
    HelpFile = m_folder.filePath(QStringLiteral("tickwell.html"));
    QFile::remove(HelpFile);
    if (pagePresent) {
        QFile page(HelpFile);
        // Opening for writing creates the page as an empty file, which is closed when page goes
        // out of scope.
        QVERIFY(page.open(QIODevice::WriteOnly));
    }
    // The recording handler is installed only in rows where the desktop can open the page.
    if (desktopOpensIt)
        QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "openFile");
    f.load();
    f.action(QStringLiteral("mnuHelpContents"))->trigger();
    if (problem.isEmpty()) {
        QCOMPARE(f.messages.size(), 0);
        QCOMPARE(m_opened, QList<QUrl>{QUrl::fromLocalFile(HelpFile)});
        return;
    }
    QCOMPARE(f.messages.size(), 1);
    // The message begins with the row's problem and ends with the help file path. On failure, the
    // full prompt is shown.
    QVERIFY2(f.messages.first().prompt.startsWith(problem), qPrintable(f.messages.first().prompt));
    QVERIFY(f.messages.first().prompt.endsWith(HelpFile));
    QCOMPARE(f.messages.first().title, QStringLiteral("Tickwell"));
    QCOMPARE(f.messages.first().buttons, 48L);
}

void tst_frmMainTools::f1OpensTheHelp() {
    MainWindowFixture& f = *m_fixture;
    HelpFile = m_folder.filePath(QStringLiteral("tickwell.html"));
    QFile page(HelpFile);
    QVERIFY(page.open(QIODevice::WriteOnly));
    QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "openFile");
    f.loadShown();
    // F1 on the shown window opens the same page as the menu item, once.
    f.pressKey(Qt::Key_F1);
    QCOMPARE(m_opened, QList<QUrl>{QUrl::fromLocalFile(HelpFile)});
}

void tst_frmMainTools::aboutComesOnceOverTheWindow() {
    MainWindowFixture& f = *m_fixture;
    f.loadShown();
    f.action(QStringLiteral("mnuHelpAbout"))->trigger();
    const QList<frmAbout*> opened = f.window->findChildren<frmAbout*>();
    QCOMPARE(opened.size(), 1);
    QVERIFY(opened.first()->isVisible());
    // About is a visible, non-modal child of the main window.
    QVERIFY(!opened.first()->isModal());
    f.action(QStringLiteral("mnuHelpAbout"))->trigger();
    // A second trigger adds no new window: the list of About children is the same single object.
    QCOMPARE(f.window->findChildren<frmAbout*>(), opened);
}

QTEST_MAIN(tst_frmMainTools)
#include "tst_frmMainTools.moc"
