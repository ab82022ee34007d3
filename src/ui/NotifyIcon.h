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
    // Whether the tray asks for the tip just before it shows it, as the X11 tray does: the tip
    // can then be made when asked. A tray over DBus reads it whenever it likes.
    bool TipAsked() const { return m_tipAsked; }

    // Whether the desktop has a tray to show icons in.
    static bool TrayAvailable();
    // Whether news of a tray coming or going arrives by itself (TrayPresence::changed), so that
    // the question is worth asking only then.
    static bool TrayWatched();
    // Tests answer the question in place of the desktop, and say whether they tell its news;
    // an empty probe asks the desktop.
    static void setTrayProbe(std::function<bool()> probe, bool watched = false);

signals:
    void callbackMessage(int message);
    // The tray is about to show the tip: what Modify sets now is what it shows.
    void tipWanted();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QSystemTrayIcon* m_tray = nullptr;
    QString m_lastBalloon;
    bool m_tipAsked = false;
};
