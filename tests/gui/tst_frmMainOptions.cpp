/*
 * Qt Test cases that check the password gates in front of the main window's Options and Exit items
 * and the session-end close. Each test gets a new MainWindowFixture and PromptAnswerer in init.
 * Before an item is triggered, the prompter is given the answer to type, and afterwards the
 * prompts it recorded are compared with the row. Cleanup fails the test if the fixture collected
 * any reports, and then destroys the prompter before the fixture.
 */
#include "MainWindowFixture.h"
#include "PromptAnswerer.h"

#include "settings/frmOptions.h"
#include "settings/passwords.h"

using namespace Qt::StringLiterals;

class tst_frmMainOptions : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void optionsPassword_data();
    void optionsPassword();
    void exitPassword_data();
    void exitPassword();
    void sessionEndAsksNoPassword();

private:
    std::unique_ptr<MainWindowFixture> m_fixture;
    std::unique_ptr<PromptAnswerer> m_prompter;
};

void tst_frmMainOptions::init() {
    m_fixture = std::make_unique<MainWindowFixture>();
    m_prompter = std::make_unique<PromptAnswerer>();
}

void tst_frmMainOptions::cleanup() {
    // The collected reports are joined one per line into the failure message, so a failing cleanup
    // shows every one of them.
    QVERIFY2(m_fixture->reports.isEmpty(), qPrintable(m_fixture->reports.join(u'\n')));
    m_prompter.reset();
    m_fixture.reset();
}

void tst_frmMainOptions::optionsPassword_data() {
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("typed"); // null: the prompt cancelled
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("opened");
    QTest::addRow("none set") << QString() << QString() << false << true;
    QTest::addRow("right") << u"Opt1"_s << u"Opt1"_s << true << true;
    QTest::addRow("cancelled") << u"Opt1"_s << QString() << true << false;
}

void tst_frmMainOptions::optionsPassword() {
    QFETCH(QString, password);
    QFETCH(QString, typed);
    QFETCH(bool, asked);
    QFETCH(bool, opened);
    // Stores the row's password under the options name before the window loads. The QVERIFY fails
    // the row if storing is refused.
    QVERIFY(StoreValidPassword(password, OptionsPasswordName));
    m_fixture->loadShown();
    m_prompter->queue(typed);
    bool shown = false;
    // The timer polls every 10 ms for an active modal frmOptions. When it finds one, it records
    // that the dialog appeared and rejects it so the test can go on.
    QTimer closer;
    connect(&closer, &QTimer::timeout, [&] {
        if (auto* options = qobject_cast<frmOptions*>(QApplication::activeModalWidget())) {
            shown = true;
            options->reject();
        }
    });
    closer.start(10);
    m_fixture->action(u"mnuOptions"_s)->trigger();
    // The item stays enabled whether the dialog opened or the prompt was cancelled.
    QVERIFY(m_fixture->action(u"mnuOptions"_s)->isEnabled());
    QCOMPARE(shown, opened);
    QCOMPARE(m_prompter->prompts,
             asked
                 ? QStringList{u"Enter password: Please enter the password for changing options"_s}
                 : QStringList{});
}

void tst_frmMainOptions::exitPassword_data() {
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("questioned");
    QTest::addRow("none set") << QString() << QString() << false << true;
    QTest::addRow("right") << u"Ex1"_s << u"Ex1"_s << true << true;
    QTest::addRow("cancelled") << u"Ex1"_s << QString() << true << false;
}

// A wrong or cancelled password keeps the program running, and asks nothing more.
void tst_frmMainOptions::exitPassword() {
    QFETCH(QString, password);
    QFETCH(QString, typed);
    QFETCH(bool, asked);
    QFETCH(bool, questioned);
    QVERIFY(StoreValidPassword(password, ExitPasswordName));
    m_fixture->loadShown();
    m_prompter->queue(typed);
    // Every message gets Yes, so once past the password the exit question always lets the program
    // end.
    m_fixture->answer = [](const lmMsgErr::MessageRequest&, lmMsgErr::MessageOutcome& outcome) {
        outcome.answer = lmMsgErr::AnswerYes;
    };
    m_fixture->action(u"mnuExit"_s)->trigger();
    QCOMPARE(m_prompter->prompts,
             asked ? QStringList{u"Password required: Please enter the password to exit"_s}
                   : QStringList{});
    // One exit question, one end and ShuttingDown set come together, or none of them does;
    // "cancelled" leaves all three untouched.
    QCOMPARE(m_fixture->messages.size(), questioned ? 1 : 0);
    QCOMPARE(m_fixture->ends, questioned ? 1 : 0);
    QCOMPARE(ShuttingDown, questioned);
}

void tst_frmMainOptions::sessionEndAsksNoPassword() {
    QVERIFY(StoreValidPassword(u"Ex1"_s, ExitPasswordName));
    frmMain& window = m_fixture->loadShown();
    // Even with an exit password stored, this close reason returns false without prompting or
    // showing any message.
    QVERIFY(!window.Form_QueryUnload(frmMain::vbAppWindows));
    QVERIFY(m_prompter->prompts.isEmpty());
    QVERIFY(m_fixture->messages.isEmpty());
}

QTEST_MAIN(tst_frmMainOptions)
#include "tst_frmMainOptions.moc"
