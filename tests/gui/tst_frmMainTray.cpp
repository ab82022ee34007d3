#include "MainWindowFixture.h"

#include "platform/TrayPresence.h"
#include "ui/NotifyIcon.h"

#include <QCheckBox>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWindow>

class tst_frmMainTray : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void firstTip();
    void tipAfterARefresh_data();
    void tipAfterARefresh();
    void tipMadeWhenTheTrayAsks_data();
    void tipMadeWhenTheTrayAsks();
    void noIconNoTip();
    void hideAndShow_data();
    void hideAndShow();
    void captionsFollowTheWindowFromOutside_data();
    void captionsFollowTheWindowFromOutside();
    void doubleClickTogglesOnce();
    void rightClickShowsThePopup();
    void popupItemsAct();
    void titleBarCloseHidesAndAsksNothing();
    void windowComesBackWhenTheTrayGoes_data();
    void windowComesBackWhenTheTrayGoes();
    void countersAreCurrentWhenShownAgain();

private:
    QSystemTrayIcon* trayIcon() const { return m_fixture->window->findChild<QSystemTrayIcon*>(); }
    void click(QSystemTrayIcon::ActivationReason reason) { emit trayIcon()->activated(reason); }
    // What an X11 tray sends the icon just before it shows the tip.
    void askForTip() {
        QHelpEvent ask(QEvent::ToolTip, QPoint(4, 4), QPoint(4, 4));
        QCoreApplication::sendEvent(trayIcon(), &ask);
    }
    // Starts the window with the project and custom timer of the current tip row.
    void loadTipRow() {
        QFETCH(QString, project);
        QFETCH(bool, customRunning);
        QFETCH(bool, onlyActive);
        SetRegSetting(QStringLiteral("ProjectName"), project);
        SetRegBoolean(QStringLiteral("CustomOnlyActive"), onlyActive);
        SetRegBoolean(QStringLiteral("CustomPaused"), !customRunning);
        m_fixture->load();
    }
    bool hiddenToTray() const { return !m_fixture->window->isVisible(); }
    // The icon takes clicks again once its short pause after the last one has run, however
    // long a loaded machine takes to get there.
    bool trayPauseOver() const {
        return !m_fixture->window->findChild<QTimer*>(QStringLiteral("timTrayStabalise"))
                    ->isActive();
    }
    QString hideCaption() const { return m_fixture->action(QStringLiteral("mnuHide"))->text(); }
    // Both items: the File menu's and the popup's.
    QStringList hideCaptions() const {
        return {hideCaption(), m_fixture->action(QStringLiteral("mnuPopupHide"))->text()};
    }

    std::unique_ptr<MainWindowFixture> m_fixture;
};

void tst_frmMainTray::init() {
    m_fixture = std::make_unique<MainWindowFixture>();
}

void tst_frmMainTray::cleanup() {
    QVERIFY2(m_fixture->reports.isEmpty(), qPrintable(m_fixture->reports.join(u'\n')));
    m_fixture.reset();
}

void tst_frmMainTray::firstTip() {
    m_fixture->load();
    QVERIFY(trayIcon()->isVisible());
    QCOMPARE(trayIcon()->toolTip(), QStringLiteral("Active today for 0 seconds"));
    QCOMPARE(TrayIconData.hWnd, WindowKey(m_fixture->window.get()));
    // Hidden in the tray, the window has no native window yet.
    QVERIFY(!m_fixture->window->testAttribute(Qt::WA_WState_Created));
}

void tst_frmMainTray::tipAfterARefresh_data() {
    QTest::addColumn<QString>("project");
    QTest::addColumn<bool>("customRunning");
    QTest::addColumn<bool>("onlyActive");
    QTest::addColumn<QString>("tip");
    // One refresh of 65 s with an input 32.5 s in: all of it active.
    QTest::addRow("active counter") << "" << false << false << "Active today: 1 minute 5 seconds ";
    QTest::addRow("project and active counter")
        << "Audit" << false << false << "Audit - Active today: 1 minute 5 seconds ";
    QTest::addRow("custom timer, all time")
        << "" << true << false << "Running for 1 minute 5 seconds ";
    QTest::addRow("custom timer, active time")
        << "" << true << true << "Active for 1 minute 5 seconds ";
    QTest::addRow("project and custom timer")
        << "Audit" << true << false << "Audit - running for 1 minute 5 seconds ";
    QTest::addRow("a long project name is cut to the field")
        << "Quarterly accounts for the northern region" << false << false
        << "Quarterly accounts for the northern region - Active today: 1 min";
    QTest::addRow("63 characters end at their zero")
        << "Quarterly accounts: north" + QString(2, u'x') << false << false
        << "Quarterly accounts: northxx - Active today: 1 minute 5 seconds ";
    QTest::addRow("64 characters fill the field")
        << "Quarterly accounts: north" + QString(3, u'x') << false << false
        << "Quarterly accounts: northxxx - Active today: 1 minute 5 seconds ";
}

void tst_frmMainTray::tipAfterARefresh() {
    QFETCH(QString, tip);
    MainWindowFixture& f = *m_fixture;
    loadTipRow();
    f.refreshAfter(65000, true);
    QCOMPARE(trayIcon()->toolTip(), tip);
    QCOMPARE(TrayIconData.szTip.size(), TipFieldLength);
    QCOMPARE(TrayIconData.szTip.contains(QChar(u'\0')), tip.size() < TipFieldLength);
}

void tst_frmMainTray::tipMadeWhenTheTrayAsks_data() {
    tipAfterARefresh_data();
}

// Once the tray has asked for the tip before showing it, the tip is made when asked, not at
// every refresh, and reads as the refreshed one would.
void tst_frmMainTray::tipMadeWhenTheTrayAsks() {
    QFETCH(QString, tip);
    MainWindowFixture& f = *m_fixture;
    loadTipRow();
    f.action(QStringLiteral("mnuHide"))->trigger();
    askForTip();
    const QString before = trayIcon()->toolTip();
    f.refreshAfter(65000, true);
    QCOMPARE(trayIcon()->toolTip(), before);
    askForTip();
    QCOMPARE(trayIcon()->toolTip(), tip);
    QCOMPARE(TrayIconData.szTip.size(), TipFieldLength);
}

void tst_frmMainTray::noIconNoTip() {
    UseTrayIcon = false;
    m_fixture->load();
    m_fixture->refreshAfter(65000, true);
    QVERIFY(!trayIcon()->isVisible());
    QVERIFY(trayIcon()->toolTip().isEmpty());
    // The record is kept all the same, ready for the icon to be switched on.
    QCOMPARE(TipFieldText(TrayIconData.szTip), QStringLiteral("Active today: 1 minute 5 seconds "));
}

void tst_frmMainTray::hideAndShow_data() {
    QTest::addColumn<bool>("useTrayIcon");
    QTest::addColumn<bool>("trayAvailable");
    QTest::addColumn<bool>("toTray"); // hidden, rather than minimised
    QTest::addRow("icon on") << true << true << true;
    QTest::addRow("icon off minimises") << false << true << false;
    QTest::addRow("no tray on the desktop minimises") << true << false << false;
}

void tst_frmMainTray::hideAndShow() {
    QFETCH(bool, useTrayIcon);
    QFETCH(bool, trayAvailable);
    QFETCH(bool, toTray);
    UseTrayIcon = useTrayIcon;
    m_fixture->trayAvailable = trayAvailable;
    frmMain& window = m_fixture->loadShown();
    QCOMPARE(hideCaption(), QStringLiteral("&Hide"));
    m_fixture->action(QStringLiteral("mnuHide"))->trigger();
    QCOMPARE(hiddenToTray(), toTray);
    QCOMPARE(window.isMinimized(), !toTray);
    QCOMPARE(hideCaption(), QStringLiteral("&Show"));
    QCOMPARE(m_fixture->action(QStringLiteral("mnuPopupHide"))->text(), QStringLiteral("&Show"));

    m_fixture->action(QStringLiteral("mnuHide"))->trigger();
    QVERIFY(window.isVisible());
    QVERIFY(!window.isMinimized());
    QCOMPARE(hideCaption(), QStringLiteral("&Hide"));
    QCOMPARE(m_fixture->action(QStringLiteral("mnuPopupHide"))->text(), QStringLiteral("&Hide"));
}

void tst_frmMainTray::captionsFollowTheWindowFromOutside_data() {
    QTest::addColumn<bool>("minimise"); // or hide
    QTest::addColumn<QString>("item");
    QTest::addRow("minimised by the window manager, File menu") << true << "mnuHide";
    QTest::addRow("minimised by the window manager, popup") << true << "mnuPopupHide";
    QTest::addRow("hidden without HideForm, File menu") << false << "mnuHide";
    QTest::addRow("hidden without HideForm, popup") << false << "mnuPopupHide";
}

// The window manager or a taskbar minimises and restores the window through its platform
// window, other code hides and shows it without HideForm: the items still name what they will
// do, and do it.
void tst_frmMainTray::captionsFollowTheWindowFromOutside() {
    QFETCH(bool, minimise);
    QFETCH(QString, item);
    frmMain& window = m_fixture->loadShown();
    QWindow* platformWindow = window.windowHandle();
    const QStringList hide{QStringLiteral("&Hide"), QStringLiteral("&Hide")};
    const QStringList show{QStringLiteral("&Show"), QStringLiteral("&Show")};
    const auto putAway = [&] {
        if (minimise)
            platformWindow->setWindowStates(Qt::WindowMinimized);
        else
            window.hide();
    };
    putAway();
    QTRY_VERIFY(!window.isVisible() || window.isMinimized());
    QCOMPARE(hideCaptions(), show);
    m_fixture->action(item)->trigger();
    QVERIFY(window.isVisible());
    QVERIFY(!window.isMinimized());
    QCOMPARE(hideCaptions(), hide);

    // Put away and brought back from outside, it offers to hide again, and does.
    putAway();
    QTRY_COMPARE(hideCaptions(), show);
    if (minimise)
        platformWindow->setWindowStates(Qt::WindowNoState);
    else
        window.show();
    QTRY_VERIFY(window.isVisible() && !window.isMinimized());
    QCOMPARE(hideCaptions(), hide);
    m_fixture->action(item)->trigger();
    QVERIFY(hiddenToTray());
    QCOMPARE(hideCaptions(), show);
}

void tst_frmMainTray::doubleClickTogglesOnce() {
    frmMain& window = m_fixture->loadShown();
    click(QSystemTrayIcon::DoubleClick);
    QVERIFY(hiddenToTray());
    // A second double click at once is the same click arriving twice: dropped.
    click(QSystemTrayIcon::DoubleClick);
    QVERIFY(hiddenToTray());
    // Single clicks and moves do nothing.
    QTRY_VERIFY(trayPauseOver());
    click(QSystemTrayIcon::Trigger);
    click(QSystemTrayIcon::MiddleClick);
    QVERIFY(hiddenToTray());
    click(QSystemTrayIcon::DoubleClick);
    QVERIFY(window.isVisible());
    QCOMPARE(hideCaption(), QStringLiteral("&Hide"));
}

void tst_frmMainTray::rightClickShowsThePopup() {
    m_fixture->loadShown();
    QMenu* shown = nullptr;
    int popupsWhileOpen = 0;
    QTimer::singleShot(0, this, [&] {
        shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // Another right click while the menu is open opens nothing more.
        click(QSystemTrayIcon::Context);
        popupsWhileOpen = QApplication::activePopupWidget() == shown ? 1 : 2;
        if (shown)
            shown->close();
    });
    click(QSystemTrayIcon::Context);
    QVERIFY(shown);
    QCOMPARE(shown->objectName(), QStringLiteral("mnuPopup"));
    QCOMPARE(popupsWhileOpen, 1);
    QCOMPARE(shown->defaultAction(), m_fixture->action(QStringLiteral("mnuPopupHide")));
    QStringList items;
    for (const QAction* action : shown->actions())
        items << action->text() + (action->isEnabled() ? QString() : QStringLiteral(" (greyed)"));
    QCOMPARE(items, (QStringList{QStringLiteral("&New Stopwatch"), QStringLiteral("&Hide"),
                                 QStringLiteral("&Exit")}));
    // Once it closed, the next click is taken after the short pause.
    QTRY_VERIFY(trayPauseOver());
    click(QSystemTrayIcon::DoubleClick);
    QVERIFY(hiddenToTray());
}

void tst_frmMainTray::popupItemsAct() {
    m_fixture->loadShown();
    QTimer::singleShot(0, this,
                       [] { QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_H); });
    click(QSystemTrayIcon::Context);
    QVERIFY(hiddenToTray());
    QCOMPARE(m_fixture->messages.size(), 0);

    // Exit from the popup asks the exit question; No keeps the program running.
    QTRY_VERIFY(trayPauseOver());
    m_fixture->answer = [](const lmMsgErr::MessageRequest&, lmMsgErr::MessageOutcome& outcome) {
        outcome.answer = lmMsgErr::AnswerNo;
    };
    QTimer::singleShot(0, this,
                       [] { QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_E); });
    click(QSystemTrayIcon::Context);
    QCOMPARE(m_fixture->messages.size(), 1);
    QCOMPARE(m_fixture->ends, 0);
    QVERIFY(!ShuttingDown);
}

void tst_frmMainTray::titleBarCloseHidesAndAsksNothing() {
    frmMain& window = m_fixture->loadShown();
    QVERIFY(window.Form_QueryUnload(frmMain::vbFormControlMenu));
    QVERIFY(hiddenToTray());
    QCOMPARE(m_fixture->messages.size(), 0);
    QCOMPARE(m_fixture->ends, 0);
    QVERIFY(!ShuttingDown);
}

void tst_frmMainTray::windowComesBackWhenTheTrayGoes_data() {
    QTest::addColumn<bool>("watched");
    QTest::addRow("asked at every refresh") << false;
    QTest::addRow("told by the desktop") << true;
}

void tst_frmMainTray::windowComesBackWhenTheTrayGoes() {
    QFETCH(bool, watched);
    MainWindowFixture& f = *m_fixture;
    NotifyIcon::setTrayProbe([&f] { return f.trayAvailable; }, watched);
    frmMain& window = m_fixture->loadShown();
    m_fixture->action(QStringLiteral("mnuHide"))->trigger();
    QVERIFY(hiddenToTray());
    m_fixture->refreshAfter(1000, false);
    QVERIFY(hiddenToTray());
    // The tray host ends: the next refresh puts the window back within reach. Where the desktop
    // tells of it, nothing is asked until it has.
    m_fixture->trayAvailable = false;
    if (watched) {
        m_fixture->refreshAfter(1000, false);
        QVERIFY(hiddenToTray());
        emit TrayPresence::instance().changed();
    }
    m_fixture->refreshAfter(1000, false);
    QVERIFY(window.isVisible());
    QVERIFY(window.isMinimized());
    QCOMPARE(hideCaption(), QStringLiteral("&Show"));
}

void tst_frmMainTray::countersAreCurrentWhenShownAgain() {
    MainWindowFixture& f = *m_fixture;
    f.loadShown();
    f.action(QStringLiteral("mnuHide"))->trigger();
    // An idle period longer than the hour away, so that an input at its end vouches for all.
    IdlePeriod = 7200000;
    f.refreshAfter(3725000, true);
    // Hidden, the counters are worked out for the tip but not drawn.
    QCOMPARE(f.digits(QStringLiteral("uCountTotal")), QStringLiteral("00 00 00"));
    QCOMPARE(f.counter(QStringLiteral("uCountTotal"))->TimeDescription(),
             QStringLiteral("1 hour 2 minutes 5 seconds "));
    f.action(QStringLiteral("mnuHide"))->trigger();
    QCOMPARE(f.digits(QStringLiteral("uCountTotal")), QStringLiteral("01 02 05"));
    QCOMPARE(f.digits(QStringLiteral("uCountActive")), QStringLiteral("01 02 05"));
}

QTEST_MAIN(tst_frmMainTray)
#include "tst_frmMainTray.moc"
