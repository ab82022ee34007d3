#include "NotifyIcon.h"

#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QWidget>
#include <algorithm>

namespace {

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

QHash<quintptr, NotifyIcon*>& iconsByWindow() {
    static QHash<quintptr, NotifyIcon*> icons;
    return icons;
}

// Qt's icon in an X11 tray is a window of its own, which passes the tray's request for the
// tip on to the icon before it shows the tip.
bool inX11Tray() {
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.cbegin(), windows.cend(), [](const QWidget* window) {
        return window->inherits("QSystemTrayIconSys");
    });
}

std::function<bool()>& trayProbe() {
    static std::function<bool()> probe;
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
    iconsByWindow().removeIf([this](auto entry) { return entry.value() == this; });
}

void NotifyIcon::Add(const NOTIFYICONDATA& data) {
    iconsByWindow().insert(data.hWnd, this);
    Modify(data);
    m_tray->show();
    m_tipAsked = m_tipAsked || inX11Tray();
}

void NotifyIcon::Modify(const NOTIFYICONDATA& data) {
    const QString tip = TipFieldText(data.szTip);
    if (m_tray->toolTip() != tip)
        m_tray->setToolTip(tip);
}

bool NotifyIcon::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_tray && event->type() == QEvent::ToolTip) {
        m_tipAsked = true;
        emit tipWanted();
    }
    return QObject::eventFilter(watched, event);
}

void NotifyIcon::Delete(const NOTIFYICONDATA& data) {
    if (NotifyIcon* icon = iconsByWindow().take(data.hWnd))
        icon->m_tray->hide();
}

bool NotifyIcon::TrayAvailable() {
    return trayProbe() ? trayProbe()() : QSystemTrayIcon::isSystemTrayAvailable();
}

void NotifyIcon::setTrayProbe(std::function<bool()> probe) {
    trayProbe() = std::move(probe);
}
