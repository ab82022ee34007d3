// A stopwatch in the notification area: its icon and tip, its popup, hiding and showing it.
#include "frmStopWatch.h"

#include "NotifyIcon.h"
#include "StopwatchText.h"
#include "TrayWindow.h"
#include "WidgetNames.h"
#include "app/AppError.h"
#include "settings/modRegistry.h"
#include "ucCounterDisplay.h"

#include <QCheckBox>
#include <QEvent>
#include <QMenu>
#include <QTimer>

// Start, Pause and Reset run the same handlers as the buttons. Hide is the menu's default action,
// which Qt shows in bold.
void frmStopWatch::createMenu() {
    mnuPopup = new QMenu(QStringLiteral("Stopwatch"), this);
    mnuPopup->setObjectName(QStringLiteral("mnuPopup"));
    mnuStart = item(mnuPopup, QStringLiteral("mnuStart"), QStringLiteral("&Start"));
    mnuPause = item(mnuPopup, QStringLiteral("mnuPause"), QStringLiteral("&Pause"));
    mnuReset = item(mnuPopup, QStringLiteral("mnuReset"), QStringLiteral("&Reset"));
    mnuHide = item(mnuPopup, QStringLiteral("mnuHide"), QStringLiteral("&Hide"));
    mnuClose = item(mnuPopup, QStringLiteral("mnuClose"), QStringLiteral("&Close"));
    mnuPopup->setDefaultAction(mnuHide);

    connect(mnuStart, &QAction::triggered, this, &frmStopWatch::cmdCustomStart_Click);
    connect(mnuPause, &QAction::triggered, this, &frmStopWatch::cmdCustomPause_Click);
    connect(mnuReset, &QAction::triggered, this, &frmStopWatch::cmdCustomReset_Click);
    connect(mnuHide, &QAction::triggered, this, &frmStopWatch::mnuHide_Click);
    connect(mnuClose, &QAction::triggered, this, &frmStopWatch::mnuClose_Click);
}

// The window key goes into the icon data before the tip is built and the icon is added. The icon
// is added only when the check box asks for one.
void frmStopWatch::addTrayIcon() {
    TrayIconData.hWnd = WindowKey(this);
    MakeTip();
    if (chkUseTrayIcon->isChecked())
        m_TrayIcon->Add(TrayIconData);
}

// The tip is rebuilt from the title, the paused state, the show-active option and both counters'
// words. The icon is changed only when it is shown, and the tray window is kept reachable on every
// call.
void frmStopWatch::MakeTip() {
    reported(QStringLiteral("Private Sub MakeTip()&"), QString(), [&](Step& step) {
        step([&] {
            TrayIconData.szTip = TipField(StopwatchTipText(
                windowTitle(), m_Count.Paused(), chkShowActive->isChecked(),
                uCountCustom->TimeDescription(), uCountCustomActive->TimeDescription()));
        });
        step([&] {
            if (chkUseTrayIcon->isChecked())
                m_TrayIcon->Modify(TrayIconData);
        });
        step([&] { m_Tray->KeepReachable(); });
    });
}

// The check box adds or removes the icon at once, then records the choice under
// StopwatchNotificationIcon.
void frmStopWatch::chkUseTrayIcon_Click() {
    reported(QStringLiteral("chkUseTrayIcon_Click&"), QString(), [&](Step& step) {
        const bool shown = chkUseTrayIcon->isChecked();
        step([&] {
            if (shown)
                m_TrayIcon->Add(TrayIconData);
            else
                NotifyIcon::Delete(TrayIconData);
        });
        // The last choice is the next stopwatch's default.
        step([&] { SetRegBoolean(QStringLiteral("StopwatchNotificationIcon"), shown); });
    });
}

void frmStopWatch::HideForm(bool toggle) {
    m_Tray->HideForm(toggle);
}

// The label reads Hide while the window is on screen and Show otherwise.
void frmStopWatch::RenameMenus() {
    reported(QStringLiteral("RenameMenus&"), QString(), [&](Step& step) {
        step([&] {
            mnuHide->setText(ShownOnScreen(this) ? QStringLiteral("&Hide")
                                                 : QStringLiteral("S&how"));
        });
    });
}

// Passing true when shown hides the window. Passing false when hidden leaves HideForm to bring it
// back.
void frmStopWatch::mnuHide_Click() {
    reported(QStringLiteral("mnuHide_Click&"), QStringLiteral("processing menu click"),
             [&](Step& step) { step([&] { HideForm(ShownOnScreen(this)); }); });
}

// The window is hidden before CloseForm, so its questions come without it on screen.
void frmStopWatch::mnuClose_Click() {
    reported(QStringLiteral("mnuClose_Click&"), QStringLiteral("processing menu click"),
             [&](Step& step) {
                 step([&] { HideForm(false); });
                 step([&] { CloseForm(); });
             });
}

// Counters are not drawn while the window is hidden or minimised; they are brought up to date
// as soon as it shows again. The Hide/Show item follows the window however it was hidden.
void frmStopWatch::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    RefreshDisplay();
    RenameMenus();
}

void frmStopWatch::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    RenameMenus();
}

// An activation refreshes only the menu label. A state change also redraws the counters when the
// window shows, and may send a minimised window to the notification area.
void frmStopWatch::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        RenameMenus();
    if (event->type() != QEvent::WindowStateChange)
        return;
    if (ShownOnScreen(this))
        RefreshDisplay();
    RenameMenus();
    Form_Resize();
}

// The zero-delay timer runs after the minimise finishes. Checking isMinimized again skips windows
// restored in the meantime.
void frmStopWatch::Form_Resize() {
    // A minimised stopwatch with an icon goes to the notification area; once the window
    // manager is done minimising it.
    if (isMinimized() && chkUseTrayIcon->isChecked())
        QTimer::singleShot(0, this, [this] {
            if (isMinimized())
                HideForm(true);
        });
}
