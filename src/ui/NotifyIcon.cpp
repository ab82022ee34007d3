#include "NotifyIcon.h"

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

} // namespace

NotifyIcon::NotifyIcon(const QIcon& icon, QObject* parent)
    : QObject(parent), m_tray(new QSystemTrayIcon(icon, this)) {
    connect(m_tray, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                emit callbackMessage(messageOf(reason));
            });
}

void NotifyIcon::Add(const NOTIFYICONDATA& data) {
    Modify(data);
    m_tray->show();
}

void NotifyIcon::Modify(const NOTIFYICONDATA& data) {
    const QString tip = TipFieldText(data.szTip);
    if (m_tray->toolTip() != tip)
        m_tray->setToolTip(tip);
}

void NotifyIcon::Delete() {
    m_tray->hide();
}

bool NotifyIcon::TrayAvailable() {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

