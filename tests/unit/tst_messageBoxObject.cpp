/*
 * Checks MessageBoxObject, which turns a prompt and a numeric style into a MessageRequest, hands
 * it to a static responder and returns the responder's answer, remembering ticked answers in the
 * registry. Each test gets a fresh TempRegistry in init(). answerWith installs a responder that
 * counts its calls, keeps the last request and fills in a fixed outcome. Per-message options set
 * on the object apply to the next message only, while the style option and registry root persist.
 * A remembered answer read from Root\MessageAnswers is returned without calling the responder.
 */
#include "TestSupport.h"

#include "msglib/MessageBoxObject.h"
#include "msglib/MessageStyle.h"
#include "platform/Registry.h"

#include <QTest>

#include <memory>

using namespace lmMsgErr;

namespace {

const QString Root = QStringLiteral("Software\\Larchmere\\Tickwell");
const QString ShutDownKey = QStringLiteral("TickwellShutDown");

} // namespace

class tst_messageBoxObject : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void styleIsDecodedAsTheSystemDoes_data();
    void styleIsDecodedAsTheSystemDoes();
    void argumentsReachTheResponder();
    void tickedAnswerIsRemembered_data();
    void tickedAnswerIsRemembered();
    void rememberedAnswerIsKeptUnderTheRoot();
    void rememberKeysAreIndependent();
    void storedValueIsRead_data();
    void storedValueIsRead();
    void optionsApplyToOneMessage();
    void waitCompletedComesFromTheLastMessage();
    void ownerComesBackFromTheResponder();
    void withoutResponderNothingIsShown();

private:
    void answerWith(const MessageOutcome& outcome);
    int show(MessageBoxObject& box, const QString& rememberKey);
    void storeAnswerText(const QString& rememberKey, quint32 type, const QVariant& value);

    std::unique_ptr<TempRegistry> m_registry;
    int m_calls = 0;
    MessageRequest m_seen;
};

// QTest calls init() before each test function and each data row, so no remembered answer or call
// count leaks between rows.
void tst_messageBoxObject::init() {
    m_registry = std::make_unique<TempRegistry>();
    m_calls = 0;
}

void tst_messageBoxObject::cleanup() {
    // The responder is static on the class and captures this test object, so it is cleared before
    // the next test.
    MessageBoxObject::setResponder(nullptr);
    m_registry.reset();
}

void tst_messageBoxObject::answerWith(const MessageOutcome& outcome) {
    m_calls = 0;
    MessageBoxObject::setResponder(
        [this, outcome](const MessageRequest& request, MessageOutcome& result) {
            ++m_calls;
            m_seen = request;
            result = outcome;
        });
}

// Shows a fixed Yes/No question with style 292, no help file, help context -1 and the given
// remember key.
int tst_messageBoxObject::show(MessageBoxObject& box, const QString& rememberKey) {
    QWidget* owner = nullptr;
    return box.ShowMessage(QStringLiteral("Are you sure?"), 292, QStringLiteral("Closing"),
                           QString(), -1, rememberKey, owner);
}

void tst_messageBoxObject::storeAnswerText(const QString& rememberKey, quint32 type,
                                           const QVariant& value) {
    // Writes a stored answer directly under Root\MessageAnswers in the given type, as an earlier
    // message would have remembered it.
    HKEY key = 0;
    QCOMPARE(RegCreateKeyEx(HKEY_CURRENT_USER, Root + QStringLiteral("\\MessageAnswers"),
                            KEY_ALL_ACCESS, &key),
             ERROR_SUCCESS);
    QCOMPARE(RegSetValueEx(key, rememberKey, type, value), ERROR_SUCCESS);
    RegCloseKey(key);
}

void tst_messageBoxObject::styleIsDecodedAsTheSystemDoes_data() {
    QTest::addColumn<long>("style");
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<MessageIcon>("icon");
    QTest::addColumn<int>("defaultAnswer");
    QTest::addColumn<int>("escapeAnswer");
    QTest::addColumn<bool>("systemModal");
    // As the rows show, the answer numbers are OK 1, Cancel 2, Abort 3, Retry 4, Yes 6 and No 7.
    // The escape answer is 0 when no Cancel button is present.
    const QList<int> ok{AnswerOK};
    const QList<int> okCancel{AnswerOK, AnswerCancel};
    const QList<int> yesNo{AnswerYes, AnswerNo};
    const QList<int> yesNoCancel{AnswerYes, AnswerNo, AnswerCancel};
    const auto none = MessageIcon::None;
    QTest::addRow("OK") << 0L << ok << none << 1 << 1 << false;
    QTest::addRow("OK, Cancel") << 1L << okCancel << none << 1 << 2 << false;
    QTest::addRow("Abort, Retry, Ignore")
        << 2L << QList<int>{AnswerAbort, AnswerRetry, AnswerIgnore} << none << 3 << 0 << false;
    QTest::addRow("Yes, No, Cancel") << 3L << yesNoCancel << none << 6 << 2 << false;
    QTest::addRow("Yes, No") << 4L << yesNo << none << 6 << 0 << false;
    QTest::addRow("Retry, Cancel")
        << 5L << QList<int>{AnswerRetry, AnswerCancel} << none << 4 << 2 << false;
    // Button codes outside the known set fall back to a lone OK. An icon value of 80 = 64 + 16
    // matches no single icon row, so it gives none.
    QTest::addRow("unknown buttons") << 7L << ok << none << 1 << 1 << false;
    QTest::addRow("stop icon") << 16L << ok << MessageIcon::Critical << 1 << 1 << false;
    QTest::addRow("question, Yes/No") << 36L << yesNo << MessageIcon::Question << 6 << 0 << false;
    QTest::addRow("exclamation") << 48L << ok << MessageIcon::Exclamation << 1 << 1 << false;
    QTest::addRow("information") << 64L << ok << MessageIcon::Information << 1 << 1 << false;
    QTest::addRow("unknown icon") << 80L << ok << none << 1 << 1 << false;
    // 292 = 256 + 36, where 36 is the question icon with Yes/No and 256 moves the default to the
    // second button, No (7).
    QTest::addRow("exit question: second default")
        << 292L << yesNo << MessageIcon::Question << 7 << 0 << false;
    // 512 asks for the third button: with Yes/No/Cancel (515) that is Cancel (2), while with only
    // OK/Cancel (513) it falls back to the first, OK.
    QTest::addRow("third default") << 515L << yesNoCancel << none << 2 << 2 << false;
    QTest::addRow("default beyond the buttons") << 513L << okCancel << none << 1 << 2 << false;
    // 4113 = 4096 + 16 + 1, where 4096 makes the box system modal on top of the stop icon and
    // OK/Cancel. 8192 is task modal and leaves systemModal false.
    QTest::addRow("reports: stop, system modal")
        << 4113L << okCancel << MessageIcon::Critical << 1 << 2 << true;
    QTest::addRow("task modal") << 8192L << ok << none << 1 << 1 << false;
}

void tst_messageBoxObject::styleIsDecodedAsTheSystemDoes() {
    QFETCH(long, style);
    QFETCH(QList<int>, answers);
    QFETCH(MessageIcon, icon);
    QFETCH(int, defaultAnswer);
    QFETCH(int, escapeAnswer);
    QFETCH(bool, systemModal);
    const MessageStyle decoded = decodeMessageStyle(style);
    QCOMPARE(decoded.answers, answers);
    QCOMPARE(decoded.icon, icon);
    QCOMPARE(decoded.defaultAnswer, defaultAnswer);
    QCOMPARE(decoded.escapeAnswer, escapeAnswer);
    QCOMPARE(decoded.systemModal, systemModal);
}

void tst_messageBoxObject::argumentsReachTheResponder() {
    MessageBoxObject box;
    box.setStyleOption(2);
    // Answers No; ShowMessage returns the responder's answer as an int.
    answerWith({AnswerNo, false, false, nullptr});
    QWidget* owner = nullptr;

    QCOMPARE(box.ShowMessage(QStringLiteral("I can't find the reports application"), 4113,
                             QStringLiteral("Can't find reports application "),
                             QStringLiteral("help.html"), -1, QString(), owner),
             int(AnswerNo));
    QCOMPARE(m_calls, 1);
    QCOMPARE(m_seen.prompt, QStringLiteral("I can't find the reports application"));
    QCOMPARE(m_seen.buttons, 4113L);
    QCOMPARE(m_seen.title, QStringLiteral("Can't find reports application "));
    QCOMPARE(m_seen.helpFile, QStringLiteral("help.html"));
    QCOMPARE(m_seen.helpContext, -1L);
    // The style option set before the call travels in the request.
    QCOMPARE(m_seen.styleOption, 2L);
}

void tst_messageBoxObject::tickedAnswerIsRemembered_data() {
    QTest::addColumn<QString>("root");
    QTest::addColumn<QString>("rememberKey");
    QTest::addColumn<bool>("checkBox");
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<int>("checkBoxAnswer");
    QTest::addColumn<int>("chosen");
    QTest::addColumn<int>("remembered"); // 0: the next message asks again

    // The rows show when an answer is remembered: a check box shown and ticked, a remember key, a
    // registry root, and a chosen answer equal to the check box's answer, or any answer when that
    // is 0. Cancel against a check box answer of Yes is not stored.
    QTest::addRow("ticked: the answer chosen")
        << Root << ShutDownKey << true << true << 0 << int(AnswerNo) << int(AnswerNo);
    QTest::addRow("ticked: the check box's answer chosen")
        << Root << ShutDownKey << true << true << int(AnswerYes) << int(AnswerYes)
        << int(AnswerYes);
    QTest::addRow("ticked: another answer than the check box's")
        << Root << ShutDownKey << true << true << int(AnswerYes) << int(AnswerNo) << 0;
    QTest::addRow("ticked: the question closed, the check box's answer is Yes")
        << Root << ShutDownKey << true << true << int(AnswerYes) << int(AnswerCancel) << 0;
    QTest::addRow("not ticked") << Root << ShutDownKey << true << false << int(AnswerYes)
                                << int(AnswerYes) << 0;
    QTest::addRow("no remember key")
        << Root << QString() << true << true << int(AnswerYes) << int(AnswerYes) << 0;
    QTest::addRow("no check box shown")
        << Root << ShutDownKey << false << true << 0 << int(AnswerYes) << 0;
    QTest::addRow("no registry root")
        << QString() << ShutDownKey << true << true << int(AnswerYes) << int(AnswerYes) << 0;
}

// The second message comes from a new object: what is remembered lives in the registry.
void tst_messageBoxObject::tickedAnswerIsRemembered() {
    QFETCH(QString, root);
    QFETCH(QString, rememberKey);
    QFETCH(bool, checkBox);
    QFETCH(bool, ticked);
    QFETCH(int, checkBoxAnswer);
    QFETCH(int, chosen);
    QFETCH(int, remembered);
    {
        MessageBoxObject first;
        first.setRegistryRoot(root);
        first.setCheckBox(checkBox);
        first.setCheckBoxAnswer(checkBoxAnswer);
        answerWith({chosen, ticked, false, nullptr});
        QCOMPARE(show(first, rememberKey), chosen);
        QCOMPARE(m_calls, 1);
    }
    MessageBoxObject second;
    second.setRegistryRoot(root);
    second.setCheckBox(true);
    answerWith({AnswerCancel, false, false, nullptr});
    // The second responder answers Cancel. If an answer was remembered, that answer comes back
    // instead and the responder is never called.
    QCOMPARE(show(second, rememberKey), remembered ? remembered : int(AnswerCancel));
    QCOMPARE(m_calls, remembered ? 0 : 1);
}

void tst_messageBoxObject::rememberedAnswerIsKeptUnderTheRoot() {
    MessageBoxObject box;
    // A root with a trailing backslash still stores its answers under Root\MessageAnswers.
    box.setRegistryRoot(Root + QStringLiteral("\\"));
    box.setCheckBox(true);
    answerWith({AnswerNo, true, false, nullptr});
    show(box, QStringLiteral("Confirm stopwatch save"));

    HKEY key = 0;
    QCOMPARE(
        RegOpenKeyEx(HKEY_CURRENT_USER, Root + QStringLiteral("\\MessageAnswers"), KEY_READ, &key),
        ERROR_SUCCESS);
    quint32 type = 0;
    QVariant value;
    QCOMPARE(RegQueryValueEx(key, QStringLiteral("Confirm stopwatch save"), &type, &value),
             ERROR_SUCCESS);
    RegCloseKey(key);
    // The answer No is stored as the text "7", not as a number.
    QCOMPARE(type, REG_SZ);
    QCOMPARE(value.toString(), QStringLiteral("7"));
}

void tst_messageBoxObject::rememberKeysAreIndependent() {
    MessageBoxObject box;
    box.setRegistryRoot(Root);
    box.setCheckBox(true);
    // Yes is remembered under the overwrite-or-add key only.
    answerWith({AnswerYes, true, false, nullptr});
    show(box, QStringLiteral("Confirm stopwatch overwrite or add"));

    answerWith({AnswerNo, false, false, nullptr});
    // A different key gets no answer from the first key's memory, so the responder is asked once.
    QCOMPARE(show(box, QStringLiteral("Confirm stopwatch overwrite lower value")), int(AnswerNo));
    QCOMPARE(m_calls, 1);
    // The first key is now answered from the registry, so the call count stays at 1.
    QCOMPARE(show(box, QStringLiteral("Confirm stopwatch overwrite or add")), int(AnswerYes));
    QCOMPARE(m_calls, 1);
}

void tst_messageBoxObject::storedValueIsRead_data() {
    QTest::addColumn<quint32>("type");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("answer"); // 0: not an answer, the user is asked
    // Stored text is trimmed and read as a number, and a DWORD is read as it is. Zero, 8, words
    // and empty text are not answers, so in those cases the user is asked.
    QTest::addRow("text") << REG_SZ << QVariant(QStringLiteral("6")) << int(AnswerYes);
    QTest::addRow("text with spaces")
        << REG_SZ << QVariant(QStringLiteral(" 2 ")) << int(AnswerCancel);
    QTest::addRow("number") << REG_DWORD << QVariant(7) << int(AnswerNo);
    QTest::addRow("not a number") << REG_SZ << QVariant(QStringLiteral("yes")) << 0;
    QTest::addRow("zero") << REG_SZ << QVariant(QStringLiteral("0")) << 0;
    QTest::addRow("beyond the answers") << REG_SZ << QVariant(QStringLiteral("8")) << 0;
    QTest::addRow("empty") << REG_SZ << QVariant(QString()) << 0;
}

void tst_messageBoxObject::storedValueIsRead() {
    QFETCH(quint32, type);
    QFETCH(QVariant, value);
    QFETCH(int, answer);
    storeAnswerText(ShutDownKey, type, value);
    MessageBoxObject box;
    box.setRegistryRoot(Root);
    answerWith({AnswerOK, false, false, nullptr});
    QCOMPARE(show(box, ShutDownKey), answer ? answer : int(AnswerOK));
    QCOMPARE(m_calls, answer ? 0 : 1);
}

void tst_messageBoxObject::optionsApplyToOneMessage() {
    MessageBoxObject box;
    box.setStyleOption(2);
    box.setRegistryRoot(Root);
    // Every per-message option is set once: the first message must carry them all, and the second
    // none.
    box.setCustomButtons(true);
    box.setCustomButton1Caption(QStringLiteral("Close Tickwell."));
    box.setCustomButton2Caption(QStringLiteral("Leave Tickwell running."));
    box.setCustomButtonText(AnswerCancel, QStringLiteral("Leave the stopwatch as it is."));
    box.setButtonCaption(AnswerYes, QStringLiteral("Overwrite"));
    box.setCheckBox(true);
    box.setCheckBoxCaption(QStringLiteral("Always close without asking"));
    box.setCheckBoxAnswer(AnswerYes);
    box.setOKButtonCaption(QStringLiteral("Retry"));
    box.setDetails(true);
    box.setDetailsText(QStringLiteral("The missing file is: /opt/tickwellreports"));
    box.setTimedWait(true);
    box.setWaitLength(10);
    box.setWaitLabel(QStringLiteral("Waiting for"));
    answerWith({AnswerNo, false, false, nullptr});

    MessageRequest plain;
    plain.prompt = QStringLiteral("Are you sure?");
    plain.buttons = 292;
    plain.title = QStringLiteral("Closing");
    plain.helpContext = -1;
    plain.rememberKey = ShutDownKey;
    plain.styleOption = 2;
    MessageRequest withOptions = plain;
    withOptions.customButtons = true;
    // With style 292 the first and second custom captions land on Yes and No, and the Cancel text
    // is kept under its own answer.
    withOptions.customButtonTexts = {
        {AnswerYes, QStringLiteral("Close Tickwell.")},
        {AnswerNo, QStringLiteral("Leave Tickwell running.")},
        {AnswerCancel, QStringLiteral("Leave the stopwatch as it is.")}};
    withOptions.buttonCaptions = {{AnswerYes, QStringLiteral("Overwrite")}};
    withOptions.checkBox = true;
    withOptions.checkBoxCaption = QStringLiteral("Always close without asking");
    withOptions.checkBoxAnswer = AnswerYes;
    withOptions.okButtonCaption = QStringLiteral("Retry");
    withOptions.details = true;
    withOptions.detailsText = QStringLiteral("The missing file is: /opt/tickwellreports");
    withOptions.timedWait = true;
    withOptions.waitLength = 10;
    withOptions.waitLabel = QStringLiteral("Waiting for");

    show(box, ShutDownKey);
    // MessageRequest equality compares the whole request, so any option left over from the first
    // message fails the second check.
    QVERIFY(m_seen == withOptions);
    show(box, ShutDownKey);
    QVERIFY(m_seen == plain);
    // The style option and registry root outlive the message.
    QCOMPARE(box.StyleOption(), 2L);
    QCOMPARE(box.RegistryRoot(), Root);
}

void tst_messageBoxObject::waitCompletedComesFromTheLastMessage() {
    MessageBoxObject box;
    box.setRegistryRoot(Root);
    // Before any message, WaitCompleted is false.
    QVERIFY(!box.WaitCompleted());
    answerWith({AnswerOK, false, true, nullptr});
    show(box, QString());
    // WaitCompleted follows the outcome of the most recent message, true or false.
    QVERIFY(box.WaitCompleted());
    answerWith({AnswerOK, false, false, nullptr});
    show(box, QString());
    QVERIFY(!box.WaitCompleted());

    answerWith({AnswerOK, false, true, nullptr});
    show(box, QString());
    // Storing Yes under the key makes the next message an answer from memory.
    storeAnswerText(ShutDownKey, REG_SZ, QStringLiteral("6"));
    show(box, ShutDownKey); // answered from memory: no wait at all
    // An answer from memory resets WaitCompleted, even though the message before it had completed
    // its wait.
    QVERIFY(!box.WaitCompleted());
}

void tst_messageBoxObject::ownerComesBackFromTheResponder() {
    // Stand-ins for windows: the object passes them on and never touches them.
    char given = 0;
    char used = 0;
    auto* givenOwner = reinterpret_cast<QWidget*>(&given);
    auto* usedOwner = reinterpret_cast<QWidget*>(&used);
    MessageBoxObject box;
    answerWith({AnswerOK, false, false, usedOwner});
    QWidget* owner = givenOwner;

    // owner is passed by reference: the request carries the window given, and afterwards the
    // variable holds the one the responder returned.
    box.ShowMessage(QStringLiteral("Hello"), 0, QString(), QString(), 0, QString(), owner);
    QCOMPARE(m_seen.owner, givenOwner);
    QCOMPARE(owner, usedOwner);
}

void tst_messageBoxObject::withoutResponderNothingIsShown() {
    MessageBoxObject box;
    box.setCheckBox(true);
    box.setTimedWait(true);
    // With no responder, the message shows nothing and returns 0.
    QVERIFY(!MessageBoxObject::hasResponder());
    QWidget* owner = nullptr;
    QCOMPARE(box.ShowMessage(QStringLiteral("Hello"), 0, QString(), QString(), 0, QString(), owner),
             0);

    answerWith({AnswerOK, false, false, nullptr});
    QVERIFY(MessageBoxObject::hasResponder());
    // The check box and timed wait were set before the unanswered message, yet this request has
    // neither. That message used up the options even with no responder.
    show(box, QString());
    QVERIFY(!m_seen.checkBox);
    QVERIFY(!m_seen.timedWait);
}

QTEST_GUILESS_MAIN(tst_messageBoxObject)
#include "tst_messageBoxObject.moc"
