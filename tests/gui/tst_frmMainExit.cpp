/*
 * Qt Test suite for the ways the main window ends the program: the Exit menu item, the popup Exit
 * item, and a close from the title bar with and without the tray icon. MainWindowFixture stands in
 * for the message library: f.answer fills each question's outcome, f.messages records the
 * questions and f.ends counts program ends. Tests check when the closing question is asked, what
 * it holds, and that a ticked "Always close without asking" is kept only with a close answer. A
 * last test checks that a session end closes without asking.
 */
#include "MainWindowFixture.h"

#include "platform/Registry.h"

#include <QCloseEvent>
#include <QSystemTrayIcon>
#include <QtTest/qtestspontaneevent.h>

namespace {

enum class Way { Menu, Popup, TitleBar };

const QString ShutDownKey = QStringLiteral("TickwellShutDown");

// What the message library keeps for a question whose "Always close without asking" was ticked.
QString rememberedShutDownAnswer() {
    // Reads the kept answer for ShutDownKey from the current user's registry under the application
    // root; the row that leaves the program running expects an empty result from it.
    return Reg_QueryValue(HKEY_CURRENT_USER, REG_APPROOT + QStringLiteral("\\MessageAnswers"),
                          ShutDownKey, true)
        .toString();
}

} // namespace

// Lets Way serve as a QTest data column.
Q_DECLARE_METATYPE(Way)

class tst_frmMainExit : public QObject {
    Q_OBJECT
private slots:
    void init() { m_fixture = std::make_unique<MainWindowFixture>(); }
    void cleanup();
    void exitFlow_data();
    void exitFlow();
    void exitQuestionAsksAsDesigned();
    void tickedAnswerClosesWithoutAsking_data();
    void tickedAnswerClosesWithoutAsking();
    void sessionEndClosesWithoutAsking();

private:
    void exitBy(Way way);

    std::unique_ptr<MainWindowFixture> m_fixture;
};

void tst_frmMainExit::cleanup() {
    QVERIFY2(m_fixture->reports.isEmpty(), qPrintable(m_fixture->reports.join(u'\n')));
    m_fixture.reset();
}

void tst_frmMainExit::exitBy(Way way) {
    switch (way) {
    case Way::Menu:
        m_fixture->action(QStringLiteral("mnuExit"))->trigger();
        break;
    case Way::Popup:
        m_fixture->action(QStringLiteral("mnuPopupExit"))->trigger();
        break;
    case Way::TitleBar: {
        // As the desktop asks: a close event from outside the program (sendEvent would make
        // it the program's own).
        QCloseEvent close;
        QSpontaneKeyEvent::setSpontaneous(&close);
        // notify delivers the event straight to the window, with no queue in between.
        qApp->notify(m_fixture->window.get(), &close);
        break;
    }
    }
}

void tst_frmMainExit::exitFlow_data() {
    QTest::addColumn<Way>("way");
    QTest::addColumn<bool>("useTrayIcon");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("ended");
    using namespace lmMsgErr;
    QTest::addRow("Exit, yes") << Way::Menu << true << int(AnswerYes) << true << true;
    QTest::addRow("Exit, no") << Way::Menu << true << int(AnswerNo) << true << false;
    QTest::addRow("Exit, question closed")
        << Way::Menu << true << int(AnswerCancel) << true << false;
    QTest::addRow("popup Exit, yes") << Way::Popup << true << int(AnswerYes) << true << true;
    QTest::addRow("popup Exit, no") << Way::Popup << true << int(AnswerNo) << true << false;
    // With the icon on, a title-bar close only hides the window, with no question and no end.
    QTest::addRow("title bar, icon on")
        << Way::TitleBar << true << int(AnswerYes) << false << false;
    QTest::addRow("title bar, icon off, yes")
        << Way::TitleBar << false << int(AnswerYes) << true << true;
    QTest::addRow("title bar, icon off, no")
        << Way::TitleBar << false << int(AnswerNo) << true << false;
}

void tst_frmMainExit::exitFlow() {
    QFETCH(Way, way);
    QFETCH(bool, useTrayIcon);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(bool, ended);
    MainWindowFixture& f = *m_fixture;
    UseTrayIcon = useTrayIcon;
    // Every question gets the row's answer; AnswerCancel stands for the question being closed.
    f.answer = [answer](const lmMsgErr::MessageRequest&, lmMsgErr::MessageOutcome& outcome) {
        outcome.answer = answer;
    };
    frmMain& window = f.loadShown();
    auto* tray = window.findChild<QSystemTrayIcon*>();
    exitBy(way);
    // Each way asks at most once; ended means exactly one program end and ShuttingDown set.
    QCOMPARE(f.messages.size(), asked ? 1 : 0);
    QCOMPARE(f.ends, ended ? 1 : 0);
    QCOMPARE(ShuttingDown, ended);
    // The window stays visible unless the program ended or a title-bar close hid it to the tray.
    QCOMPARE(window.isVisible(), !ended && !(way == Way::TitleBar && useTrayIcon));
    // The icon goes with the program, and only then.
    QCOMPARE(tray->isVisible(), useTrayIcon && !ended);
}

void tst_frmMainExit::exitQuestionAsksAsDesigned() {
    MainWindowFixture& f = *m_fixture;
    frmMain& window = f.loadShown();
    f.action(QStringLiteral("mnuExit"))->trigger();
    QCOMPARE(f.messages.size(), 1);
    const lmMsgErr::MessageRequest& question = f.messages.first();
    QCOMPARE(
        question.prompt,
        QStringLiteral("Closing will stop all your counters. Are you sure you want to close?"));
    QCOMPARE(question.buttons, 292L);
    QCOMPARE(question.title, QStringLiteral("Tickwell closing"));
    QCOMPARE(question.helpContext, -1L);
    QCOMPARE(question.rememberKey, ShutDownKey);
    QCOMPARE(question.owner, &window);
    QVERIFY(question.customButtons);
    QCOMPARE(question.customButtonTexts.value(lmMsgErr::AnswerYes),
             QStringLiteral("Close Tickwell. Your active time will not be recorded!"));
    QCOMPARE(question.customButtonTexts.value(lmMsgErr::AnswerNo),
             QStringLiteral("Leave Tickwell running and keep recording active time."));
    QVERIFY(question.checkBox);
    QCOMPARE(question.checkBoxCaption, QStringLiteral("Always close without asking"));
    // A ticked box is tied to the Yes answer only.
    QCOMPARE(question.checkBoxAnswer, int(lmMsgErr::AnswerYes));
}

void tst_frmMainExit::tickedAnswerClosesWithoutAsking_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("remembered"); // empty: nothing is kept, the next Exit asks
    QTest::addRow("Close Tickwell") << int(lmMsgErr::AnswerYes) << QStringLiteral("6");
    QTest::addRow("Leave Tickwell running") << int(lmMsgErr::AnswerNo) << QString();
}

// "Always close without asking" speaks for closing only: ticked and then left running, the
// program must not stop recording at the next Exit without asking.
void tst_frmMainExit::tickedAnswerClosesWithoutAsking() {
    QFETCH(int, answer);
    QFETCH(QString, remembered);
    MainWindowFixture& f = *m_fixture;
    f.answer = [answer](const lmMsgErr::MessageRequest&, lmMsgErr::MessageOutcome& outcome) {
        outcome.answer = answer;
        // The box is ticked in both rows; only the answer differs.
        outcome.checkBoxTicked = true;
    };
    f.loadShown();
    f.action(QStringLiteral("mnuExit"))->trigger();
    const bool closed = answer == lmMsgErr::AnswerYes;
    QCOMPARE(f.ends, closed ? 1 : 0);
    QCOMPARE(rememberedShutDownAnswer(), remembered);

    // The next run closes without the question only when closing was remembered.
    f.restart();
    // Loading again after restart stands for the program's next run, which reads the kept answer
    // back.
    f.loadShown();
    f.action(QStringLiteral("mnuExit"))->trigger();
    // With closing kept, no question appears and the program ends; otherwise the question comes
    // again and, answered No, the program keeps running.
    QCOMPARE(f.messages.size(), closed ? 0 : 1);
    QCOMPARE(f.ends, closed ? 1 : 0);
}

void tst_frmMainExit::sessionEndClosesWithoutAsking() {
    MainWindowFixture& f = *m_fixture;
    frmMain& window = f.loadShown();
    // Called directly, as at a session end: no question may appear, and the window and its tray
    // icon must go away.
    FinishUp(true);
    QCOMPARE(f.messages.size(), 0);
    QVERIFY(!window.isVisible());
    // The window's own close does not end the program a second time.
    QCOMPARE(f.ends, 1);
    QVERIFY(!window.findChild<QSystemTrayIcon*>()->isVisible());
}

QTEST_MAIN(tst_frmMainExit)
#include "tst_frmMainExit.moc"
