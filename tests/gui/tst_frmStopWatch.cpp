/*
 * Tests the stopwatch window through a StopwatchFixture, which owns the main window, a data file
 * and recorders for messages and error reports. Each test gets a new fixture in init, and cleanup
 * fails the test if any error report was recorded. Tests open stopwatches through the fixture,
 * find parts by object name, click or type into them, and advance time with refreshAfter. They
 * then compare captions, totals, widget sizes and the global counters OpenStopwatchCount and
 * LastStopwatchNumber. Several tests set globals such as SaveInterval, IdlePeriod or the logging
 * flags before opening a window, because the window reads them when it opens.
 */
#include "StopwatchFixture.h"

#include "ui/MsgBoxStyle.h"
#include "ui/StopwatchText.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

// Each character as a key of its own.
void type(QWidget* widget, const QString& text) {
    // Sending each character as text with Key_unknown makes the line edit's key filter judge the
    // character itself, which setText would bypass.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Converts twips to pixels at 1440 per inch of the window's logical DPI. At 96 dpi, 2865 twips
// gives 2865 * 96 / 1440 = 191 pixels.
int twips(const QWidget* window, int value) {
    return qRound(value * window->logicalDpiX() / 1440.0);
}

} // namespace

class tst_frmStopWatch : public QObject {
    Q_OBJECT
private slots:
    // A fresh fixture per test keeps windows, recorders and the data file from carrying over
    // between tests.
    void init() { m_fixture = std::make_unique<StopwatchFixture>(); }
    void cleanup();
    void controls_data();
    void controls();
    void opensPausedNarrowAndOwned();
    void bothMenuItemsOpenOne();
    void numbering_data();
    void numbering();
    void limits_data();
    void limits();
    void startedEventNamesTheFinalCaption();
    void captionAndKey_data();
    void captionAndKey();
    void typedCharacters_data();
    void typedCharacters();
    void runningLocksTheName();
    void advancedSettings();
    void autoSaveTip_data();
    void autoSaveTip();
    void countsEveryRefresh();
    void idleUserStopsOnlyTheActiveTime();
    void loadOfferedForSavedTotals_data();
    void loadOfferedForSavedTotals();

private:
    StopwatchFixture& f() { return *m_fixture; }
    std::unique_ptr<StopwatchFixture> m_fixture;
};

void tst_frmStopWatch::cleanup() {
    // Any recorded error report fails the test, and the reports are printed one per line.
    QVERIFY2(f().reports.isEmpty(), qPrintable(f().reports.join(u'\n')));
    m_fixture.reset();
}

// An empty string means no text, or no tooltip, is expected. The "&" marks the mnemonic letter and
// is compared as part of the text.
void tst_frmStopWatch::controls_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("toolTip");
    QTest::addRow("start") << "cmdCustomStart"
                           << "&Start"
                           << "";
    QTest::addRow("pause") << "cmdCustomPause"
                           << "&Pause"
                           << "";
    QTest::addRow("reset") << "cmdCustomReset"
                           << "&Reset"
                           << "";
    QTest::addRow("name") << "txtProjectName"
                          << ""
                          << "The stopwatch name can only contain letters and numbers";
    QTest::addRow("name tip") << "lblNameTip"
                              << "Pause the stopwatch to change the name"
                              << "";
    QTest::addRow("close") << "cmdClose"
                           << "&Close"
                           << "";
    QTest::addRow("advanced") << "cmdShowSettings"
                              << "S&how advanced >>>"
                              << "";
    QTest::addRow("history") << "chkSaveData"
                             << "Save stopwatch history"
                             << "";
    QTest::addRow("auto save") << "chkAutoSave"
                               << "A&uto save"
                               << "Save the total of this stopwatch automatically every 60 seconds";
    QTest::addRow("active in tip") << "chkShowActive"
                                   << "Show &active time in tip"
                                   << "Show active time in the tip that is displayed when you "
                                      "hover over the notification icon";
    QTest::addRow("icon") << "chkUseTrayIcon"
                          << "Show &notification icon"
                          << "Show an icon for this stopwatch in the notification area (system "
                             "tray)";
    QTest::addRow("save") << "cmdSave"
                          << "Sa&ve"
                          << "";
    QTest::addRow("load") << "cmdLoadLast"
                          << "&Load last saved"
                          << " Last saved time: 0 seconds Active time: 0 seconds";
}

void tst_frmStopWatch::controls() {
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QString, toolTip);
    frmStopWatch* stopwatch = f().open();
    QWidget* control = StopwatchFixture::part<QWidget>(stopwatch, name);
    QVERIFY2(control, qPrintable(name));
    QString shown;
    // Any other kind of widget leaves the shown text empty, so a row for it must expect "".
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        shown = button->text();
    else if (auto* label = qobject_cast<QLabel*>(control))
        shown = label->text();
    else if (auto* box = qobject_cast<QLineEdit*>(control))
        shown = box->text();
    QCOMPARE(shown, text);
    QCOMPARE(control->toolTip(), toolTip);
}

void tst_frmStopWatch::opensPausedNarrowAndOwned() {
    frmStopWatch* stopwatch = f().open();
    QVERIFY(stopwatch->isVisible());
    QVERIFY(!stopwatch->isModal());
    QCOMPARE(stopwatch->parentWidget(), f().window.get());
    QCOMPARE(stopwatch->windowTitle(), u"Stopwatch 1"_s);
    QCOMPARE(StopwatchFixture::part<QGroupBox>(stopwatch, u"fraProjectName"_s)->title(),
             u"Stopwatch name"_s);
    QCOMPARE(StopwatchFixture::counter(stopwatch, u"uCountCustom"_s)->Caption(), u"Total time"_s);
    QCOMPARE(StopwatchFixture::counter(stopwatch, u"uCountCustomActive"_s)->Caption(),
             u"Active time"_s);
    QVERIFY(StopwatchFixture::counter(stopwatch, u"uCountCustom"_s)->Paused());
    QVERIFY(StopwatchFixture::counter(stopwatch, u"uCountCustomActive"_s)->Paused());
    // A new stopwatch opens paused at zero, with the name box editable and the tip hidden.
    QCOMPARE(StopwatchFixture::total(stopwatch), 0.0);
    QVERIFY(StopwatchFixture::part<QPushButton>(stopwatch, u"cmdCustomStart"_s)->isEnabled());
    QVERIFY(!StopwatchFixture::part<QPushButton>(stopwatch, u"cmdCustomPause"_s)->isEnabled());
    QVERIFY(StopwatchFixture::part<QLineEdit>(stopwatch, u"txtProjectName"_s)->isEnabled());
    QVERIFY(StopwatchFixture::part<QLabel>(stopwatch, u"lblNameTip"_s)->isHidden());
    QVERIFY(StopwatchFixture::part<QCheckBox>(stopwatch, u"chkSaveData"_s)->isChecked());
    QVERIFY(!StopwatchFixture::part<QCheckBox>(stopwatch, u"chkAutoSave"_s)->isChecked());
    QVERIFY(!StopwatchFixture::part<QCheckBox>(stopwatch, u"chkShowActive"_s)->isChecked());
    QVERIFY(StopwatchFixture::part<QCheckBox>(stopwatch, u"chkUseTrayIcon"_s)->isChecked());
    QVERIFY(!StopwatchFixture::part<QPushButton>(stopwatch, u"cmdLoadLast"_s)->isEnabled());
    // Narrow: the advanced settings are out of sight and out of reach.
    QCOMPARE(stopwatch->width(), twips(stopwatch, 2865));
    QVERIFY(StopwatchFixture::part<QWidget>(stopwatch, u"fraAdvanced"_s)->isHidden());
    // Exactly one window is counted as open after a single open.
    QCOMPARE(OpenStopwatchCount, 1);
}

void tst_frmStopWatch::bothMenuItemsOpenOne() {
    // Each menu action opens its own stopwatch, and both actions stay enabled afterwards.
    QVERIFY(f().open(u"mnuStopwatch"_s));
    QVERIFY(f().open(u"mnuPopupStopwatch"_s));
    QCOMPARE(OpenStopwatchCount, 2);
    QVERIFY(f().action(u"mnuStopwatch"_s)->isEnabled());
    QVERIFY(f().action(u"mnuPopupStopwatch"_s)->isEnabled());
}

void tst_frmStopWatch::numbering_data() {
    QTest::addColumn<QString>("steps"); // o: open one, c<n>: close the n-th opened
    QTest::addColumn<QStringList>("captions");
    QTest::addRow("three in a row")
        << "o o o" << QStringList{u"Stopwatch 1"_s, u"Stopwatch 2"_s, u"Stopwatch 3"_s};
    // With two open, closing number 1 and opening again gives number 3. Numbers are reused only
    // once every stopwatch is closed, as the third row shows.
    QTest::addRow("a number closed is not given again")
        << "o o c1 o" << QStringList{u"Stopwatch 2"_s, u"Stopwatch 3"_s};
    QTest::addRow("all closed: from 1 again") << "o o c1 c2 o" << QStringList{u"Stopwatch 1"_s};
}

void tst_frmStopWatch::numbering() {
    QFETCH(QString, steps);
    QFETCH(QStringList, captions);
    // QPointer is used because a closed window may be deleted; a null pointer is skipped when the
    // captions are collected.
    QList<QPointer<frmStopWatch>> opened;
    // "c1" gives mid(1) = "1", so the index is 0, the first window opened.
    for (const QString& step : steps.split(u' ')) {
        if (step == u"o")
            opened << f().open();
        else
            opened.at(step.mid(1).toInt() - 1)->close();
    }
    QStringList open;
    for (const QPointer<frmStopWatch>& stopwatch : opened) {
        if (stopwatch && stopwatch->isVisible())
            open << stopwatch->windowTitle();
    }
    QCOMPARE(open, captions);
    QCOMPARE(OpenStopwatchCount, captions.size());
}

void tst_frmStopWatch::limits_data() {
    QTest::addColumn<int>("open");
    QTest::addColumn<int>("last");
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<QString>("title");
    // The last number is already the largest qint32, so no next number can be given.
    QTest::addRow("no more numbers")
        << 1 << std::numeric_limits<qint32>::max()
        << "You have opened a large number of stopwatches. Please restart Tickwell to reset the "
           "stopwatch counter."
        << "No more free stopwatch numbers";
    // 32767 windows are counted as open, which is refused before any number is used.
    QTest::addRow("too many open") << 32767 << 40000 << "You can't open any more stopwatches"
                                   << "Too many stopwatches open.";
}

void tst_frmStopWatch::limits() {
    QFETCH(int, open);
    QFETCH(int, last);
    QFETCH(QString, prompt);
    QFETCH(QString, title);
    OpenStopwatchCount = open;
    LastStopwatchNumber = last;
    QString owner;
    // Records the object name of the message's owner. That name is expected to be frmStopWatch
    // even though no window is returned.
    f().answer = [&](const lmMsgErr::MessageRequest& request, lmMsgErr::MessageOutcome&) {
        owner = request.owner ? request.owner->objectName() : QString();
    };
    QVERIFY(!f().open());
    QCOMPARE(f().messages.size(), 1);
    const lmMsgErr::MessageRequest& message = f().messages.first();
    QCOMPARE(message.prompt, prompt);
    QCOMPARE(message.title, title);
    QCOMPARE(message.buttons, vbOKOnly);
    QCOMPARE(message.helpContext, 0L);
    QVERIFY(message.rememberKey.isEmpty());
    QCOMPARE(owner, u"frmStopWatch"_s);
    // Nothing else changes: no window, no number, no icon.
    QCOMPARE(OpenStopwatchCount, open);
    QCOMPARE(LastStopwatchNumber, last);
    // A refused open leaves the counters, the savers and the main window's single tray icon as
    // they were.
    QVERIFY(StopwatchSavers().empty());
    QCOMPARE(f().window->findChildren<QSystemTrayIcon*>().size(), 1);
}

void tst_frmStopWatch::startedEventNamesTheFinalCaption() {
    LogDebugDatabase = LogDebug = true;
    f().open();
    f().open();
    // Each open writes one event-log row naming the caption it ended with. The shell output joins
    // columns with "|" and rows with a newline.
    QCOMPARE(sqliteShell(f().dataFile.path(),
                         u"SELECT EventDescription, EventID FROM EventLog ORDER BY rowid"_s),
             u"Stopwatch 1 started|2\nStopwatch 2 started|2"_s);
}

void tst_frmStopWatch::captionAndKey_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("key");
    // A blank or all-space name falls back to the numbered caption. The key is the trimmed name in
    // lower case with each space as %20, so "Tea Break" becomes "tea%20break".
    QTest::addRow("emptied") << ""
                             << "Stopwatch 1"
                             << "stopwatch%201";
    QTest::addRow("spaces only") << "   "
                                 << "Stopwatch 1"
                                 << "stopwatch%201";
    QTest::addRow("two words") << "Tea Break"
                               << "Tea Break"
                               << "tea%20break";
    QTest::addRow("outer spaces") << "  Audit "
                                  << "Audit"
                                  << "audit";
}

void tst_frmStopWatch::captionAndKey() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, key);
    frmStopWatch* stopwatch = f().open();
    auto* box = StopwatchFixture::part<QLineEdit>(stopwatch, u"txtProjectName"_s);
    // Setting a different text first guarantees that the second setText really changes the text,
    // even for the empty row.
    box->setText(u"something"_s);
    box->setText(name);
    QCOMPARE(stopwatch->windowTitle(), caption);
    QCOMPARE(stopwatch->StopWatchName(), key);
}

void tst_frmStopWatch::typedCharacters_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text");
    QTest::addRow("letters, digits, space") << "Tea 2"
                                            << "Tea 2";
    // The listed signs are kept. Quotes, angle brackets, "!" and letters outside the set are
    // dropped, and the caption follows the filtered text.
    QTest::addRow("every accepted sign") << "a-b.c/d:e;f@g\\h_i~j"
                                         << "a-b.c/d:e;f@g\\h_i~j";
    QTest::addRow("quotes and other signs change nothing") << "O'Brien \"x\" <y>!"
                                                           << "OBrien x y";
    QTest::addRow("letters outside the set") << "caf\u00e9"
                                             << "caf";
}

// The main window's project name and the stopwatch's name take the same keys.
void tst_frmStopWatch::typedCharacters() {
    QFETCH(QString, typed);
    QFETCH(QString, text);
    frmStopWatch* stopwatch = f().open();
    stopwatch->activateWindow();
    // Waits until the window is active before giving focus to the box and typing, so the key
    // events behave as they would for a user.
    QVERIFY(QTest::qWaitForWindowActive(stopwatch));
    auto* box = StopwatchFixture::part<QLineEdit>(stopwatch, u"txtProjectName"_s);
    box->setFocus();
    type(box, typed);
    QCOMPARE(box->text(), text);
    QCOMPARE(stopwatch->windowTitle(), text);
}

void tst_frmStopWatch::runningLocksTheName() {
    frmStopWatch* stopwatch = f().open();
    auto* box = StopwatchFixture::part<QLineEdit>(stopwatch, u"txtProjectName"_s);
    auto* tip = StopwatchFixture::part<QLabel>(stopwatch, u"lblNameTip"_s);
    const int height = stopwatch->height();
    StopwatchFixture::click(stopwatch, u"cmdCustomStart"_s);
    QVERIFY(!box->isEnabled());
    QVERIFY(tip->isVisible());
    QVERIFY(!StopwatchFixture::part<QPushButton>(stopwatch, u"cmdCustomStart"_s)->isEnabled());
    QVERIFY(StopwatchFixture::part<QPushButton>(stopwatch, u"cmdCustomPause"_s)->isEnabled());
    // Focus is checked only when the window is active, since focus can move to Close only inside
    // the active window.
    QVERIFY(StopwatchFixture::part<QPushButton>(stopwatch, u"cmdClose"_s)->hasFocus() ||
            !stopwatch->isActiveWindow());
    // The window keeps its size while the tip comes and goes.
    QCOMPARE(stopwatch->height(), height);
    StopwatchFixture::click(stopwatch, u"cmdCustomPause"_s);
    QVERIFY(box->isEnabled());
    QVERIFY(tip->isHidden());
    QVERIFY(StopwatchFixture::part<QPushButton>(stopwatch, u"cmdCustomStart"_s)->isEnabled());
}

void tst_frmStopWatch::advancedSettings() {
    frmStopWatch* stopwatch = f().open();
    auto* toggle = StopwatchFixture::part<QPushButton>(stopwatch, u"cmdShowSettings"_s);
    auto* frame = StopwatchFixture::part<QGroupBox>(stopwatch, u"fraProjectName"_s);
    auto* box = StopwatchFixture::part<QLineEdit>(stopwatch, u"txtProjectName"_s);
    auto* advanced = StopwatchFixture::part<QWidget>(stopwatch, u"fraAdvanced"_s);
    const int height = stopwatch->height();
    // Toggles three times: wide, narrow, wide. At 96 dpi, 5655 twips is 377 pixels; the frame is
    // then 20 pixels narrower (300 twips) and the box 30 pixels narrower (450 twips).
    for (const bool wide : {true, false, true}) {
        toggle->click();
        const int width = twips(stopwatch, wide ? 5655 : 2865);
        QCOMPARE(stopwatch->width(), width);
        QCOMPARE(toggle->text(), wide ? u"&Hide advanced <<<"_s : u"S&how advanced >>>"_s);
        QCOMPARE(advanced->isVisible(), wide);
        QCOMPARE(frame->width(), width - twips(stopwatch, 300));
        QCOMPARE(box->width(), width - twips(stopwatch, 450));
        QCOMPARE(stopwatch->height(), height);
        // Everything shown lies within the window.
        for (QWidget* w : stopwatch->findChildren<QWidget*>()) {
            // Only visible children that are not windows of their own are checked, so hidden parts
            // and popup windows are not held to the window's rectangle.
            if (w->isVisible() && w->isWindow() == false)
                QVERIFY2(
                    stopwatch->rect().contains(QRect(w->mapTo(stopwatch, QPoint(0, 0)), w->size())),
                    qPrintable(w->objectName()));
        }
    }
}

void tst_frmStopWatch::autoSaveTip_data() {
    QTest::addColumn<int>("interval");
    // Each interval becomes its own row, named after its number of seconds.
    for (const int interval : {0, 1, 2, 60})
        QTest::addRow("%d seconds", interval) << interval;
}

// The check box takes the save interval's offer (its texts are the unit tests').
void tst_frmStopWatch::autoSaveTip() {
    QFETCH(int, interval);
    SaveInterval = interval;
    frmStopWatch* stopwatch = f().open();
    auto* autoSave = StopwatchFixture::part<QCheckBox>(stopwatch, u"chkAutoSave"_s);
    // An interval of 0 disables the check box; any positive interval enables it.
    QCOMPARE(autoSave->isEnabled(), interval > 0);
    QCOMPARE(autoSave->toolTip(), AutoSaveTip(interval).toolTip);
    // A changed interval is taken up when the options ask every stopwatch.
    SaveInterval = 60;
    // A stopwatch that is already open picks up a new interval only through this call, which
    // updates every open one.
    ChangeStopwatchAutoSaveTips();
    QVERIFY(autoSave->isEnabled());
    QCOMPARE(autoSave->toolTip(), AutoSaveTip(60).toolTip);
}

void tst_frmStopWatch::countsEveryRefresh() {
    frmStopWatch* paused = f().open();
    frmStopWatch* running = f().open();
    StopwatchFixture::click(running, u"cmdCustomStart"_s);
    // refreshAfter advances time by the given milliseconds, and its second argument says whether
    // there was user input. The running stopwatch gains 1000 per call, while the paused one stays
    // at 0.
    f().refreshAfter(1000, true);
    f().refreshAfter(1000, true);
    QCOMPARE(StopwatchFixture::total(running), 2000.0);
    QCOMPARE(StopwatchFixture::active(running), 2000.0);
    QCOMPARE(StopwatchFixture::total(paused), 0.0);
    // Shown, its digits follow.
    QCOMPARE(StopwatchFixture::counter(running, u"uCountCustom"_s)->TimeDescription(),
             u"2 seconds "_s);
    StopwatchFixture::click(running, u"cmdCustomPause"_s);
    f().refreshAfter(1000, true);
    // While paused, a refresh adds nothing.
    QCOMPARE(StopwatchFixture::total(running), 2000.0);
    // Reset sets both to 0 and leaves the stopwatch as it was.
    StopwatchFixture::click(running, u"cmdCustomReset"_s);
    QCOMPARE(StopwatchFixture::total(running), 0.0);
    QCOMPARE(StopwatchFixture::active(running), 0.0);
    // Reset does not pause or start the stopwatch. After the pause above, Start is enabled again.
    QVERIFY(StopwatchFixture::part<QPushButton>(running, u"cmdCustomStart"_s)->isEnabled());
}

void tst_frmStopWatch::idleUserStopsOnlyTheActiveTime() {
    // The idle period is in milliseconds, the same unit as the refresh steps.
    IdlePeriod = 2000;
    frmStopWatch* stopwatch = f().open();
    StopwatchFixture::click(stopwatch, u"cmdCustomStart"_s);
    f().refreshAfter(1000, true);
    const double activeBefore = StopwatchFixture::active(stopwatch);
    // Without input the user turns idle half way through the second refresh, whose active half
    // still counts.
    f().refreshAfter(1000, false);
    f().refreshAfter(1000, false);
    f().refreshAfter(1000, false);
    // The total keeps all 3000 ms of the idle refreshes, while the active time gains only 1500 of
    // them, and only the active counter ends up paused.
    QCOMPARE(StopwatchFixture::total(stopwatch), 4000.0);
    QCOMPARE(StopwatchFixture::active(stopwatch), activeBefore + 1500.0);
    QVERIFY(StopwatchFixture::counter(stopwatch, u"uCountCustomActive"_s)->Paused());
    QVERIFY(!StopwatchFixture::counter(stopwatch, u"uCountCustom"_s)->Paused());
    // Input again: the active time runs again.
    f().refreshAfter(1000, true);
    QVERIFY(!StopwatchFixture::counter(stopwatch, u"uCountCustomActive"_s)->Paused());
    QCOMPARE(StopwatchFixture::total(stopwatch), 5000.0);
    QCOMPARE(StopwatchFixture::active(stopwatch), activeBefore + 2500.0);
}

void tst_frmStopWatch::loadOfferedForSavedTotals_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("offered");
    // Stored values are milliseconds: 300000 is five minutes, and the active value 60000 is one
    // minute. Empty, zero and non-numeric totals do not offer loading.
    QTest::addRow("five minutes") << "300000" << true;
    QTest::addRow("nothing saved") << "" << false;
    QTest::addRow("zero saved") << "0" << false;
    QTest::addRow("not a number") << "a while" << false;
}

void tst_frmStopWatch::loadOfferedForSavedTotals() {
    QFETCH(QString, stored);
    QFETCH(bool, offered);
    // The empty row writes nothing at all, so no saved entry exists for the key.
    if (!stored.isEmpty()) {
        QVERIFY(SetRegSetting(u"tea%20break"_s, stored, StopwatchValuesSection));
        QVERIFY(SetRegSetting(u"tea%20break"_s, u"60000"_s, StopwatchActiveValuesSection));
    }
    frmStopWatch* stopwatch = f().open();
    auto* load = StopwatchFixture::part<QPushButton>(stopwatch, u"cmdLoadLast"_s);
    // "Tea break" maps to the key "tea%20break", which is where the totals were saved.
    StopwatchFixture::part<QLineEdit>(stopwatch, u"txtProjectName"_s)->setText(u"Tea break"_s);
    QCOMPARE(load->isEnabled(), offered);
    if (offered)
        QCOMPARE(load->toolTip(), u" Last saved time: 5 minutes  Active time: 1 minute "_s);
    // The key for "Tea" has nothing saved, so the load button turns off again whatever the earlier
    // row offered.
    StopwatchFixture::part<QLineEdit>(stopwatch, u"txtProjectName"_s)->setText(u"Tea"_s);
    QVERIFY(!load->isEnabled());
}

// Runs the class under an application object. The moc include is needed because the Q_OBJECT class
// is declared in this .cpp file.
QTEST_MAIN(tst_frmStopWatch)
#include "tst_frmStopWatch.moc"
