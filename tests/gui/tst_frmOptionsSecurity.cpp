/*
 * Exercises the Security page's two password rows in the options dialog. Each row is an entry plus
 * a Change button, which commits a new password only after a confirmation prompt. PromptAnswerer
 * answers those prompts from a queue that confirmWith fills, and a null string cancels a prompt.
 * The queue must be filled before the click or key that raises the prompt, one answer per prompt,
 * in the order the prompts appear. Passwords are seeded with StoreValidPassword and checked with
 * GetValidPassword, while the fixture records every message the dialog shows.
 */
#include "OptionsFixture.h"
#include "PromptAnswerer.h"

#include "settings/passwords.h"

#include <QClipboard>

#include <QLabel>

using namespace Qt::StringLiterals;

namespace {

// Object names of the two entries and their Change buttons, shared by the data-driven rows below.
const QString OptionsEntry = u"txtOptionsPassword"_s;
const QString ExitEntry = u"txtExitPassword"_s;
const QString OptionsChange = u"cmdConfirmOptionsPassword"_s;
const QString ExitChange = u"cmdConfirmExitPassword"_s;

} // namespace

class tst_frmOptionsSecurity : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void rowsAsDesigned();
    void changeButtonsDisabledAtOpen_data();
    void changeButtonsDisabledAtOpen();
    void changeFlow_data();
    void changeFlow();
    void clearingAsksNothing();
    void typingBackToTheStoredOneDisables();
    void keyFilter_data();
    void keyFilter();
    void enterRunsAnEnabledChange();
    void pendingChangesAtApplyExitFirst();
    void pendingChangeAtOkBeforeClosing();
    void storeFailedKeepsTheOldPassword();

private:
    void confirmWith(const QString& typed);

    std::unique_ptr<OptionsFixture> m_options;
    std::unique_ptr<PromptAnswerer> m_prompter;
};

// The prompter is created after the fixture, and cleanup destroys it first, in reverse order.
void tst_frmOptionsSecurity::init() {
    m_options = std::make_unique<OptionsFixture>();
    m_prompter = std::make_unique<PromptAnswerer>();
}

// Any report collected during a test fails it here, before the objects are destroyed.
void tst_frmOptionsSecurity::cleanup() {
    QVERIFY2(m_options->main.reports.isEmpty(), qPrintable(m_options->main.reports.join(u'\n')));
    m_prompter.reset();
    m_options.reset();
}

void tst_frmOptionsSecurity::confirmWith(const QString& typed) {
    m_prompter->queue(typed);
}

void tst_frmOptionsSecurity::rowsAsDesigned() {
    m_options->open();
    QCOMPARE(m_options->child<QLabel>(u"lblOptionsPassword"_s)->text(), u"Options password"_s);
    QCOMPARE(m_options->child<QLabel>(u"lblExitPassword"_s)->text(), u"Exit password"_s);
    QCOMPARE(m_options->entry(OptionsEntry)->toolTip(), u"Password required to change options"_s);
    QCOMPARE(m_options->entry(ExitEntry)->toolTip(), u"Password required to exit the program"_s);
    QCOMPARE(m_options->entry(ExitEntry)->echoMode(), QLineEdit::Password);
    QCOMPARE(m_options->button(OptionsChange)->text(), u"Change"_s);
    QVERIFY(m_options->child<QLabel>(u"lblwarning"_s)->text().startsWith(u"WARNING: "_s));
}

void tst_frmOptionsSecurity::changeButtonsDisabledAtOpen_data() {
    QTest::addColumn<QString>("options");
    QTest::addColumn<QString>("exit");
    QTest::addRow("none set") << QString() << QString();
    QTest::addRow("both set") << u"opt1"_s << u"ex1"_s;
}

// Whether both passwords are stored or both are empty, each entry opens showing the stored text.
// Both Change buttons stay off until that text is edited.
void tst_frmOptionsSecurity::changeButtonsDisabledAtOpen() {
    QFETCH(QString, options);
    QFETCH(QString, exit);
    QVERIFY(StoreValidPassword(options, OptionsPasswordName));
    QVERIFY(StoreValidPassword(exit, ExitPasswordName));
    m_options->open();
    QCOMPARE(m_options->entry(OptionsEntry)->text(), options);
    QCOMPARE(m_options->entry(ExitEntry)->text(), exit);
    QVERIFY(!m_options->button(OptionsChange)->isEnabled());
    QVERIFY(!m_options->button(ExitChange)->isEnabled());
}

void tst_frmOptionsSecurity::changeFlow_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("confirmation"); // typed in the prompt; null cancels it
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("message");
    QTest::addRow("options set") << OptionsEntry << OptionsChange << OptionsPasswordName
                                 << u"New1"_s << u"New1"_s
                                 << u"Password changed: New options password set"_s;
    QTest::addRow("exit set") << ExitEntry << ExitChange << ExitPasswordName << u"New1"_s
                              << u"New1"_s << u"Password changed: New exit password set"_s;
    QTest::addRow("options prompt cancelled")
        << OptionsEntry << OptionsChange << OptionsPasswordName << QString() << u"Old1"_s
        << u"Password not changed: Options password not changed"_s;
    QTest::addRow("exit prompt cancelled")
        << ExitEntry << ExitChange << ExitPasswordName << QString() << u"Old1"_s
        << u"Password not changed: Exit password not changed"_s;
}

// Old1 is stored and New1 typed, which enables Change. Exactly one confirmation prompt must
// follow. A confirmed prompt stores New1, while a cancelled one keeps Old1 and puts Old1 back into
// the entry. Either way, Change and Apply both end up disabled.
void tst_frmOptionsSecurity::changeFlow() {
    QFETCH(QString, entry);
    QFETCH(QString, change);
    QFETCH(QString, name);
    QFETCH(QString, confirmation);
    QFETCH(QString, stored);
    QFETCH(QString, message);
    QVERIFY(StoreValidPassword(u"Old1"_s, name));
    m_options->open();
    m_options->type(entry, u"New1"_s);
    QVERIFY(m_options->button(change)->isEnabled());
    confirmWith(confirmation);
    m_options->click(change);
    QCOMPARE(m_prompter->prompts.size(), 1);
    QVERIFY2(m_prompter->prompts.front().startsWith(u"Confirm password: Please confirm the new "_s),
             qPrintable(m_prompter->prompts.front()));
    const lmMsgErr::MessageRequest& said = m_options->main.messages.last();
    QCOMPARE(said.title + u": "_s + said.prompt, message);
    QCOMPARE(said.buttons, 0);
    QCOMPARE(GetValidPassword(name), stored);
    QCOMPARE(m_options->entry(entry)->text(), stored);
    QVERIFY(!m_options->button(change)->isEnabled());
    QVERIFY(!m_options->button(u"cmdApply"_s)->isEnabled());
}

// An emptied entry is cleared on Change without a confirmation prompt. Only the single "Password
// cleared" message is shown, and the stored password becomes empty.
void tst_frmOptionsSecurity::clearingAsksNothing() {
    QVERIFY(StoreValidPassword(u"Old1"_s, ExitPasswordName));
    m_options->open();
    m_options->entry(ExitEntry)->clear();
    m_options->click(ExitChange);
    QCOMPARE(m_options->main.messages.size(), 1);
    QCOMPARE(m_options->main.messages.front().title, u"Password cleared"_s);
    QCOMPARE(m_options->main.messages.front().prompt,
             u"The exit password has been cleared. No password is required to exit the program"_s);
    QCOMPARE(GetValidPassword(ExitPasswordName), QString());
}

// Change is enabled only while the text differs from the stored password. Typing "d" after abc
// enables it, and Backspace back to abc disables it again.
void tst_frmOptionsSecurity::typingBackToTheStoredOneDisables() {
    QVERIFY(StoreValidPassword(u"abc"_s, OptionsPasswordName));
    m_options->open();
    QLineEdit* entry = m_options->entry(OptionsEntry);
    m_options->showPageOf(entry);
    entry->setFocus();
    entry->end(false);
    QTest::keyClick(entry, Qt::Key_D);
    QVERIFY(m_options->button(OptionsChange)->isEnabled());
    QTest::keyClick(entry, Qt::Key_Backspace);
    QCOMPARE(entry->text(), u"abc"_s);
    QVERIFY(!m_options->button(OptionsChange)->isEnabled());
}

// Letters and digits are accepted, while space and hyphen are rejected. Ctrl+V is blocked even
// though the clipboard holds "x y". Return with the text still equal to the stored password does
// nothing and shows no message.
void tst_frmOptionsSecurity::keyFilter_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("after");
    QTest::addRow("letter") << int(Qt::Key_Q) << 0 << u"q"_s << u"abq"_s;
    QTest::addRow("digit") << int(Qt::Key_7) << 0 << u"7"_s << u"ab7"_s;
    QTest::addRow("space") << int(Qt::Key_Space) << 0 << u" "_s << u"ab"_s;
    QTest::addRow("hyphen") << int(Qt::Key_Minus) << 0 << u"-"_s << u"ab"_s;
    QTest::addRow("Ctrl+V") << int(Qt::Key_V) << int(Qt::ControlModifier) << QString() << u"ab"_s;
    QTest::addRow("Enter, nothing to change") << int(Qt::Key_Return) << 0 << u"\r"_s << u"ab"_s;
}

void tst_frmOptionsSecurity::keyFilter() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    QFETCH(QString, after);
    QVERIFY(StoreValidPassword(u"ab"_s, OptionsPasswordName));
    QGuiApplication::clipboard()->setText(u"x y"_s);
    m_options->open();
    QLineEdit* entry = m_options->entry(OptionsEntry);
    m_options->showPageOf(entry);
    entry->setFocus();
    entry->end(false);
    // Sending a raw event lets each row supply the event text itself, including none for Ctrl+V
    // and "\r" for Return.
    QKeyEvent press(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), text);
    QApplication::sendEvent(entry, &press);
    QCOMPARE(entry->text(), after);
    QVERIFY(m_options->main.messages.isEmpty());
    // The context menu is turned off, so pasting is not possible from the menu either.
    QCOMPARE(entry->contextMenuPolicy(), Qt::NoContextMenu);
}

// Return in the entry runs the Change button while it is enabled. Here that means one prompt, then
// the typed password is stored.
void tst_frmOptionsSecurity::enterRunsAnEnabledChange() {
    m_options->open();
    m_options->type(OptionsEntry, u"Abc9"_s, false);
    confirmWith(u"Abc9"_s);
    QTest::keyClick(m_options->entry(OptionsEntry), Qt::Key_Return);
    QCOMPARE(m_prompter->prompts.size(), 1);
    QCOMPARE(GetValidPassword(OptionsPasswordName), u"Abc9"_s);
}

// With both rows pending, Apply asks about the exit password first and the options password
// second. Both prompts are cancelled, so their messages follow the same order and no password is
// stored. The other settings are still saved, and the dialog stays open.
void tst_frmOptionsSecurity::pendingChangesAtApplyExitFirst() {
    m_options->open();
    m_options->type(OptionsEntry, u"Opt1"_s);
    m_options->type(ExitEntry, u"Ex1"_s);
    m_options->type(u"txtSaveInterval"_s, u"30"_s);
    confirmWith(QString());
    confirmWith(QString());
    m_options->click(u"cmdApply"_s);
    QCOMPARE(m_prompter->prompts,
             (QStringList{u"Confirm password: Please confirm the new exit password here"_s,
                          u"Confirm password: Please confirm the new options password"_s}));
    QCOMPARE(m_options->main.stored(u"SaveInterval"_s), u"30"_s);
    QCOMPARE(m_options->main.messages.size(), 2);
    QCOMPARE(m_options->main.messages[0].prompt, u"Exit password not changed"_s);
    QCOMPARE(m_options->main.messages[1].prompt, u"Options password not changed"_s);
    QCOMPARE(GetValidPassword(OptionsPasswordName), QString());
    QVERIFY(m_options->dialog->isVisible());
}

void tst_frmOptionsSecurity::pendingChangeAtOkBeforeClosing() {
    m_options->open();
    m_options->type(OptionsEntry, u"Opt1"_s);
    bool openWhileAsked = false;
    // The zero-delay timer runs from an event loop spun during the OK click. It records whether
    // the dialog was still showing while the confirmation was asked, which proves OK closes only
    // after the pending change is handled.
    QTimer::singleShot(0, [&] { openWhileAsked = m_options->dialog->isVisible(); });
    confirmWith(u"Opt1"_s);
    m_options->click(u"cmdOK"_s);
    QVERIFY(openWhileAsked);
    QVERIFY(!m_options->dialog->isVisible());
    QCOMPARE(GetValidPassword(OptionsPasswordName), u"Opt1"_s);
}

void tst_frmOptionsSecurity::storeFailedKeepsTheOldPassword() {
    QVERIFY(StoreValidPassword(u"Old1"_s, OptionsPasswordName));
    m_options->open();
    m_options->type(OptionsEntry, u"New1"_s);
    {
        // The registry directory is unwritable only inside this block. inForce confirms the
        // restriction actually took hold before the test relies on a failed store.
        const UnwritableRegistry unwritable(m_options->main.registry.dir());
        QVERIFY(unwritable.inForce());
        confirmWith(u"New1"_s);
        m_options->click(OptionsChange);
    }
    const lmMsgErr::MessageRequest& said = m_options->main.messages.last();
    QCOMPARE(said.title, u"Password not changed"_s);
    QCOMPARE(said.prompt, u"There was a problem saving the options password. The password was "
                          u"not changed!"_s);
    // The failed store is reported with its own message, and the old password survives.
    QCOMPARE(GetValidPassword(OptionsPasswordName), u"Old1"_s);
}

QTEST_MAIN(tst_frmOptionsSecurity)
#include "tst_frmOptionsSecurity.moc"
