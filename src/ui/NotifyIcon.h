#pragma once

#include "TrayTip.h"

#include <QObject>
#include <QSystemTrayIcon>

#include <functional>

// A window's notification icon, added, modified and deleted with its record as the shell's
// icon was: the record's window handle names the icon. Its clicks arrive as the system's mouse
// messages (WM_LBUTTONDBLCLK, WM_RBUTTONUP, ...) through callbackMessage.
class NotifyIcon : public QObject {
    Q_OBJECT
public:
    NotifyIcon(const QIcon& icon, QObject* parent);
    ~NotifyIcon() override;

    void Add(const NOTIFYICONDATA& data);
    void Modify(const NOTIFYICONDATA& data);
    // Deletes the icon added with this record's window handle, where there is one.
    static void Delete(const NOTIFYICONDATA& data);
    bool IsAdded() const { return m_tray->isVisible(); }
    QString ToolTip() const { return m_tray->toolTip(); }
    // A message beside the icon that goes away by itself; the last one stays readable.
    void ShowBalloon(const QString& title, const QString& text);
    QString LastBalloon() const { return m_lastBalloon; }

    // Whether the desktop has a tray to show icons in.
    static bool TrayAvailable();
    // Tests answer the question in place of the desktop; an empty probe asks the desktop.
    static void setTrayProbe(std::function<bool()> probe);

signals:
    void callbackMessage(int message);

private:
    QSystemTrayIcon* m_tray = nullptr;
    QString m_lastBalloon;
};
