// The main window in the notification area: its icon and tip, clicks on the icon, hiding and
// showing the window.
#include "frmMain.h"

#include "NotifyIcon.h"
#include "TrayTip.h"
#include "app/AppError.h"
#include "app/AppGlobals.h"
#include "app/Settings.h"
#include "modForceFore.h"
#include "ucCounterDisplay.h"

#include <QCheckBox>
#include <QCursor>
#include <QEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>

namespace {

// Icon messages that come within this time after a click was handled are dropped, so that a
// double click cannot toggle the window twice.
constexpr int StabiliseMs = 15;

} // namespace

void frmMain::addTrayIcon() {
    TrayIconData.hWnd = winId();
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

void frmMain::MakeTip() {
    reported(QStringLiteral("Private Sub MakeTip()&"), QString(), [&](Step& step) {
        step([&] {
            MainTipParts parts;
            parts.customRunning = CustomTimerEnabled();
            parts.customOnlyActive = chkCustomOnlyActive->isChecked();
            parts.customDescription = uCountCustom->TimeDescription();
            parts.activeCaption = uCountActive->Caption();
            parts.activeDescription = uCountActive->TimeDescription();
            parts.projectName = txtProjectName->text();
            TrayIconData.szTip = TipField(MainTipText(parts));
        });
        step([&] {
            if (UseTrayIcon)
                m_TrayIcon->Modify(TrayIconData);
        });
        step([&] { KeepReachable(); });
    });
}

void frmMain::KeepReachable() {
    if (m_HiddenToTray && !isVisible() && !NotifyIcon::TrayAvailable())
        HideForm(true);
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
    return isVisible() && !isMinimized();
}

void frmMain::HideForm(bool toggle) {
    reported(QStringLiteral("HideForm&"), QString(), [&](Step& step) {
        step([&] {
            if (!toggle) {
                m_HiddenToTray = false;
                showNormal();
                ForceForegroundWindow(this);
            } else if (UseTrayIcon && NotifyIcon::TrayAvailable()) {
                m_HiddenToTray = true;
                hide();
            } else {
                // Without an icon to come back from, the window must stay reachable.
                m_HiddenToTray = false;
                showMinimized();
            }
        });
        step([&] { RenameMenus(); });
    });
}

void frmMain::RenameMenus() {
    reported(QStringLiteral("RenameMenus&"), QString(), [&](Step& step) {
        step([&] {
            mnuHide->setText(shownOnScreen() ? QStringLiteral("&Hide") : QStringLiteral("&Show"));
            mnuPopupHide->setText(mnuHide->text());
        });
    });
}

void frmMain::Form_MouseMove(int message) {
    if (m_TrayBusy)
        return;
    reported(QStringLiteral("Form_MouseMove&"), QStringLiteral("processing mouse movement"),
             [&](Step& step) {
                 step([&] {
                     if (message == WM_LBUTTONDBLCLK) {
                         m_TrayBusy = true;
                         HideForm(shownOnScreen());
                         timTrayStabalise->start(StabiliseMs);
                     } else if (message == WM_RBUTTONUP) {
                         m_TrayBusy = true;
                         if (isVisible())
                             activateWindow();
                         mnuPopup->exec(QCursor::pos());
                         if (!ShuttingDown)
                             timTrayStabalise->start(StabiliseMs);
                     }
                 });
             });
}

void frmMain::timTrayStabalise_Timer() {
    reported(QStringLiteral("timTrayStabalise_Timer&"), QStringLiteral("context menu timer"),
             [&](Step& step) {
                 step([&] {
                     timTrayStabalise->stop();
                     m_TrayBusy = false;
                 });
             });
}
