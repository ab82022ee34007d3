/*
 * Drives the options dialog through OptionsFixture. Each test function gets a fresh fixture, opens
 * the dialog with open(), then clicks or types into named children. It then checks the widgets,
 * the strings the main window reads back with stored(), globals such as IdlePeriod and
 * UseTrayIcon, and the log-on desktop entry. Every test also gets one shared rule from cleanup:
 * the main window must have collected no reports. The only exception is the test that provokes one
 * on purpose.
 */
#include "OptionsFixture.h"

#include "platform/Autostart.h"
#include "settings/modOptions.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QLocale>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

const QStringList StoredNames{
    u"IdlePeriod"_s,   u"SaveInterval"_s,   u"RefreshInterval"_s, u"SlewClock"_s,   u"SlewFactor"_s,
    u"MaxSlewRatio"_s, u"FirstDayOfWeek"_s, u"UseTrayIcon"_s,     u"StartHidden"_s, u"ShowDays"_s};

// Reads the log-on desktop entry in autostartFolder(). A missing or unreadable file gives an empty
// array, which runAtLogonEntryFollowsTheBox takes to mean the entry was removed.
QByteArray autostartBytes() {
    QFile file(autostartFolder() + u"/Tickwell.desktop"_s);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class tst_frmOptions : public QObject {
    Q_OBJECT
private slots:
    // A new fixture for every test function and every data row keeps stored settings, windows and
    // recorded messages from leaking between tests.
    void init() { m_options = std::make_unique<OptionsFixture>(); }
    void cleanup();
    void windowAndPages();
    void defaultsShownWithNothingStored();
    void okWithoutChangesKeepsEverything();
    void applyFollowsChanges_data();
    void applyFollowsChanges();
    void ctrlTabWraps();
    void startHiddenFollowsTheOtherBoxes();
    void timingEntriesTakeDigitsOnly();
    void pastedTextCorrected();
    void entryCorrectedEvenWithoutLeavingIt();
    void savedValuesInForceAtOnce();
    void runAtLogonEntryFollowsTheBox();
    void systemFirstDayShownAndKept();
    void settingThatIsNotANumberIsReported();
    void cancelSavesNothing();

private:
    std::unique_ptr<OptionsFixture> m_options;
};

// Reports are checked before the fixture is reset, because the fixture owns them. The exception
// matches the test by name, so renaming settingThatIsNotANumberIsReported would make its expected
// report fail here.
void tst_frmOptions::cleanup() {
    if (QTest::currentTestFunction() != QByteArray("settingThatIsNotANumberIsReported"))
        QVERIFY2(m_options->main.reports.isEmpty(),
                 qPrintable(m_options->main.reports.join(u'\n')));
    m_options.reset();
}

// The pages must be named picOptions0 to picOptions3 in tab order, with the General page showing
// first. No push button may be default or auto-default, so Return pressed in an entry is never
// taken by a dialog button.
void tst_frmOptions::windowAndPages() {
    frmOptions& dialog = m_options->open();
    QCOMPARE(dialog.windowTitle(), u"Options"_s);
    QTabWidget* tabs = m_options->tabs();
    QCOMPARE(tabs->count(), 4);
    const QStringList captions{u"General"_s, u"Timing"_s, u"Data"_s, u"Security"_s};
    const QStringList tips{u"General options"_s, u"System timing options"_s,
                           u"Options for saving data"_s, u"Options for security passwords etc."_s};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(tabs->tabText(i), captions[i]);
        QCOMPARE(tabs->tabToolTip(i), tips[i]);
        QCOMPARE(tabs->widget(i)->objectName(), u"picOptions%1"_s.arg(i));
    }
    QCOMPARE(tabs->currentIndex(), 0);
    QCOMPARE(m_options->button(u"cmdOK"_s)->text(), u"&OK"_s);
    QCOMPARE(m_options->button(u"cmdClose"_s)->text(), u"&Cancel"_s);
    QCOMPARE(m_options->button(u"cmdApply"_s)->text(), u"&Apply"_s);
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        QVERIFY2(!button->isDefault() && !button->autoDefault(), qPrintable(button->text()));
    QCOMPARE(m_options->check(u"chkMinToTray"_s)->toolTip(),
             u"Just show tray icon when the application is minimised"_s);
    QCOMPARE(m_options->button(u"cmdChangeDataPath"_s)->toolTip(), u"Click to change data file"_s);
}

// With nothing stored, run at log-on is off, so the start-hidden box is both disabled and
// unchecked. The day list holds seven system-locale names starting at Sunday, with Monday
// selected. Apply stays off because opening the dialog is not a change.
void tst_frmOptions::defaultsShownWithNothingStored() {
    m_options->open();
    QVERIFY(m_options->check(u"chkMinToTray"_s)->isChecked());
    QVERIFY(!m_options->check(u"chkRunOnStartup"_s)->isChecked());
    QVERIFY(!m_options->check(u"chkStartMin"_s)->isEnabled());
    QVERIFY(!m_options->check(u"chkStartMin"_s)->isChecked());
    QCOMPARE(m_options->check(u"chkStartMin"_s)->text(), u"Start hidden if logging on"_s);
    QVERIFY(!m_options->check(u"chkShowDays"_s)->isChecked());
    QVERIFY(m_options->check(u"chkSlew"_s)->isChecked());
    QCOMPARE(m_options->entry(u"txtIdlePeriod"_s)->text(), u"60"_s);
    QCOMPARE(m_options->entry(u"txtSaveInterval"_s)->text(), u"60"_s);
    QCOMPARE(m_options->entry(u"txtRefreshInterval"_s)->text(), u"1"_s);
    auto* days = m_options->child<QComboBox>(u"cboFirstDayOfWeek"_s);
    QCOMPARE(days->count(), 7);
    QCOMPARE(days->itemText(0), QLocale::system().dayName(Qt::Sunday));
    QCOMPARE(days->currentText(), QLocale::system().dayName(Qt::Monday));
    QCOMPARE(m_options->entry(u"txtSlewCount"_s)->text(),
             u"No adjustments have been made to the counters"_s);
    QCOMPARE(m_options->entry(u"txtDataPath"_s)->text(), m_options->main.dataFile.path());
    QCOMPARE(m_options->entry(u"txtDataPath"_s)->toolTip(), m_options->main.dataFile.path());
    QVERIFY(!m_options->button(u"cmdApply"_s)->isEnabled());
}

// Stores a value for every setting, opens the dialog and presses OK with no edits. Every stored
// string must come back unchanged, so the conversion between shown and stored values must
// round-trip exactly.
void tst_frmOptions::okWithoutChangesKeepsEverything() {
    const QMap<QString, QString> stored{
        {u"IdlePeriod"_s, u"90000"_s},    {u"SaveInterval"_s, u"30"_s},
        {u"RefreshInterval"_s, u"250"_s}, {u"SlewClock"_s, u"0"_s},
        {u"SlewFactor"_s, u"61"_s},       {u"MaxSlewRatio"_s, u"5"_s},
        {u"FirstDayOfWeek"_s, u"1"_s},    {u"UseTrayIcon"_s, u"1"_s},
        {u"StartHidden"_s, u"1"_s},       {u"ShowDays"_s, u"1"_s}};
    for (auto it = stored.begin(); it != stored.end(); ++it)
        QVERIFY(SetRegSetting(it.key(), it.value()));
    // Writes a log-on entry carrying a command line that is not the program's own. The bytes
    // captured next are what that call produced.
    QCOMPARE(RegSetKeyValue(HKEY_CURRENT_USER, RunKeyPath, ProductName, u"/opt/tw /Startup"_s,
                            REG_SZ, true),
             ERROR_SUCCESS);
    const QByteArray entry = autostartBytes();
    m_options->open();
    m_options->click(u"cmdOK"_s);
    QVERIFY(!m_options->dialog->isVisible());
    for (auto it = stored.begin(); it != stored.end(); ++it)
        QCOMPARE(m_options->main.stored(it.key()), it.value());
    // The entry another command wrote is rewritten with the program's own, and nothing else.
    QVERIFY(autostartBytes().contains("Exec=\""));
    QVERIFY(m_options->main.messages.isEmpty());

    // A second open and OK must leave the program's own entry byte for byte the same.
    m_options->open();
    const QByteArray own = autostartBytes();
    m_options->click(u"cmdOK"_s);
    QCOMPARE(autostartBytes(), own);
    // A non-empty first capture shows the registry call really created the file, so the rewrite
    // checked above is not vacuous.
    QVERIFY(!entry.isEmpty());
}

// An empty keys column means the control is clicked rather than typed into. The password entries
// leave Apply off, because they are committed through their own Change buttons.
void tst_frmOptions::applyFollowsChanges_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("keys"); // empty: a click
    QTest::addColumn<bool>("enables");
    QTest::addRow("tray icon") << u"chkMinToTray"_s << QString() << true;
    QTest::addRow("run at log-on") << u"chkRunOnStartup"_s << QString() << true;
    QTest::addRow("days") << u"chkShowDays"_s << QString() << true;
    QTest::addRow("clock") << u"chkSlew"_s << QString() << true;
    QTest::addRow("idle period") << u"txtIdlePeriod"_s << u"45"_s << true;
    QTest::addRow("refresh interval") << u"txtRefreshInterval"_s << u"2"_s << true;
    QTest::addRow("options password") << u"txtOptionsPassword"_s << u"abc"_s << false;
    QTest::addRow("exit password") << u"txtExitPassword"_s << u"abc"_s << false;
}

// Unlike OK, Apply saves, disables itself again and leaves the dialog open.
void tst_frmOptions::applyFollowsChanges() {
    QFETCH(QString, control);
    QFETCH(QString, keys);
    QFETCH(bool, enables);
    m_options->open();
    QPushButton* apply = m_options->button(u"cmdApply"_s);
    if (keys.isEmpty())
        m_options->click(control);
    else
        m_options->type(control, keys);
    QCOMPARE(apply->isEnabled(), enables);
    if (!enables)
        return;
    QTest::mouseClick(apply, Qt::LeftButton);
    QVERIFY(!apply->isEnabled());
    QVERIFY(m_options->dialog->isVisible());
}

// Typing nothing into txtIdlePeriod only brings up its page, the Timing tab at index 1. Ctrl+Tab
// then steps 2, 3, wraps to 0 and comes back to 1. The unchanged "60" shows that the keystroke
// never reached the entry.
void tst_frmOptions::ctrlTabWraps() {
    frmOptions& dialog = m_options->open();
    QTabWidget* tabs = m_options->tabs();
    m_options->type(u"txtIdlePeriod"_s, QString(), false);
    QCOMPARE(tabs->currentIndex(), 1);
    for (const int expected : {2, 3, 0, 1}) {
        pressKey(&dialog, Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(tabs->currentIndex(), expected);
    }
    QCOMPARE(m_options->entry(u"txtIdlePeriod"_s)->text(), u"60"_s);
}

// The start-hidden box is enabled only while run at log-on is checked, and its caption follows the
// tray box. The tray click changes the UseTrayIcon global immediately.
void tst_frmOptions::startHiddenFollowsTheOtherBoxes() {
    m_options->open();
    QCheckBox* startMin = m_options->check(u"chkStartMin"_s);
    m_options->click(u"chkRunOnStartup"_s);
    QVERIFY(startMin->isEnabled());
    m_options->click(u"chkRunOnStartup"_s);
    QVERIFY(!startMin->isEnabled());
    m_options->click(u"chkMinToTray"_s);
    QCOMPARE(startMin->text(), u"Start minimized if logging on"_s);
    QVERIFY(!UseTrayIcon); // at once, before any save
    m_options->click(u"chkMinToTray"_s);
    QCOMPARE(startMin->text(), u"Start hidden if logging on"_s);
}

// Typed keys are filtered to digits and a dot, so "1a-2.5 x" leaves "12.5". Ctrl+V with "99" on
// the clipboard changes nothing. Leaving the entry then corrects 12.5 to 12.
void tst_frmOptions::timingEntriesTakeDigitsOnly() {
    m_options->open();
    m_options->type(u"txtIdlePeriod"_s, u"1a-2.5 x"_s, false);
    QCOMPARE(m_options->entry(u"txtIdlePeriod"_s)->text(), u"12.5"_s);
    QGuiApplication::clipboard()->setText(u"99"_s);
    QTest::keyClick(m_options->entry(u"txtIdlePeriod"_s), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(m_options->entry(u"txtIdlePeriod"_s)->text(), u"12.5"_s);
    m_options->entry(u"txtIdlePeriod"_s)->clearFocus();
    QCOMPARE(m_options->entry(u"txtIdlePeriod"_s)->text(), u"12"_s);
}

// QLineEdit::paste goes around the key filter, so "-30" reaches the text. The correction on focus
// loss still turns it into "30", and the edit counts as a change that enables Apply.
void tst_frmOptions::pastedTextCorrected() {
    m_options->open();
    QLineEdit* save = m_options->entry(u"txtSaveInterval"_s);
    m_options->showPageOf(save);
    save->setFocus();
    save->selectAll();
    QGuiApplication::clipboard()->setText(u"-30"_s);
    save->paste(); // as the entry's own menu pastes
    save->clearFocus();
    QCOMPARE(save->text(), u"30"_s);
    QVERIFY(m_options->button(u"cmdApply"_s)->isEnabled());
}

// Saved from the keyboard, the focus never left the entry.
void tst_frmOptions::entryCorrectedEvenWithoutLeavingIt() {
    // SaveGlobalSettings applies the same correction as leaving the entry: 0.004 is shown as 0.01
    // and stored as "10".
    m_options->open();
    m_options->type(u"txtRefreshInterval"_s, u"0.004"_s, false);
    m_options->dialog->SaveGlobalSettings();
    QCOMPARE(m_options->entry(u"txtRefreshInterval"_s)->text(), u"0.01"_s);
    QCOMPARE(m_options->main.stored(u"RefreshInterval"_s), u"10"_s);
}

// Apply puts values into force at once. Typing 90 for the idle period sets IdlePeriod to 90000,
// and 0.5 sets the timRefresh interval to 500. Turning the tray off while the main window is
// hidden shows the window and removes the icon. Turning it back on re-adds the icon and stores
// "1".
void tst_frmOptions::savedValuesInForceAtOnce() {
    m_options->open();
    auto* icon = m_options->main.window->findChild<NotifyIcon*>();
    QVERIFY(icon->IsAdded());
    m_options->type(u"txtIdlePeriod"_s, u"90"_s);
    m_options->type(u"txtRefreshInterval"_s, u"0.5"_s);
    m_options->click(u"chkMinToTray"_s);
    m_options->main.window->hide();
    m_options->click(u"cmdApply"_s);
    QCOMPARE(IdlePeriod, 90000);
    QCOMPARE(m_options->main.window->findChild<QTimer*>(u"timRefresh"_s)->interval(), 500);
    QVERIFY(m_options->main.window->isVisible());
    QVERIFY(!icon->IsAdded());
    m_options->click(u"chkMinToTray"_s);
    m_options->click(u"cmdApply"_s);
    QVERIFY(UseTrayIcon);
    QVERIFY(icon->IsAdded());
    QCOMPARE(m_options->main.stored(u"UseTrayIcon"_s), u"1"_s);
}

// Applying a checked box writes an entry whose command line ends in /Startup, and RunsAtLogon
// reports it. Applying the unchecked box removes the file completely.
void tst_frmOptions::runAtLogonEntryFollowsTheBox() {
    m_options->open();
    m_options->click(u"chkRunOnStartup"_s);
    m_options->click(u"cmdApply"_s);
    QVERIFY(autostartBytes().contains("/Startup\n"));
    QVERIFY(RunsAtLogon());
    m_options->click(u"chkRunOnStartup"_s);
    m_options->click(u"cmdApply"_s);
    QVERIFY(!RunsAtLogon());
    QVERIFY(autostartBytes().isEmpty());
}

// A stored "0" is shown as the system locale's first day of the week. OK stores "0" again rather
// than that day's position, so the setting keeps following the system.
void tst_frmOptions::systemFirstDayShownAndKept() {
    QVERIFY(SetRegSetting(u"FirstDayOfWeek"_s, u"0"_s));
    m_options->open();
    const auto systemDay = QLocale::system().firstDayOfWeek();
    QCOMPARE(m_options->child<QComboBox>(u"cboFirstDayOfWeek"_s)->currentText(),
             QLocale::system().dayName(systemDay));
    m_options->click(u"cmdOK"_s);
    QCOMPARE(m_options->main.stored(u"FirstDayOfWeek"_s), u"0"_s);
}

// A stored value that is not a number produces exactly one report, beginning "Options Form_Load",
// yet the dialog still opens. cleanup skips its report check for this test only.
void tst_frmOptions::settingThatIsNotANumberIsReported() {
    QVERIFY(SetRegSetting(u"SaveInterval"_s, u"soon"_s));
    m_options->open();
    QCOMPARE(m_options->main.reports.size(), 1);
    QVERIFY2(m_options->main.reports.front().startsWith(u"Options Form_Load"_s),
             qPrintable(m_options->main.reports.front()));
    QVERIFY(m_options->dialog->isVisible());
}

// Escape acts as Cancel: the dialog closes and none of the edits reach storage.
void tst_frmOptions::cancelSavesNothing() {
    m_options->open();
    m_options->type(u"txtSaveInterval"_s, u"5"_s);
    m_options->click(u"chkShowDays"_s);
    QTest::keyClick(m_options->dialog.get(), Qt::Key_Escape);
    QVERIFY(!m_options->dialog->isVisible());
    for (const QString& name : StoredNames)
        QCOMPARE(m_options->main.stored(name), u"<none>"_s);
}

// QTEST_MAIN supplies main() and the application object. The .moc include is needed because the
// Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(tst_frmOptions)
#include "tst_frmOptions.moc"
