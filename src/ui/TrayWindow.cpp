#include "TrayWindow.h"

#include "NotifyIcon.h"
#include "app/AppError.h"
#include "modForceFore.h"
#include "platform/TrayPresence.h"

#include <QCursor>
#include <QMenu>
#include <QTimer>
#include <QWidget>

namespace {

// Icon messages that come within this time after a click was handled are dropped, so that a
// double click cannot toggle the window twice.
constexpr int StabiliseMs = 15;

} // namespace

TrayWindow::TrayWindow(QWidget* window, NotifyIcon* icon, std::function<QMenu*()> popup,
                       Hooks hooks)
    : QObject(window), m_window(window), m_popup(std::move(popup)), m_hooks(std::move(hooks)) {
    timTrayStabalise = new QTimer(this);
    timTrayStabalise->setObjectName(QStringLiteral("timTrayStabalise"));
    connect(timTrayStabalise, &QTimer::timeout, this, &TrayWindow::timTrayStabalise_Timer);
    connect(icon, &NotifyIcon::callbackMessage, this, &TrayWindow::Form_MouseMove);
    connect(&TrayPresence::instance(), &TrayPresence::changed, this, [this] { m_trayNews = true; });
}

void TrayWindow::HideForm(bool toggle) {
    reported(QStringLiteral("HideForm&"), QString(), [&](Step& step) {
        step([&] {
            if (!toggle) {
                m_HiddenToTray = false;
                m_window->showNormal();
                ForceForegroundWindow(m_window);
            } else if (m_hooks.iconShown() && NotifyIcon::TrayAvailable()) {
                m_HiddenToTray = true;
                m_window->hide();
            } else {
                // Without an icon to come back from, the window must stay reachable.
                m_HiddenToTray = false;
                m_window->showMinimized();
            }
        });
        step([&] { m_hooks.renameMenus(); });
    });
}

// Where news of the tray arrives, the question waits for it, and for the refresh after it: by
// then the toolkit has taken in the news too, which may come after ours.
void TrayWindow::KeepReachable() {
    if (NotifyIcon::TrayWatched() && !m_trayNews)
        return;
    m_trayNews = false;
    if (m_HiddenToTray && !m_window->isVisible() && !NotifyIcon::TrayAvailable())
        HideForm(true);
}

void TrayWindow::Form_MouseMove(int message) {
    if (m_TrayBusy)
        return;
    reported(QStringLiteral("Form_MouseMove&"), QStringLiteral("processing mouse movement"),
             [&](Step& step) {
                 step([&] {
                     if (message == WM_LBUTTONDBLCLK) {
                         m_TrayBusy = true;
                         HideForm(ShownOnScreen(m_window));
                         timTrayStabalise->start(StabiliseMs);
                     } else if (message == WM_RBUTTONUP) {
                         m_TrayBusy = true;
                         if (m_window->isVisible())
                             m_window->activateWindow();
                         m_popup()->exec(QCursor::pos());
                         if (!m_hooks.ending())
                             timTrayStabalise->start(StabiliseMs);
                     }
                 });
             });
}

void TrayWindow::timTrayStabalise_Timer() {
    reported(QStringLiteral("timTrayStabalise_Timer&"), QStringLiteral("context menu timer"),
             [&](Step& step) {
                 step([&] {
                     timTrayStabalise->stop();
                     m_TrayBusy = false;
                 });
             });
}

bool ShownOnScreen(const QWidget* window) {
    return window->isVisible() && !window->isMinimized();
}
