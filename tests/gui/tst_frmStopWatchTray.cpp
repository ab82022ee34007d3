/*
 * Tests each stopwatch's own notification-area icon: its tooltip, the shared setting for whether
 * it is used, how double-clicks and the context menu are handled, the popup's items and what they
 * do, minimising to the tray, and how counters are drawn when a hidden window is shown again. Each
 * test gets a fresh fixture, and cleanup fails on any collected reports. Helpers emit the icon's
 * activated signal directly rather than going through the desktop. pauseOver reads
 * timTrayStabalise, the timer during which a repeated activation is dropped.
 */
#include "StopwatchFixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QWindow>

using namespace Qt::StringLiterals;

class tst_frmStopWatchTray : public QObject {
    Q_OBJECT
private slots:
    void init() { m_fixture = std::make_unique<StopwatchFixture>(); }
    void cleanup();
    void eachStopwatchHasAnIconOfItsOwn();
    void tip_data();
    void tip();
    void iconChoiceIsShared();
    void doubleClickHidesAndShows();
    void popup();
    void popupItemsAct();
    void minimised_data();
    void minimised();
    void hiddenCountersAreDrawnWhenShown();

private:
    StopwatchFixture& f() { return *m_fixture; }
    // Emits activated directly, as the desktop would on a click of the given kind.
    static void click(frmStopWatch* stopwatch, QSystemTrayIcon::ActivationReason reason) {
        emit StopwatchFixture::trayIcon(stopwatch)->activated(reason);
    }
    // True once the pause after an accepted activation has run out, so the next activation will be
    // acted on.
    static bool pauseOver(frmStopWatch* stopwatch) {
        return !stopwatch->findChild<QTimer*>(u"timTrayStabalise"_s)->isActive();
    }
    // The caption reads "&Hide" while the window shows and "S&how" while it is hidden or
    // minimised.
    static QString hideCaption(frmStopWatch* stopwatch) {
        return StopwatchFixture::part<QAction>(stopwatch, u"mnuHide"_s)->text();
    }
    // Visible tray icons owned by the main window; with two stopwatches open this is three, one
    // more than the number of stopwatches.
    QList<QSystemTrayIcon*> shownIcons() const {
        QList<QSystemTrayIcon*> shown;
        for (QSystemTrayIcon* icon : m_fixture->window->findChildren<QSystemTrayIcon*>()) {
            if (icon->isVisible())
                shown << icon;
        }
        return shown;
    }

    std::unique_ptr<StopwatchFixture> m_fixture;
};

void tst_frmStopWatchTray::cleanup() {
    QVERIFY2(f().reports.isEmpty(), qPrintable(f().reports.join(u'\n')));
    m_fixture.reset();
}

void tst_frmStopWatchTray::eachStopwatchHasAnIconOfItsOwn() {
    frmStopWatch* first = f().open();
    frmStopWatch* second = f().open();
    QCOMPARE(shownIcons().size(), 3);
    QVERIFY(StopwatchFixture::trayIcon(first) != StopwatchFixture::trayIcon(second));
    QVERIFY(StopwatchFixture::trayIcon(first)->isVisible());
    QCOMPARE(StopwatchFixture::trayIcon(first)->toolTip(), u"Stopwatch 1 paused at 0 seconds"_s);
    // Its own picture, not the main window's.
    QVERIFY(StopwatchFixture::trayIcon(first)->icon().cacheKey() !=
            QApplication::windowIcon().cacheKey());
    StopwatchFixture::click(first, u"cmdClose"_s);
    const QList<QSystemTrayIcon*> left = shownIcons();
    QCOMPARE(left.size(), 2);
    QVERIFY(left.contains(StopwatchFixture::trayIcon(second)));
}

void tst_frmStopWatchTray::tip_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("run");
    QTest::addColumn<bool>("showActive");
    QTest::addColumn<QString>("tip");
    // One refresh of 65 s, all of it active.
    QTest::addRow("running") << "" << true << false
                             << "Stopwatch 1 running for 1 minute 5 seconds ";
    // Never started, so nothing counts, and the tip reads paused at 0 seconds.
    QTest::addRow("paused") << "" << false << false << "Stopwatch 1 paused at 0 seconds";
    QTest::addRow("active time") << "Tea" << true << true
                                 << "Tea running for 1 minute 5 seconds  (active time) ";
    // The long name leaves room for only part of the time, so the expected tip stops after "1
    // minute ".
    QTest::addRow("a long name is cut to the field")
        << "Quarterly accounts for the northern region" << true << false
        << "Quarterly accounts for the northern region running for 1 minute ";
}

void tst_frmStopWatchTray::tip() {
    QFETCH(QString, name);
    QFETCH(bool, run);
    QFETCH(bool, showActive);
    QFETCH(QString, tip);
    frmStopWatch* stopwatch = f().open();
    StopwatchFixture::part<QLineEdit>(stopwatch, u"txtProjectName"_s)->setText(name);
    if (showActive)
        StopwatchFixture::part<QCheckBox>(stopwatch, u"chkShowActive"_s)->click();
    if (run)
        StopwatchFixture::click(stopwatch, u"cmdCustomStart"_s);
    f().refreshAfter(65000, true);
    QCOMPARE(StopwatchFixture::trayIcon(stopwatch)->toolTip(), tip);
}

// The choice of an icon is one for all stopwatches: the last one made is the next one's.
void tst_frmStopWatchTray::iconChoiceIsShared() {
    frmStopWatch* first = f().open();
    auto* box = StopwatchFixture::part<QCheckBox>(first, u"chkUseTrayIcon"_s);
    // Unticking hides this icon and stores "0" in the shared setting.
    box->click();
    QVERIFY(!StopwatchFixture::trayIcon(first)->isVisible());
    QCOMPARE(GetRegSetting(u"StopwatchNotificationIcon"_s), u"0"_s);
    // Without its icon, hiding minimises.
    first->HideForm(true);
    QVERIFY(first->isMinimized());
    first->HideForm(false);

    frmStopWatch* second = f().open();
    QVERIFY(!StopwatchFixture::part<QCheckBox>(second, u"chkUseTrayIcon"_s)->isChecked());
    QVERIFY(!StopwatchFixture::trayIcon(second)->isVisible());
    // Ticking first's box again shows its icon and stores "1"; a stopwatch opened afterwards
    // starts ticked.
    box->click();
    QVERIFY(StopwatchFixture::trayIcon(first)->isVisible());
    QCOMPARE(GetRegSetting(u"StopwatchNotificationIcon"_s), u"1"_s);
    QVERIFY(StopwatchFixture::part<QCheckBox>(f().open(), u"chkUseTrayIcon"_s)->isChecked());
}

void tst_frmStopWatchTray::doubleClickHidesAndShows() {
    frmStopWatch* stopwatch = f().open();
    // Shown so the final check can prove the double-click leaves the main window alone.
    f().window->show();
    click(stopwatch, QSystemTrayIcon::DoubleClick);
    QVERIFY(stopwatch->isHidden());
    QCOMPARE(hideCaption(stopwatch), u"S&how"_s);
    // The same click arriving twice is dropped.
    click(stopwatch, QSystemTrayIcon::DoubleClick);
    QVERIFY(stopwatch->isHidden());
    // Waits for the pause to end; otherwise the third double-click would be dropped like the
    // second.
    QTRY_VERIFY(pauseOver(stopwatch));
    click(stopwatch, QSystemTrayIcon::DoubleClick);
    QVERIFY(stopwatch->isVisible());
    QCOMPARE(hideCaption(stopwatch), u"&Hide"_s);
    // The main window is left as it was.
    QVERIFY(f().window->isVisible());
}

void tst_frmStopWatchTray::popup() {
    frmStopWatch* stopwatch = f().open();
    QStringList items;
    QMenu* shown = nullptr;
    const auto openPopup = [&] {
        // Queued before the click, so it runs inside the popup's event loop: it reads the items,
        // marks disabled ones, and closes the menu so the click returns.
        QTimer::singleShot(0, this, [&] {
            shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            items.clear();
            if (!shown)
                return;
            for (const QAction* action : shown->actions())
                items << action->text() +
                             (action->isEnabled() ? QString() : QStringLiteral(" (greyed)"));
            shown->close();
        });
        click(stopwatch, QSystemTrayIcon::Context);
        // Waits for the pause to end, so the second openPopup is not dropped.
        QTRY_VERIFY(pauseOver(stopwatch));
    };
    openPopup();
    QVERIFY(shown);
    QCOMPARE(shown->objectName(), u"mnuPopup"_s);
    QCOMPARE(shown->title(), u"Stopwatch"_s);
    QCOMPARE(shown->defaultAction(), StopwatchFixture::part<QAction>(stopwatch, u"mnuHide"_s));
    // Stopped and shown: Pause is greyed and the hide item offers &Hide.
    QCOMPARE(items, (QStringList{u"&Start"_s, u"&Pause (greyed)"_s, u"&Reset"_s, u"&Hide"_s,
                                 u"&Close"_s}));
    // Running, and hidden: the items say what they will do.
    StopwatchFixture::click(stopwatch, u"cmdCustomStart"_s);
    stopwatch->HideForm(true);
    openPopup();
    QCOMPARE(items, (QStringList{u"&Start (greyed)"_s, u"&Pause"_s, u"&Reset"_s, u"S&how"_s,
                                 u"&Close"_s}));
}

void tst_frmStopWatchTray::popupItemsAct() {
    frmStopWatch* stopwatch = f().open();
    const auto choose = [&](const QString& item) {
        StopwatchFixture::part<QAction>(stopwatch, item)->trigger();
    };
    choose(u"mnuStart"_s);
    // One second counted after Start; after Pause, a further second adds nothing.
    f().refreshAfter(1000, true);
    QCOMPARE(StopwatchFixture::total(stopwatch), 1000.0);
    choose(u"mnuPause"_s);
    f().refreshAfter(1000, true);
    QCOMPARE(StopwatchFixture::total(stopwatch), 1000.0);
    choose(u"mnuReset"_s);
    QCOMPARE(StopwatchFixture::total(stopwatch), 0.0);
    choose(u"mnuHide"_s);
    QVERIFY(stopwatch->isHidden());
    choose(u"mnuHide"_s);
    QVERIFY(stopwatch->isVisible());
    stopwatch->HideForm(true);
    // Close shows the window first, for its question.
    bool shownWhenAsked = false;
    f().answer = [&](const lmMsgErr::MessageRequest& request, lmMsgErr::MessageOutcome& outcome) {
        shownWhenAsked = request.owner->isVisible();
        outcome.answer = lmMsgErr::AnswerNo;
    };
    const QPointer<frmStopWatch> closing = stopwatch;
    // Starting and counting a second gives Close a total to ask about; the answer is No.
    choose(u"mnuStart"_s);
    f().refreshAfter(1000, true);
    choose(u"mnuClose"_s);
    QVERIFY(shownWhenAsked);
    QVERIFY(!closing || !closing->isVisible());
    QCOMPARE(OpenStopwatchCount, 0);
}

void tst_frmStopWatchTray::minimised_data() {
    QTest::addColumn<bool>("icon");
    QTest::addColumn<bool>("trayAvailable");
    QTest::addColumn<bool>("toTray");
    QTest::addRow("with its icon: to the notification area") << true << true << true;
    QTest::addRow("without its icon: stays minimised") << false << true << false;
    QTest::addRow("no tray on the desktop: stays minimised") << true << false << false;
}

void tst_frmStopWatchTray::minimised() {
    QFETCH(bool, icon);
    QFETCH(bool, trayAvailable);
    QFETCH(bool, toTray);
    // False makes the fixture report that the desktop has no tray.
    f().trayAvailable = trayAvailable;
    frmStopWatch* stopwatch = f().open();
    if (!icon)
        StopwatchFixture::part<QCheckBox>(stopwatch, u"chkUseTrayIcon"_s)->click();
    stopwatch->windowHandle()->setWindowStates(Qt::WindowMinimized);
    // Either outcome is waited for first; then only going to the tray must end in a hidden window.
    QTRY_VERIFY(stopwatch->isMinimized() || stopwatch->isHidden());
    if (toTray)
        QTRY_VERIFY(stopwatch->isHidden());
    else
        QTest::qWait(50);
    QCOMPARE(stopwatch->isHidden(), toTray);
    // In every case the window counts as put away, so the item offers S&how.
    QCOMPARE(hideCaption(stopwatch), u"S&how"_s);
    stopwatch->HideForm(false);
    QVERIFY(stopwatch->isVisible());
    QVERIFY(!stopwatch->isMinimized());
}

void tst_frmStopWatchTray::hiddenCountersAreDrawnWhenShown() {
    frmStopWatch* stopwatch = f().open();
    StopwatchFixture::click(stopwatch, u"cmdCustomStart"_s);
    stopwatch->HideForm(true);
    // 65 s counted while hidden.
    f().refreshAfter(65000, true);
    auto* digits = StopwatchFixture::counter(stopwatch, u"uCountCustom"_s)
                       ->findChild<QLabel*>(u"lblCounter"_s);
    // Hidden, only the words are worked out, for the tip.
    QCOMPARE(digits->text(), u"00 00 00"_s);
    QCOMPARE(StopwatchFixture::counter(stopwatch, u"uCountCustom"_s)->TimeDescription(),
             u"1 minute 5 seconds "_s);
    stopwatch->HideForm(false);
    // Showing the window draws the digits for the 65 s counted while hidden.
    QCOMPARE(digits->text(), u"00 01 05"_s);
}

QTEST_MAIN(tst_frmStopWatchTray)
#include "tst_frmStopWatchTray.moc"
