#pragma once

#include <QObject>

#include <functional>

class NotifyIcon;
class QMenu;
class QTimer;
class QWidget;

// What a window with a notification icon of its own does with it. Clicks on the icon arrive as
// the system's mouse messages: a double click hides or shows the window, a right click opens
// its popup; messages that come within a short pause after one was handled, or while the popup
// is open, are dropped, so that one click never acts twice. Hiding goes to the icon while
// there is one to come back from; otherwise the window is minimised, so that it can always be
// found again.
class TrayWindow : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        std::function<bool()> iconShown; // the window's icon is on
        std::function<bool()> ending;    // the window is going: no pause after the popup
        std::function<void()> renameMenus;
    };

    // The popup is asked for at each right click: the window may make it then.
    TrayWindow(QWidget* window, NotifyIcon* icon, std::function<QMenu*()> popup, Hooks hooks);

    // Hides the window (toggle true) or shows it in front of the others.
    void HideForm(bool toggle);
    // At each refresh: a window hidden to a tray that has gone since comes back, minimised.
    void KeepReachable();

private:
    void Form_MouseMove(int message);
    void timTrayStabalise_Timer();

    QWidget* m_window;
    std::function<QMenu*()> m_popup;
    Hooks m_hooks;
    QTimer* timTrayStabalise = nullptr;
    bool m_TrayBusy = false;
    bool m_HiddenToTray = false; // hidden by HideForm rather than never shown
    bool m_trayNews = false;     // a tray came or went since the last refresh
};

// Visible and not minimised: where counters are worth drawing.
bool ShownOnScreen(const QWidget* window);
