/*
 * Checks the message dialog that turns a MessageRequest into a MessageOutcome. Most tests build a
 * request, register a whenModal action that reads the modal dialog's widgets and then clicks a
 * button or presses a key, and then compare what MessageDialog::respond put in the outcome. Tests
 * that only inspect layout build a MessageDialog directly and never run it. The timed-wait and
 * owner tests go through MessageBoxObject::ShowMessage instead, which takes the owner by reference
 * and can change it.
 */
#include "DialogDriver.h"

#include "msglib/DialogResponders.h"
#include "msglib/MessageDialog.h"

#include <QCheckBox>
#include <QCommandLinkButton>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>

using namespace lmMsgErr;

// Needed so that MessageRequest can be a QTest data column, as the _data functions add it with
// addColumn<MessageRequest>.
Q_DECLARE_METATYPE(lmMsgErr::MessageRequest)

namespace {

// The same strings serve as the requests' custom texts and as the text that tests look for when
// clicking, so the dialog must show them unchanged for the clicks to find their buttons.
const QString CloseText = QStringLiteral("Close Tickwell. Your active time will not be recorded!");
const QString LeaveText = QStringLiteral("Leave Tickwell running and keep recording active time.");
const QString ReloadText = QStringLiteral("Reload the saved value into the stopwatch.");

// Base request for every test; only the buttons value changes. The numbers are passed on as given,
// and each data row pairs a value with the button texts and answers it expects.
MessageRequest plainRequest(long buttons) {
    MessageRequest request;
    request.prompt = QStringLiteral("Do you want to save the time on Stopwatch 1?");
    request.title = QStringLiteral("Save Stopwatch 1?");
    request.buttons = buttons;
    return request;
}

// Two custom texts, one each for Yes and No; customTextsStandForAnswers expects each to become a
// large command-link button that answers for its key.
MessageRequest exitQuestion() {
    MessageRequest request = plainRequest(292);
    request.customButtons = true;
    request.customButtonTexts = {{AnswerYes, CloseText}, {AnswerNo, LeaveText}};
    return request;
}

// Every answer has both a long text and a short caption; shortCaptionTopsTheLongText expects the
// caption as the link's title and the long text as its description.
MessageRequest lowerValueQuestion() {
    MessageRequest request = plainRequest(35);
    request.customButtons = true;
    request.customButtonTexts = {{AnswerYes, QStringLiteral("Overwrite the saved value.")},
                                 {AnswerNo, ReloadText},
                                 {AnswerCancel, QStringLiteral("Leave the stopwatch as it is.")}};
    request.buttonCaptions = {{AnswerYes, QStringLiteral("Overwrite")},
                              {AnswerNo, QStringLiteral("Reload")},
                              {AnswerCancel, QStringLiteral("Cancel")}};
    return request;
}

// A countdown of the given seconds whose only button is captioned Cancel;
// pressingTheButtonEndsTheWait expects that button to answer OK, not Cancel.
MessageRequest timedWait(int seconds) {
    MessageRequest request = plainRequest(48);
    request.timedWait = true;
    request.waitLength = seconds;
    request.waitLabel = QStringLiteral("Waiting for");
    request.okButtonCaption = QStringLiteral("Cancel");
    return request;
}

// Runs the dialog modally and returns only once it closes, so each test registers its whenModal
// action before calling this, since that action is what answers the dialog.
MessageOutcome respondTo(const MessageRequest& request) {
    MessageOutcome outcome;
    MessageDialog::respond(request, outcome);
    return outcome;
}

// Keeps the findChildren order, and buttonsGiveTheirAnswers compares the whole list, so the order
// in which the dialog creates its buttons is checked too; mnemonics stay in the texts, as in
// "&Yes".
QStringList buttonTexts(const QWidget* dialog) {
    QStringList texts;
    for (const QPushButton* button : dialog->findChildren<QPushButton*>())
        texts << button->text();
    return texts;
}

} // namespace

class tst_messageDialog : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void buttonsGiveTheirAnswers_data();
    void buttonsGiveTheirAnswers();
    void keysGiveTheirAnswers_data();
    void keysGiveTheirAnswers();
    void escapeDoesNothingWithoutCancel();
    void showsTitleAndPrompt();
    void customTextsStandForAnswers_data();
    void customTextsStandForAnswers();
    void shortCaptionTopsTheLongText_data();
    void shortCaptionTopsTheLongText();
    void checkBoxReachesTheOutcome_data();
    void checkBoxReachesTheOutcome();
    void detailsExpand();
    void timedWaitCompletesByItself();
    void pressingTheButtonEndsTheWait();
    void ownerComesBack_data();
    void ownerComesBack();
};

void tst_messageDialog::initTestCase() {
    installDialogResponders();
}

// Columns: the request, the expected button texts in order, the text to click and the expected
// answer. The "OK captioned Retry" row shows that a caption renames the OK button but it still
// answers OK; the last row shows that buttonCaptions applies even without customButtons.
void tst_messageDialog::buttonsGiveTheirAnswers_data() {
    QTest::addColumn<MessageRequest>("request");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<QString>("click");
    QTest::addColumn<int>("answer");
    const QStringList okCancel{QStringLiteral("OK"), QStringLiteral("Cancel")};
    const QStringList abortRetryIgnore{QStringLiteral("&Abort"), QStringLiteral("&Retry"),
                                       QStringLiteral("&Ignore")};
    const QStringList yesNoCancel{QStringLiteral("&Yes"), QStringLiteral("&No"),
                                  QStringLiteral("Cancel")};
    const QStringList yesNo{QStringLiteral("&Yes"), QStringLiteral("&No")};
    QTest::addRow("OK") << plainRequest(0) << QStringList{QStringLiteral("OK")}
                        << QStringLiteral("OK") << int(AnswerOK);
    QTest::addRow("OK of OK, Cancel")
        << plainRequest(1) << okCancel << QStringLiteral("OK") << int(AnswerOK);
    QTest::addRow("Cancel of OK, Cancel")
        << plainRequest(1) << okCancel << QStringLiteral("Cancel") << int(AnswerCancel);
    QTest::addRow("Abort") << plainRequest(2) << abortRetryIgnore << QStringLiteral("&Abort")
                           << int(AnswerAbort);
    QTest::addRow("Ignore") << plainRequest(2) << abortRetryIgnore << QStringLiteral("&Ignore")
                            << int(AnswerIgnore);
    QTest::addRow("No of Yes, No, Cancel")
        << plainRequest(3) << yesNoCancel << QStringLiteral("&No") << int(AnswerNo);
    QTest::addRow("Yes of Yes, No")
        << plainRequest(36) << yesNo << QStringLiteral("&Yes") << int(AnswerYes);
    QTest::addRow("Retry of Retry, Cancel")
        << plainRequest(5) << QStringList{QStringLiteral("&Retry"), QStringLiteral("Cancel")}
        << QStringLiteral("&Retry") << int(AnswerRetry);

    MessageRequest retryCaption = plainRequest(4113);
    retryCaption.okButtonCaption = QStringLiteral("Retry");
    QTest::addRow("OK captioned Retry")
        << retryCaption << QStringList{QStringLiteral("Retry"), QStringLiteral("Cancel")}
        << QStringLiteral("Retry") << int(AnswerOK);
    MessageRequest shortCaption = plainRequest(4);
    shortCaption.buttonCaptions = {{AnswerNo, QStringLiteral("Add")}};
    QTest::addRow("short caption without custom buttons")
        << shortCaption << QStringList{QStringLiteral("&Yes"), QStringLiteral("Add")}
        << QStringLiteral("Add") << int(AnswerNo);
}

// The buttons are recorded inside the action, before the click, because the dialog is closed by
// the time respond returns.
void tst_messageDialog::buttonsGiveTheirAnswers() {
    QFETCH(MessageRequest, request);
    QFETCH(QStringList, buttons);
    QFETCH(QString, click);
    QFETCH(int, answer);
    QStringList shown;
    whenModal([&shown, click](QDialog* dialog) {
        shown = buttonTexts(dialog);
        clickButton(dialog, click);
    });
    QCOMPARE(respondTo(request).answer, answer);
    QCOMPARE(shown, buttons);
}

// Escape gives Cancel where there is one and OK on an OK-only box; Return takes the default button
// the style picks; Alt with a mnemonic letter takes the button with that letter, such as &No or
// &Retry.
void tst_messageDialog::keysGiveTheirAnswers_data() {
    QTest::addColumn<long>("style");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("answer");
    QTest::addRow("Escape cancels OK, Cancel")
        << 1L << int(Qt::Key_Escape) << 0 << int(AnswerCancel);
    QTest::addRow("Escape cancels Yes, No, Cancel")
        << 3L << int(Qt::Key_Escape) << 0 << int(AnswerCancel);
    QTest::addRow("Escape answers an OK-only box")
        << 48L << int(Qt::Key_Escape) << 0 << int(AnswerOK);
    QTest::addRow("Enter: first button by default")
        << 4L << int(Qt::Key_Return) << 0 << int(AnswerYes);
    QTest::addRow("Enter: second button default")
        << 292L << int(Qt::Key_Return) << 0 << int(AnswerNo);
    QTest::addRow("Enter: third button default")
        << 515L << int(Qt::Key_Return) << 0 << int(AnswerCancel);
    QTest::addRow("Alt+N") << 4L << int(Qt::Key_N) << int(Qt::AltModifier) << int(AnswerNo);
    QTest::addRow("Alt+R") << 2L << int(Qt::Key_R) << int(Qt::AltModifier) << int(AnswerRetry);
}

void tst_messageDialog::keysGiveTheirAnswers() {
    QFETCH(long, style);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, answer);
    whenModal([key, modifiers](QDialog* dialog) {
        pressKey(dialog, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    });
    QCOMPARE(respondTo(plainRequest(style)).answer, answer);
}

// On a Yes, No box neither Escape nor close() may end the dialog; the click on Yes is then what
// ends the modal loop, without which respondTo would never return.
void tst_messageDialog::escapeDoesNothingWithoutCancel() {
    bool stayedOpen = false;
    whenModal([&stayedOpen](QDialog* dialog) {
        pressKey(dialog, Qt::Key_Escape);
        dialog->close();
        stayedOpen = dialog->isVisible();
        clickButton(dialog, QStringLiteral("&Yes"));
    });
    QCOMPARE(respondTo(plainRequest(36)).answer, int(AnswerYes));
    QVERIFY(stayedOpen);
}

// Built but not shown. The prompt's CRLF pairs must come out as plain newlines in a single label,
// and exactly one label may hold a picture.
void tst_messageDialog::showsTitleAndPrompt() {
    MessageRequest request = plainRequest(16);
    request.prompt = QStringLiteral("The saved value was higher.\r\n\r\nWhat do you want to do?");
    MessageDialog dialog(request);
    QCOMPARE(dialog.windowTitle(), request.title);
    QStringList texts;
    int pictures = 0;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        texts << label->text();
        pictures += label->pixmap().isNull() ? 0 : 1;
    }
    QVERIFY(
        texts.contains(QStringLiteral("The saved value was higher.\n\nWhat do you want to do?")));
    QCOMPARE(pictures, 1);
}

void tst_messageDialog::customTextsStandForAnswers_data() {
    QTest::addColumn<MessageRequest>("request");
    QTest::addColumn<QString>("click");
    QTest::addColumn<int>("answer");
    QTest::addRow("exit: close") << exitQuestion() << CloseText << int(AnswerYes);
    QTest::addRow("exit: leave running") << exitQuestion() << LeaveText << int(AnswerNo);
    QTest::addRow("lower value: reload")
        << lowerValueQuestion() << QStringLiteral("Reload") << int(AnswerNo);
    QTest::addRow("lower value: cancel")
        << lowerValueQuestion() << QStringLiteral("Cancel") << int(AnswerCancel);
}

// Every answer with a custom text is a large button; no small button stands for it twice.
void tst_messageDialog::customTextsStandForAnswers() {
    QFETCH(MessageRequest, request);
    QFETCH(QString, click);
    QFETCH(int, answer);
    // QCommandLinkButton derives from QPushButton, so the count of all push buttons equals the
    // link count only when no standard button is added beside the links.
    qsizetype links = 0;
    qsizetype buttons = 0;
    whenModal([&](QDialog* dialog) {
        links = dialog->findChildren<QCommandLinkButton*>().size();
        buttons = dialog->findChildren<QPushButton*>().size();
        // Clicks by the link's title, which for lowerValueQuestion is the short caption, such as
        // "Reload", rather than the long text.
        QTest::mouseClick(buttonWithText<QCommandLinkButton>(dialog, click), Qt::LeftButton);
    });
    QCOMPARE(respondTo(request).answer, answer);
    QCOMPARE(links, request.customButtonTexts.size());
    QCOMPARE(buttons, links);
}

// Without a short caption the long text becomes the title and the description stays empty.
void tst_messageDialog::shortCaptionTopsTheLongText_data() {
    QTest::addColumn<MessageRequest>("request");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("description");
    QTest::addRow("with a short caption")
        << lowerValueQuestion() << QStringLiteral("Reload") << ReloadText;
    QTest::addRow("long text alone") << exitQuestion() << CloseText << QString();
}

void tst_messageDialog::shortCaptionTopsTheLongText() {
    QFETCH(MessageRequest, request);
    QFETCH(QString, title);
    QFETCH(QString, description);
    MessageDialog dialog(request);
    const auto* link = buttonWithText<QCommandLinkButton>(&dialog, title);
    QVERIFY(link);
    QCOMPARE(link->description(), description);
}

void tst_messageDialog::checkBoxReachesTheOutcome_data() {
    QTest::addColumn<bool>("tick");
    QTest::addRow("ticked") << true;
    QTest::addRow("left alone") << false;
}

// Either way the Leave link answers No, and the outcome must report whether the box was ticked.
void tst_messageDialog::checkBoxReachesTheOutcome() {
    QFETCH(bool, tick);
    MessageRequest request = exitQuestion();
    request.checkBox = true;
    request.checkBoxCaption = QStringLiteral("Always close without asking");
    whenModal([tick, request](QDialog* dialog) {
        auto* box = buttonWithText<QCheckBox>(dialog, request.checkBoxCaption);
        QVERIFY(box);
        // Clicks the centre of the style's indicator rectangle, not the centre of the whole check
        // box widget.
        QStyleOptionButton option;
        option.initFrom(box);
        const QRect indicator =
            box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
        if (tick)
            QTest::mouseClick(box, Qt::LeftButton, {}, indicator.center());
        clickButton(dialog, LeaveText);
    });
    const MessageOutcome outcome = respondTo(request);
    QCOMPARE(outcome.answer, int(AnswerNo));
    QCOMPARE(outcome.checkBoxTicked, tick);
}

// Shown and exposed first, because isVisible is false for any child of a window that is not shown.
// The details text's CRLF becomes a newline, the edit starts hidden, and the toggle's text changes
// from Show to Hide, which the second click relies on.
void tst_messageDialog::detailsExpand() {
    MessageRequest request = plainRequest(4113);
    request.details = true;
    request.detailsText = QStringLiteral("The missing file is:\r\n/opt/tickwell/tickwellreports");
    MessageDialog dialog(request);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const auto* details = dialog.findChild<QPlainTextEdit*>();
    QVERIFY(details);
    QCOMPARE(details->toPlainText(),
             QStringLiteral("The missing file is:\n/opt/tickwell/tickwellreports"));
    QVERIFY(!details->isVisible());
    clickButton(&dialog, QStringLiteral("Show &Details..."));
    QVERIFY(details->isVisible());
    clickButton(&dialog, QStringLiteral("Hide &Details..."));
    QVERIFY(!details->isVisible());
}

// Nothing is clicked here, so ShowMessage returns only when the one-second wait runs out,
// answering OK with WaitCompleted true.
void tst_messageDialog::timedWaitCompletesByItself() {
    MessageBoxObject box;
    box.setTimedWait(true);
    box.setWaitLength(1);
    box.setWaitLabel(QStringLiteral("Waiting for"));
    box.setOKButtonCaption(QStringLiteral("Cancel"));
    QString label;
    // Only watches: the box must close by itself.
    QTimer::singleShot(0, qApp, [&label] {
        const QWidget* dialog = QApplication::activeModalWidget();
        for (const QLabel* l : dialog ? dialog->findChildren<QLabel*>() : QList<QLabel*>())
            label += l->text();
    });
    // Passed by reference, since ShowMessage may put a window in it.
    QWidget* owner = nullptr;
    QCOMPARE(box.ShowMessage(QStringLiteral("You have made too many failed password attempts!"), 48,
                             QStringLiteral("Too many invalid passwords!"), QString(), -1,
                             QString(), owner),
             int(AnswerOK));
    QVERIFY(box.WaitCompleted());
    QVERIFY(label.contains(QStringLiteral("Waiting for 1 second")));
}

void tst_messageDialog::pressingTheButtonEndsTheWait() {
    QString label;
    whenModal([&label](QDialog* dialog) {
        for (const QLabel* l : dialog->findChildren<QLabel*>())
            label += l->text();
        clickButton(dialog, QStringLiteral("Cancel"));
    });
    const MessageOutcome outcome = respondTo(timedWait(10));
    QCOMPARE(outcome.answer, int(AnswerOK));
    QVERIFY(!outcome.waitCompleted);
    QVERIFY(label.contains(QStringLiteral("Waiting for 10 seconds")));
}

void tst_messageDialog::ownerComesBack_data() {
    QTest::addColumn<bool>("given");
    QTest::addRow("the owner given") << true;
    QTest::addRow("no owner: the active window") << false;
}

// Whether the owner is given or null, the dialog's parent must be the active window, and the owner
// variable must hold that window when ShowMessage returns.
void tst_messageDialog::ownerComesBack() {
    QFETCH(bool, given);
    QWidget window;
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    MessageBoxObject box;
    QWidget* parentSeen = nullptr;
    whenModal([&parentSeen](QDialog* dialog) {
        parentSeen = dialog->parentWidget();
        clickButton(dialog, QStringLiteral("OK"));
    });
    QWidget* owner = given ? &window : nullptr;
    QCOMPARE(box.ShowMessage(QStringLiteral("Hello"), 0, QString(), QString(), 0, QString(), owner),
             int(AnswerOK));
    QCOMPARE(parentSeen, &window);
    QCOMPARE(owner, &window);
}

QTEST_MAIN(tst_messageDialog)
#include "tst_messageDialog.moc"
