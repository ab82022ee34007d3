/*
 * Tests ErrorReporter, which hands each report to a responder installed through the static
 * setResponder and returns that responder's answer to the caller. A quit answer also raises Abort,
 * and every report goes to a log file under the XDG state folder. init gives each test a fresh
 * temporary folder as XDG_STATE_HOME, and cleanup clears the responder and the variable, so no log
 * or responder carries over from one test to the next. Tests install a responder with answerWith,
 * call ReportError, and then inspect the return value, the Abort signal and the log through
 * readLog. The free function routineChain, which splits the routine text, is tested on its own.
 */
#include "DataSupport.h"

#include "msglib/ErrorReporter.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace lmMsgErr;

class tst_errorReporter : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void answerReachesTheCaller_data();
    void answerReachesTheCaller();
    void responderSeesTheWholeReport();
    void unaskedReportsAreCancelled_data();
    void unaskedReportsAreCancelled();
    void everyReportIsAppendedToTheLog();
    void unwritableLogStopsNothing();
    void newLogIsTheUsersAlone();
    void reportIsLoggedWhileItIsShown();
    void logFilePathFollowsXdg_data();
    void logFilePathFollowsXdg();
    void routineChainSplitsTheRoutineText_data();
    void routineChainSplitsTheRoutineText();

private:
    void answerWith(const QString& answer);
    QString readLog() const;

    // Holds the folder XDG_STATE_HOME points at during one test; resetting it removes the folder
    // and everything in it.
    std::unique_ptr<QTemporaryDir> m_state;
    // The number of times the responder installed by answerWith was called in the current test.
    int m_calls = 0;
    // A copy of the last report the responder received; init does not reset it, so it is read only
    // after a call in the same test.
    ErrorReport m_seen;
};

void tst_errorReporter::init() {
    m_state = std::make_unique<QTemporaryDir>();
    // This is set before any ErrorReporter is made or logFilePath() is called, so each test's log
    // lands in its own folder.
    qputenv("XDG_STATE_HOME", m_state->path().toLocal8Bit());
    m_calls = 0;
}

void tst_errorReporter::cleanup() {
    // The responder may capture locals of the finished test by reference, as
    // reportIsLoggedWhileItIsShown does, so it is cleared before they can be reached again.
    ErrorReporter::setResponder(nullptr);
    qunsetenv("XDG_STATE_HOME");
    m_state.reset();
}

void tst_errorReporter::answerWith(const QString& answer) {
    // The answer is captured by value because the argument does not outlive this call.
    ErrorReporter::setResponder([this, answer](const ErrorReport& report) {
        ++m_calls;
        m_seen = report;
        return answer;
    });
}

QString tst_errorReporter::readLog() const {
    QFile log(ErrorReporter::logFilePath());
    // A missing or unreadable log reads as empty text, so tests can check its contents without
    // first checking that the file exists.
    if (!log.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(log.readAll());
}

void tst_errorReporter::answerReachesTheCaller_data() {
    // Answers are numeric strings that the log later labels, such as 4 as Retry and 3 as Quit;
    // only the quit answer is expected to request an abort.
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("abort");
    QTest::addRow("retry") << QStringLiteral("4") << false;
    QTest::addRow("ignore") << QStringLiteral("5") << false;
    QTest::addRow("cancel") << QStringLiteral("2") << false;
    QTest::addRow("quit") << QStringLiteral("3") << true;
}

void tst_errorReporter::answerReachesTheCaller() {
    QFETCH(QString, answer);
    QFETCH(bool, abort);
    ErrorReporter reporter;
    QSignalSpy aborts(&reporter, &ErrorReporter::Abort);
    answerWith(answer);

    // The return value must be the responder's string, unchanged.
    QCOMPARE(reporter.ReportError(true, QStringLiteral("Overflow"), 6,
                                  QStringLiteral("RefreshCounters&"), 0, QString()),
             answer);
    QCOMPARE(m_calls, 1);
    QCOMPARE(reporter.AbortRequested(), abort);
    // Abort is emitted once for quit and never for the other answers, in step with
    // AbortRequested().
    QCOMPARE(aborts.count(), abort ? 1 : 0);
}

void tst_errorReporter::responderSeesTheWholeReport() {
    ErrorReporter reporter;
    reporter.setApplicationName(QStringLiteral("Tickwell"));
    reporter.setSupportAddress(QStringLiteral("support@example.org"));
    reporter.setUserName(QStringLiteral("alice"));
    answerWith(ReportIgnore);

    reporter.ReportError(true, QStringLiteral("Object required"), 424,
                         QStringLiteral("mnuOptions_Click&GetValidPassword&"), 0,
                         QStringLiteral("loading options form"));
    QCOMPARE(m_seen.applicationName, QStringLiteral("Tickwell"));
    QCOMPARE(m_seen.supportAddress, QStringLiteral("support@example.org"));
    QCOMPARE(m_seen.userName, QStringLiteral("alice"));
    QCOMPARE(m_seen.description, QStringLiteral("Object required"));
    QCOMPARE(m_seen.number, 424L);
    // The routine reaches the responder raw, with its ampersands, and not split into the chain the
    // log shows.
    QCOMPARE(m_seen.routine, QStringLiteral("mnuOptions_Click&GetValidPassword&"));
    QCOMPARE(m_seen.activity, QStringLiteral("loading options form"));
}

void tst_errorReporter::unaskedReportsAreCancelled_data() {
    // Both rows must answer cancel without asking the responder: one has no responder set at all,
    // and the other has a quit responder but asks for no dialog.
    QTest::addColumn<bool>("responder");
    QTest::addColumn<bool>("showDialog");
    QTest::addRow("before any window") << false << true;
    QTest::addRow("not to be shown") << true << false;
}

void tst_errorReporter::unaskedReportsAreCancelled() {
    QFETCH(bool, responder);
    QFETCH(bool, showDialog);
    if (responder)
        answerWith(ReportQuit);
    ErrorReporter reporter;
    QSignalSpy aborts(&reporter, &ErrorReporter::Abort);

    QCOMPARE(reporter.ReportError(showDialog, QStringLiteral("Start-up failed"), 5,
                                  QStringLiteral("Main&"), 0, QString()),
             QString(ReportCancel));
    // Even the quit responder of the second row is not called, so no abort follows.
    QCOMPARE(m_calls, 0);
    QCOMPARE(aborts.count(), 0);
    // The report is logged although no one was asked.
    QVERIFY(readLog().contains(QStringLiteral("Error 5: Start-up failed")));
}

void tst_errorReporter::everyReportIsAppendedToTheLog() {
    // The log folder is made by hand so that an earlier entry can be written before the reporter
    // first opens the file.
    QVERIFY(QDir().mkpath(QFileInfo(ErrorReporter::logFilePath()).absolutePath()));
    QFile earlier(ErrorReporter::logFilePath());
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    earlier.write("an earlier entry\n");
    earlier.close();
    ErrorReporter reporter;
    reporter.setApplicationName(QStringLiteral("Tickwell"));
    reporter.setUserName(QStringLiteral("alice"));

    answerWith(ReportRetry);
    reporter.ReportError(true, QStringLiteral("first problem"), 11,
                         QStringLiteral("RefreshCounters&Public Function GetDoubleTickCount()&"), 0,
                         QString());
    answerWith(ReportQuit);
    reporter.ReportError(true, QStringLiteral("second problem"), 12,
                         QStringLiteral("Form_KeyDown&"), 0,
                         QStringLiteral("processing key stroke"));

    const QString log = readLog();
    // The earlier text stays at the start, so the log is appended to, not replaced.
    QVERIFY(log.startsWith(QStringLiteral("an earlier entry\n")));
    QCOMPARE(log.count(QStringLiteral("Application: Tickwell\n")), 2);
    QCOMPARE(log.count(QStringLiteral("User: alice\n")), 2);
    // Both error lines come after the earlier entry, the first before the second; their positions
    // bound where the lines below must appear.
    const qsizetype first = log.indexOf(QStringLiteral("Error 11: first problem\n"));
    const qsizetype second = log.indexOf(QStringLiteral("Error 12: second problem\n"));
    QVERIFY(first > 0);
    QVERIFY(second > first);
    // The routine text RefreshCounters&Public Function GetDoubleTickCount()& is logged as its
    // chain joined by " > ", and the trailing ampersand adds no empty step.
    QVERIFY(log.indexOf(QStringLiteral(
                "Routine: RefreshCounters > Public Function GetDoubleTickCount()\n")) > first);
    // Each answer line follows its own error line and gives both the returned string and its
    // label.
    QVERIFY(log.indexOf(QStringLiteral("Answer to error 11: 4 (Retry)\n")) > first);
    QVERIFY(log.indexOf(QStringLiteral("Activity: processing key stroke\n")) > second);
    QVERIFY(log.indexOf(QStringLiteral("Answer to error 12: 3 (Quit)\n")) > second);
}

void tst_errorReporter::unwritableLogStopsNothing() {
    // A file where the state folder should be: no folder can be made below it.
    const QString blocker = m_state->filePath(QStringLiteral("blocker"));
    QFile file(blocker);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // With XDG_STATE_HOME pointing at a regular file, the log folder cannot be created, yet the
    // report still runs.
    qputenv("XDG_STATE_HOME", blocker.toLocal8Bit());
    ErrorReporter reporter;
    QSignalSpy aborts(&reporter, &ErrorReporter::Abort);
    answerWith(ReportQuit);

    // The answer and the abort still reach the caller although nothing could be logged.
    QCOMPARE(reporter.ReportError(true, QStringLiteral("Disk gone"), 71,
                                  QStringLiteral("SaveState&"), 0, QString()),
             QString(ReportQuit));
    QCOMPARE(aborts.count(), 1);
    QVERIFY(reporter.AbortRequested());
    // logFilePath() still names a path below the file, and nothing exists there.
    QVERIFY(!QFile::exists(ErrorReporter::logFilePath()));
}

// A report still on screen when the program is killed is in the log already.
void tst_errorReporter::reportIsLoggedWhileItIsShown() {
    ErrorReporter reporter;
    QString logWhileShown;
    ErrorReporter::setResponder([&](const ErrorReport&) {
        // The log is read from inside the responder, that is, while the report is waiting for its
        // answer.
        logWhileShown = readLog();
        return QString(ReportCancel);
    });
    reporter.ReportError(true, QStringLiteral("Disk full"), 61, QStringLiteral("SaveState&"), 0,
                         QString());
    QVERIFY2(logWhileShown.contains(QStringLiteral("Error 61: Disk full\n")),
             qPrintable(logWhileShown));
    // The answer line is not there yet: the log gets the report before the responder is asked and
    // the answer after it returns.
    QVERIFY(!logWhileShown.contains(QStringLiteral("Answer to error 61")));
    QVERIFY(readLog().contains(QStringLiteral("Answer to error 61: 2 (Cancel)\n")));
}

// The reports name the user and what they were doing; a permissive umask must not open them
// to others.
void tst_errorReporter::newLogIsTheUsersAlone() {
    const Umask permissive(0);
    ErrorReporter reporter;
    answerWith(ReportCancel);
    reporter.ReportError(true, QStringLiteral("Overflow"), 6, QStringLiteral("RecalcTimes&"), 0,
                         QString());
    // The new log gets mode 0600 even under a umask of 0, so the mode does not come from the
    // umask.
    QCOMPARE(fileMode(ErrorReporter::logFilePath()), 0600);
    QVERIFY(readLog().contains(QStringLiteral("Error 6: Overflow\n")));
}

void tst_errorReporter::logFilePathFollowsXdg_data() {
    QTest::addColumn<QByteArray>("stateHome");
    QTest::addColumn<QString>("expected");
    // The fallback is .local/state under the home folder, the XDG default.
    const QString fallback = QDir::homePath() + QStringLiteral("/.local/state/tickwell/errors.log");
    QTest::addRow("set") << QByteArray("/var/tmp/state")
                         << QStringLiteral("/var/tmp/state/tickwell/errors.log");
    QTest::addRow("unset") << QByteArray() << fallback;
    // A relative XDG_STATE_HOME is ignored, as the XDG base directory rules require, and the
    // fallback is used.
    QTest::addRow("relative") << QByteArray("state") << fallback;
}

void tst_errorReporter::logFilePathFollowsXdg() {
    QFETCH(QByteArray, stateHome);
    QFETCH(QString, expected);
    // An empty row value means the variable is removed, not set to empty.
    if (stateHome.isEmpty())
        qunsetenv("XDG_STATE_HOME");
    else
        qputenv("XDG_STATE_HOME", stateHome);
    QCOMPARE(ErrorReporter::logFilePath(), expected);
}

void tst_errorReporter::routineChainSplitsTheRoutineText_data() {
    QTest::addColumn<QString>("routine");
    QTest::addColumn<QStringList>("chain");
    // An ampersand ends each routine name; names may hold spaces and parentheses, which stay
    // inside their element.
    QTest::addRow("one routine") << QStringLiteral("RefreshCounters&")
                                 << QStringList{QStringLiteral("RefreshCounters")};
    QTest::addRow("passed up") << QStringLiteral("About Form_Load&GetRegSetting&RegQueryValue&")
                               << QStringList{QStringLiteral("About Form_Load"),
                                              QStringLiteral("GetRegSetting"),
                                              QStringLiteral("RegQueryValue")};
    QTest::addRow("declaration")
        << QStringLiteral("Public Sub UpdateStopwatch(ThisActive As Double, TickDiff As Double)&")
        << QStringList{QStringLiteral(
               "Public Sub UpdateStopwatch(ThisActive As Double, TickDiff As Double)")};
    // Text after the last ampersand still counts as a routine, and empty text gives an empty chain
    // rather than one empty name.
    QTest::addRow("no closing ampersand")
        << QStringLiteral("Outer&Inner")
        << QStringList{QStringLiteral("Outer"), QStringLiteral("Inner")};
    QTest::addRow("empty") << QString() << QStringList{};
}

void tst_errorReporter::routineChainSplitsTheRoutineText() {
    QFETCH(QString, routine);
    QFETCH(QStringList, chain);
    QCOMPARE(routineChain(routine), chain);
}

QTEST_GUILESS_MAIN(tst_errorReporter)
#include "tst_errorReporter.moc"
