/*
 * Checks how MsgBox hands a message to the global MessageBoxObject. init gives each test a
 * temporary registry and a fresh global object, and installs a responder that records each request
 * and answers Yes, so no dialog is shown; tests then compare the recorded request and MsgBox's
 * return value. cleanup removes the responder and deletes the global, so the next init starts from
 * nothing. The last test clears the responder to reach the system QMessageBox instead.
 */
#include "DialogDriver.h"
#include "TestSupport.h"

#include "app/SharedObjects.h"
#include "msglib/MessageBoxObject.h"
#include "settings/modRegistry.h"
#include "ui/modMessage.h"

#include <QMessageBox>

using namespace lmMsgErr;

class tst_modMessage : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void titles_data();
    void titles();
    void libraryAnswersAndHandsBackTheOwner();
    void objectIsPreparedWhenMissing();
    void optionsReachTheNextMessageOnly();
    void systemBoxWhenTheLibraryCannotShow_data();
    void systemBoxWhenTheLibraryCannotShow();

private:
    std::unique_ptr<TempRegistry> m_registry;
    QList<MessageRequest> m_requests;
};

void tst_modMessage::init() {
    m_registry = std::make_unique<TempRegistry>();
    m_requests.clear();
    InitMessageBox();
    // Requests are kept in call order, so m_requests.at(0) is always the first message of the
    // test.
    MessageBoxObject::setResponder([this](const MessageRequest& request, MessageOutcome& outcome) {
        m_requests << request;
        outcome.answer = AnswerYes;
    });
}

void tst_modMessage::cleanup() {
    MessageBoxObject::setResponder(nullptr);
    // Set to null after deletion so that nothing later uses the freed object.
    delete ::MessageBoxObject;
    ::MessageBoxObject = nullptr;
    m_registry.reset();
}

// "~NoTitle~" is replaced by the application's name, but only as an exact case-sensitive match;
// the lower-case spelling passes through unchanged.
void tst_modMessage::titles_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("shown");
    QTest::addRow("no title stands for the application") << "~NoTitle~"
                                                         << "Tickwell";
    QTest::addRow("a title of its own") << "Confirm shutdown"
                                        << "Confirm shutdown";
    QTest::addRow("only the exact word") << "~notitle~"
                                         << "~notitle~";
}

void tst_modMessage::titles() {
    QFETCH(QString, title);
    QFETCH(QString, shown);
    QWidget* owner = nullptr;
    MsgBox(QStringLiteral("Hello"), 0, title, QString(), 0, QString(), owner);
    QCOMPARE(m_requests.size(), 1);
    QCOMPARE(m_requests.first().title, shown);
}

// The responder sets a different owner, and MsgBox must write it back to the caller's variable,
// while the request itself carries the owner originally passed in.
void tst_modMessage::libraryAnswersAndHandsBackTheOwner() {
    QWidget given;
    QWidget other;
    MessageBoxObject::setResponder([&](const MessageRequest& request, MessageOutcome& outcome) {
        m_requests << request;
        outcome.answer = AnswerRetry;
        outcome.owner = &other;
    });
    QWidget* owner = &given;
    const int answer = MsgBox(QStringLiteral("Disk busy"), 5, QStringLiteral("Saving"),
                              QStringLiteral("help.html"), 12, QStringLiteral("BusyKey"), owner);
    QCOMPARE(answer, int(AnswerRetry));
    QCOMPARE(owner, &other);
    const MessageRequest& request = m_requests.first();
    QCOMPARE(request.prompt, QStringLiteral("Disk busy"));
    QCOMPARE(request.buttons, 5L);
    QCOMPARE(request.helpFile, QStringLiteral("help.html"));
    QCOMPARE(request.helpContext, 12L);
    QCOMPARE(request.rememberKey, QStringLiteral("BusyKey"));
    QCOMPARE(request.owner, &given);
}

// With the global gone, MsgBox must create one with style option 2 and registry root REG_APPROOT,
// and the request must carry that style option.
void tst_modMessage::objectIsPreparedWhenMissing() {
    delete ::MessageBoxObject;
    ::MessageBoxObject = nullptr;
    QWidget* owner = nullptr;
    QCOMPARE(
        MsgBox(QStringLiteral("Hello"), 4, QStringLiteral("t"), QString(), 0, QString(), owner),
        int(AnswerYes));
    QVERIFY(::MessageBoxObject);
    QCOMPARE(::MessageBoxObject->StyleOption(), 2L);
    QCOMPARE(::MessageBoxObject->RegistryRoot(), REG_APPROOT);
    QCOMPARE(m_requests.first().styleOption, 2L);
}

// Options set through MessageBoxOptions() are used by the next MsgBox and then cleared, so the
// second message has an empty caption.
void tst_modMessage::optionsReachTheNextMessageOnly() {
    MessageBoxOptions().setOKButtonCaption(QStringLiteral("Retry"));
    QWidget* owner = nullptr;
    MsgBox(QStringLiteral("first"), 1, QStringLiteral("t"), QString(), 0, QString(), owner);
    MsgBox(QStringLiteral("second"), 1, QStringLiteral("t"), QString(), 0, QString(), owner);
    QCOMPARE(m_requests.at(0).okButtonCaption, QStringLiteral("Retry"));
    QCOMPARE(m_requests.at(1).okButtonCaption, QString());
}

void tst_modMessage::systemBoxWhenTheLibraryCannotShow_data() {
    QTest::addColumn<long>("buttons");
    QTest::addColumn<QString>("press"); // a button's text, or "Escape"
    QTest::addColumn<int>("answer");
    QTest::addRow("OK") << 0L << "OK" << int(AnswerOK);
    QTest::addRow("OK, Cancel: Cancel") << 1L << "Cancel" << int(AnswerCancel);
    QTest::addRow("Yes, No: No") << 4L << "&No" << int(AnswerNo);
    QTest::addRow("Yes, No, Cancel: Escape") << 3L << "Escape" << int(AnswerCancel);
    QTest::addRow("Abort, Retry, Ignore: Retry") << 2L << "Retry" << int(AnswerRetry);
}

// With no responder, MsgBox falls back to a QMessageBox, which must still replace "~NoTitle~" and
// turn CRLF into a newline; the word "Escape" sends the key instead of clicking a button.
void tst_modMessage::systemBoxWhenTheLibraryCannotShow() {
    QFETCH(long, buttons);
    QFETCH(QString, press);
    QFETCH(int, answer);
    // The library shows nothing without its window.
    MessageBoxObject::setResponder(nullptr);
    QString title;
    QString text;
    whenModal([&](QDialog* dialog) {
        title = dialog->windowTitle();
        text = qobject_cast<QMessageBox*>(dialog)->text();
        if (press == QLatin1String("Escape"))
            QTest::keyClick(dialog, Qt::Key_Escape);
        else
            clickButton(dialog, press);
    });
    QWidget* owner = nullptr;
    QCOMPARE(MsgBox(QStringLiteral("Line one\r\nLine two"), buttons, QStringLiteral("~NoTitle~"),
                    QString(), 0, QString(), owner),
             answer);
    QCOMPARE(title, QStringLiteral("Tickwell"));
    QCOMPARE(text, QStringLiteral("Line one\nLine two"));
}

QTEST_MAIN(tst_modMessage)
#include "tst_modMessage.moc"
