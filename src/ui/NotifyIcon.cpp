/*
 * Wraps a QSystemTrayIcon behind the shell-style Add, Modify and Delete calls, keyed by the
 * record's window handle. A static table maps each handle to its icon, so the static Delete can
 * find and hide the icon. Tray activations are turned into mouse message numbers, and tooltip
 * events on the tray icon raise tipWanted. A replaceable probe lets tests answer whether a tray
 * exists and whether its coming and going is watched.
 */
#include "NotifyIcon.h"

#include "platform/TrayPresence.h"

#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QWidget>
#include <algorithm>

namespace {

// Every reason not listed, including Unknown, is reported as WM_MOUSEMOVE.
int messageOf(QSystemTrayIcon::ActivationReason reason) {
    switch (reason) {
    case QSystemTrayIcon::DoubleClick:
        return WM_LBUTTONDBLCLK;
    case QSystemTrayIcon::Context:
        return WM_RBUTTONUP;
    case QSystemTrayIcon::Trigger:
        return WM_LBUTTONUP;
    case QSystemTrayIcon::MiddleClick:
        return WM_MBUTTONUP;
    case QSystemTrayIcon::Unknown:
        break;
    }
    return WM_MOUSEMOVE;
}

// One table for the whole process. Adding a second icon with the same handle replaces the first
// icon's entry.
QHash<quintptr, NotifyIcon*>& iconsByWindow() {
    static QHash<quintptr, NotifyIcon*> icons;
    return icons;
}

// Passed to showMessage in milliseconds, so a balloon shows for 15 seconds.
constexpr int BalloonShownMs = 15000;
// Qt's icon in an X11 tray is a window of its own, which passes the tray's request for the
// tip on to the icon before it shows the tip.
bool inX11Tray() {
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.cbegin(), windows.cend(), [](const QWidget* window) {
        return window->inherits("QSystemTrayIconSys");
    });
}

// A test's stand-in for the desktop's tray, and whether news of it arrives by itself.
struct TrayProbe {
    std::function<bool()> available;
    bool watched = false;
};

TrayProbe& trayProbe() {
    static TrayProbe probe;
    return probe;
}

} // namespace

NotifyIcon::NotifyIcon(const QIcon& icon, QObject* parent)
    : QObject(parent), m_tray(new QSystemTrayIcon(icon, this)) {
    connect(m_tray, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                emit callbackMessage(messageOf(reason));
            });
    m_tray->installEventFilter(this);
}

NotifyIcon::~NotifyIcon() {
    // Removes every handle that points to this icon, so Delete can never reach a destroyed icon.
    iconsByWindow().removeIf([this](auto entry) { return entry.value() == this; });
}

void NotifyIcon::Add(const NOTIFYICONDATA& data) {
    iconsByWindow().insert(data.hWnd, this);
    Modify(data);
    m_tray->show();
    // Once set, this stays set. Either a tooltip event has been seen, or an X11 tray window exists
    // at the time of adding.
    m_tipAsked = m_tipAsked || inX11Tray();
}

void NotifyIcon::Modify(const NOTIFYICONDATA& data) {
    const QString tip = TipFieldText(data.szTip);
    // Setting the tip only when it differs avoids needless updates when the same record is
    // modified every refresh.
    if (m_tray->toolTip() != tip)
        m_tray->setToolTip(tip);
}

void NotifyIcon::ShowBalloon(const QString& title, const QString& text) {
    m_lastBalloon = text;
    m_tray->showMessage(title, text, QSystemTrayIcon::Information, BalloonShownMs);
}

bool NotifyIcon::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_tray && event->type() == QEvent::ToolTip) {
        m_tipAsked = true;
        emit tipWanted();
    }
    return QObject::eventFilter(watched, event);
}

void NotifyIcon::Delete(const NOTIFYICONDATA& data) {
    // take removes the entry as well, so a second Delete with the same handle does nothing.
    if (NotifyIcon* icon = iconsByWindow().take(data.hWnd))
        icon->m_tray->hide();
}

bool NotifyIcon::TrayAvailable() {
    const TrayProbe& probe = trayProbe();
    // A test probe, once set, answers in place of Qt. An empty std::function falls back to asking
    // Qt.
    return probe.available ? probe.available() : QSystemTrayIcon::isSystemTrayAvailable();
}

bool NotifyIcon::TrayWatched() {
    const TrayProbe& probe = trayProbe();
    return probe.available ? probe.watched : TrayPresence::instance().Watched();
}

void NotifyIcon::setTrayProbe(std::function<bool()> probe, bool watched) {
    trayProbe() = TrayProbe{std::move(probe), watched};
}
