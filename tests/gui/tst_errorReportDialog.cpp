/*
 * Tests the error report dialog, both through ErrorReporter::ReportError, which shows it modally
 * and returns the user's choice as a code string, and by building the dialog directly.
 * initTestCase points XDG_STATE_HOME at a temporary folder for the whole run and installs the
 * dialog responders once. The button and key tests answer the dialog with a whenModal handler
 * before calling ReportError and compare the returned code; the display and copy tests build the
 * dialog from the sample report and read its labels and the clipboard.
 */
#include "DialogDriver.h"

#include "msglib/DialogResponders.h"
#include "msglib/ErrorReportDialog.h"

#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace lmMsgErr;

class tst_errorReportDialog : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void eachButtonGivesItsAnswer_data();
    void eachButtonGivesItsAnswer();
    void keysGiveTheirAnswers_data();
    void keysGiveTheirAnswers();
    void showsTheReport();
    void copiesTheReport();

private:
    QString report(ErrorReporter& reporter);
    static ErrorReport sample();

    QTemporaryDir m_state;
};

void tst_errorReportDialog::initTestCase() {
    QVERIFY(m_state.isValid());
    // Whatever gets written under the XDG state location during the run lands in the temporary
    // folder, which is removed with the test object.
    qputenv("XDG_STATE_HOME", m_state.path().toLocal8Bit());
    installDialogResponders();
}

void tst_errorReportDialog::cleanupTestCase() {
    qunsetenv("XDG_STATE_HOME");
}

// The sample's name, address and user are set on the reporter; the remaining fields are passed to
// ReportError, and its returned code is what the tests compare.
QString tst_errorReportDialog::report(ErrorReporter& reporter) {
    const ErrorReport r = sample();
    reporter.setApplicationName(r.applicationName);
    reporter.setSupportAddress(r.supportAddress);
    reporter.setUserName(r.userName);
    return reporter.ReportError(true, r.description, r.number, r.routine, 0, r.activity);
}

// The routine field joins routine names with '&'; the dialog shows them one per line, as
// showsTheReport expects.
ErrorReport tst_errorReportDialog::sample() {
    return {QStringLiteral("Tickwell"),
            QStringLiteral("support@tickwell.example"),
            QStringLiteral("alice"),
            QStringLiteral("Subscript out of range"),
            9,
            QStringLiteral("imgLogo_DblClick&GetRegSetting&"),
            QStringLiteral("trying to browse to web site")};
}

void tst_errorReportDialog::eachButtonGivesItsAnswer_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("answer");
    // Labels keep their '&' mnemonic, since buttons are matched by their full text; each button
    // pairs with one code string.
    QTest::addRow("retry") << QStringLiteral("&Retry") << QStringLiteral("4");
    QTest::addRow("ignore") << QStringLiteral("&Ignore") << QStringLiteral("5");
    QTest::addRow("cancel") << QStringLiteral("&Cancel") << QStringLiteral("2");
    QTest::addRow("quit") << QStringLiteral("&Quit") << QStringLiteral("3");
}

void tst_errorReportDialog::eachButtonGivesItsAnswer() {
    QFETCH(QString, button);
    QFETCH(QString, answer);
    ErrorReporter reporter;
    QSignalSpy aborts(&reporter, &ErrorReporter::Abort);
    whenModal([button](QDialog* dialog) { clickButton(dialog, button); });
    QCOMPARE(report(reporter), answer);
    // Abort is emitted once, and only when the answer is the Quit code.
    QCOMPARE(aborts.count(), answer == ReportQuit ? 1 : 0);
}

void tst_errorReportDialog::keysGiveTheirAnswers_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("answer");
    QTest::addRow("Escape cancels") << int(Qt::Key_Escape) << 0 << QStringLiteral("2");
    // Enter gives the Cancel code, so Cancel is the dialog's default button.
    QTest::addRow("Enter cancels by default") << int(Qt::Key_Return) << 0 << QStringLiteral("2");
    // Alt with a letter picks the button whose mnemonic is that letter, e.g. Alt+R for "&Retry".
    QTest::addRow("Alt+R retries") << int(Qt::Key_R) << int(Qt::AltModifier) << QStringLiteral("4");
    QTest::addRow("Alt+I ignores") << int(Qt::Key_I) << int(Qt::AltModifier) << QStringLiteral("5");
    QTest::addRow("Alt+Q quits") << int(Qt::Key_Q) << int(Qt::AltModifier) << QStringLiteral("3");
}

void tst_errorReportDialog::keysGiveTheirAnswers() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, answer);
    ErrorReporter reporter;
    whenModal([key, modifiers](QDialog* dialog) {
        pressKey(dialog, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    });
    QCOMPARE(report(reporter), answer);
}

void tst_errorReportDialog::showsTheReport() {
    const ErrorReport r = sample();
    // Built directly from the report, without ReportError or showing it; the label texts are
    // joined with newlines and each expected part must appear somewhere in them.
    ErrorReportDialog dialog(r);
    QStringList shown;
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        shown << label->text();
    const QString text = shown.join(QLatin1Char('\n'));
    QVERIFY(dialog.windowTitle().contains(QStringLiteral("Tickwell")));
    // The number 9 is shown as plain text.
    const QStringList expected{r.description,
                               QStringLiteral("9"),
                               QStringLiteral("imgLogo_DblClick\nGetRegSetting"),
                               r.activity,
                               r.userName,
                               r.supportAddress,
                               QStringLiteral("Tickwell ran into")};
    for (const QString& part : expected)
        QVERIFY2(text.contains(part), qPrintable(part));
}

void tst_errorReportDialog::copiesTheReport() {
    const ErrorReport r = sample();
    ErrorReportDialog dialog(r);
    dialog.show();
    // The dialog must be shown and exposed before its button is clicked.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The clipboard is cleared first so text left from earlier cannot pass the check.
    QGuiApplication::clipboard()->clear();
    clickButton(&dialog, QStringLiteral("C&opy Report"));
    // The copied text must equal formatReport for the same report.
    QCOMPARE(QGuiApplication::clipboard()->text(), formatReport(r));
}

// QTEST_MAIN supplies main, creating the application and running the slots; the moc include is
// needed because the Q_OBJECT class lives in this source file.
QTEST_MAIN(tst_errorReportDialog)
#include "tst_errorReportDialog.moc"
