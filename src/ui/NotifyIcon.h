#pragma once

#include "TrayTip.h"

#include <QObject>
#include <QSystemTrayIcon>

// A window's notification icon, added, modified and deleted with its record as the shell's
// icon was. Its clicks arrive as the system's mouse messages (WM_LBUTTONDBLCLK, WM_RBUTTONUP,
// ...) through callbackMessage.
class NotifyIcon : public QObject {
    Q_OBJECT
public:
    NotifyIcon(const QIcon& icon, QObject* parent);

    void Add(const NOTIFYICONDATA& data);
    void Modify(const NOTIFYICONDATA& data);
    void Delete();
    bool IsAdded() const { return m_tray->isVisible(); }
    QString ToolTip() const { return m_tray->toolTip(); }

    // Whether the desktop has a tray to show icons in.
    static bool TrayAvailable();

signals:
    void callbackMessage(int message);

private:
    QSystemTrayIcon* m_tray = nullptr;
};
