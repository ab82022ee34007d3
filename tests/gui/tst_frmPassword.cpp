/*
 * Checks CheckPassword and the frmPassword prompt it raises, using a MainWindowFixture. whenModal
 * registers a callback that runs once the prompt is showing, and typeEntries feeds it one entry
 * per OK press. The fixture's answer callback scripts the replies to each message box, while
 * messages records every request. Together they let a test count "try again?" questions and timed
 * waits for a given run of right and wrong entries.
 */
#include "DialogDriver.h"
#include "MainWindowFixture.h"

#include "settings/frmPassword.h"

#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {

// Types each entry into the prompt and presses OK, as long as the prompt stays up.
void typeEntries(QDialog* prompt, const QStringList& entries) {
    // Stops once the prompt has closed, so entries left over after a refusal or success are never
    // typed.
    for (const QString& entry : entries) {
        if (!prompt->isVisible())
            return;
        prompt->findChild<QLineEdit*>(u"txtPassword"_s)->setText(entry);
        clickButton(prompt, u"OK"_s);
    }
}

} // namespace

class tst_frmPassword : public QObject {
    Q_OBJECT
private slots:
    void init() { m_fixture = std::make_unique<MainWindowFixture>(); }
    void cleanup();
    void noPasswordAsksNothing();
    void texts_data();
    void texts();
    void entries_data();
    void entries();
    void sevenWrongEntriesBringTheWait_data();
    void sevenWrongEntriesBringTheWait();

private:
    std::unique_ptr<MainWindowFixture> m_fixture;
};

void tst_frmPassword::cleanup() {
    QVERIFY2(m_fixture->reports.isEmpty(), qPrintable(m_fixture->reports.join(u'\n')));
    m_fixture.reset();
}

// With an empty stored password, the check succeeds at once: no prompt appears and no message is
// shown.
void tst_frmPassword::noPasswordAsksNothing() {
    QVERIFY(CheckPassword(u"Enter password"_s, u"Why"_s, QString(), nullptr));
    QVERIFY(m_fixture->messages.isEmpty());
}

void tst_frmPassword::texts_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shown");
    QTest::addRow("the prompt's own")
        << QString() << QString() << u"Password required"_s << u"Please enter the password."_s;
    QTest::addRow("the caller's") << u"Enter password"_s
                                  << u"Please enter the password for changing options"_s
                                  << u"Enter password"_s
                                  << u"Please enter the password for changing options"_s;
}

// Null title and message fall back to the prompt's own caption and text, while given ones are
// shown as passed. Cancelling the prompt makes the check return false.
void tst_frmPassword::texts() {
    QFETCH(QString, title);
    QFETCH(QString, message);
    QFETCH(QString, caption);
    QFETCH(QString, shown);
    whenModal([&](QDialog* prompt) {
        QCOMPARE(prompt->windowTitle(), caption);
        QCOMPARE(prompt->findChild<QLabel*>(u"lblMessage"_s)->text(), shown);
        QCOMPARE(prompt->findChild<QLabel*>(u"lblLabels"_s)->text(), u"&Password:"_s);
        QCOMPARE(prompt->findChild<QLineEdit*>(u"txtPassword"_s)->echoMode(), QLineEdit::Password);
        clickButton(prompt, u"Cancel"_s);
    });
    QVERIFY(!CheckPassword(title, message, u"abc"_s, nullptr));
}

// " Pa 55 " is accepted for Pa55, but "pa55" is refused, so the comparison is case-sensitive.
// Closing the question counts like No. Six Yes answers let a seventh, correct entry through with
// six questions asked.
void tst_frmPassword::entries_data() {
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QList<int>>("answers"); // to "try again?"
    QTest::addColumn<bool>("given");
    QTest::addColumn<int>("questions");
    using namespace lmMsgErr;
    QTest::addRow("right") << QStringList{u"Pa55"_s} << QList<int>{} << true << 0;
    QTest::addRow("right with spaces") << QStringList{u" Pa 55 "_s} << QList<int>{} << true << 0;
    QTest::addRow("wrong case, then No")
        << QStringList{u"pa55"_s} << QList<int>{AnswerNo} << false << 1;
    QTest::addRow("wrong, Yes, right")
        << QStringList{u"x"_s, u"Pa55"_s} << QList<int>{AnswerYes} << true << 1;
    QTest::addRow("question closed")
        << QStringList{u"x"_s, u"Pa55"_s} << QList<int>{AnswerCancel} << false << 1;
    QTest::addRow("six wrong, each Yes, then right")
        << QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"Pa55"_s}
        << QList<int>(6, AnswerYes) << true << 6;
}

void tst_frmPassword::entries() {
    QFETCH(QStringList, typed);
    QFETCH(QList<int>, answers);
    QFETCH(bool, given);
    QFETCH(int, questions);
    // Each question must be titled "Invalid password". The answers list is consumed in order, one
    // reply per question.
    m_fixture->answer = [&](const lmMsgErr::MessageRequest& request,
                            lmMsgErr::MessageOutcome& outcome) {
        QCOMPARE(request.title, u"Invalid password"_s);
        QCOMPARE(request.buttons, 36);
        outcome.answer = answers.takeFirst();
    };
    whenModal([&](QDialog* prompt) { typeEntries(prompt, typed); });
    QCOMPARE(CheckPassword(QString(), QString(), u"Pa55"_s, nullptr), given);
    QCOMPARE(m_fixture->messages.size(), questions);
    if (questions > 0)
        QCOMPARE(m_fixture->messages.front().prompt,
                 u"Sorry, that is not the correct password! Would you like to try again?"_s);
}

void tst_frmPassword::sevenWrongEntriesBringTheWait_data() {
    QTest::addColumn<bool>("waitRuns");
    QTest::addColumn<bool>("given");
    QTest::addRow("the wait runs its length, then a right entry") << true << true;
    QTest::addRow("the wait ended by its button") << false << false;
}

// After the wait six more wrong entries are offered before the next one.
void tst_frmPassword::sevenWrongEntriesBringTheWait() {
    QFETCH(bool, waitRuns);
    QFETCH(bool, given);
    QList<lmMsgErr::MessageRequest> waits;
    // Timed waits are told whether they ran their full length, and every "try again?" question
    // gets Yes.
    m_fixture->answer = [&](const lmMsgErr::MessageRequest& request,
                            lmMsgErr::MessageOutcome& outcome) {
        if (request.timedWait) {
            waits << request;
            outcome.waitCompleted = waitRuns;
            outcome.answer = lmMsgErr::AnswerOK;
            return;
        }
        outcome.answer = lmMsgErr::AnswerYes;
    };
    // Thirteen wrong entries are typed, then the right one.
    QStringList typed(13, u"wrong"_s);
    typed << u"Pa55"_s;
    whenModal([&](QDialog* prompt) { typeEntries(prompt, typed); });
    QCOMPARE(CheckPassword(QString(), QString(), u"Pa55"_s, nullptr), given);
    // A wait ended by its button stops the check, refused, after a single wait. A full wait lets
    // the later entries go on and brings a second wait.
    QCOMPARE(waits.size(), waitRuns ? 2 : 1);
    const lmMsgErr::MessageRequest& wait = waits.front();
    QCOMPARE(wait.prompt, u"You have made too many failed password attempts!"_s);
    QCOMPARE(wait.title, u"Too many invalid passwords!"_s);
    QCOMPARE(wait.buttons, 48);
    QCOMPARE(wait.helpContext, -1);
    QCOMPARE(wait.waitLength, 10);
    QCOMPARE(wait.waitLabel, u"Waiting for"_s);
    QCOMPARE(wait.okButtonCaption, u"Cancel"_s);
    // The seventh wrong entry waits instead of asking; with a full wait it is asked after.
    const qsizetype questions = m_fixture->messages.size() - waits.size();
    // Messages other than waits are "try again?" questions: 13 when the wait runs its length, and
    // 6 when it is ended early.
    QCOMPARE(questions, waitRuns ? 13 : 6);
}

QTEST_MAIN(tst_frmPassword)
#include "tst_frmPassword.moc"
