// The main window in the notification area: its icon and tip, clicks on the icon, hiding and
// showing the window.
#include "frmMain.h"

#include "NotifyIcon.h"
#include "TrayTip.h"
#include "TrayWindow.h"
#include "app/AppError.h"
#include "app/AppGlobals.h"
#include "app/Settings.h"
#include "platform/Clock.h"
#include "ucCounterDisplay.h"

#include <QEvent>
#include <QToolTip>

void frmMain::addTrayIcon() {
    TrayIconData.hWnd = WindowKey(this);
    TrayIconData.szTip = TipField(FirstTipText(uCountActive->TimeDescription()));
    if (UseTrayIcon)
        m_TrayIcon->Add(TrayIconData);
}

void frmMain::ShowTrayIcon(bool on) {
    if (on) {
        m_TrayIcon->Add(TrayIconData);
        return;
    }
    HideForm(false);
    NotifyIcon::Delete(TrayIconData);
}

// A tray that asks for the tip before showing it gets it then, and while it is on screen: made
// every second for nobody, the tip is most of what the program does while hidden.
bool frmMain::tipToBeMade() const {
    return m_tipWanted || !m_TrayIcon->TipAsked() || QToolTip::isVisible();
}

void frmMain::tipWanted() {
    m_tipWanted = true;
    MakeTip();
    m_tipWanted = false;
}

void frmMain::MakeTip() {
    reported(QStringLiteral("Private Sub MakeTip()&"), QString(), [&](Step& step) {
        if (!tipToBeMade()) {
            step([&] { m_Tray->KeepReachable(); });
            return;
        }
        step([&] {
            MainTipParts parts;
            parts.customRunning = CustomTimerEnabled();
            parts.customOnlyActive = CustomOnlyActive();
            parts.customDescription = uCountCustom->TimeDescription();
            parts.activeCaption = uCountActive->Caption();
            parts.activeDescription = uCountActive->TimeDescription();
            parts.projectName = m_ProjectName;
            parts.activeTimeDetected = !currentClock().IdleSourceName().isEmpty();
            TrayIconData.szTip = TipField(MainTipText(parts));
        });
        step([&] {
            if (UseTrayIcon)
                m_TrayIcon->Modify(TrayIconData);
        });
        step([&] { m_Tray->KeepReachable(); });
    });
}

// Counters are not drawn while the window is hidden or minimised; they are brought up to date
// as soon as it shows again, rather than at the next refresh. The window manager, a taskbar or
// the desktop can hide, minimise or restore the window without HideForm: the Hide/Show items
// must still name what they will do.
void frmMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    RefreshCounters();
    RenameMenus();
}

void frmMain::hideEvent(QHideEvent* event) {
    QMainWindow::hideEvent(event);
    RenameMenus();
}

void frmMain::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    if (shownOnScreen())
        RefreshCounters();
    RenameMenus();
}

bool frmMain::shownOnScreen() const {
    return ShownOnScreen(this);
}

void frmMain::HideForm(bool toggle) {
    m_Tray->HideForm(toggle);
}

void frmMain::RenameMenus() {
    reported(QStringLiteral("RenameMenus&"), QString(), [&](Step& step) {
        step([&] {
            mnuHide->setText(shownOnScreen() ? QStringLiteral("&Hide") : QStringLiteral("&Show"));
            mnuPopupHide->setText(mnuHide->text());
        });
    });
}
