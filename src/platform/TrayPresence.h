#pragma once

#include <QObject>
#include <QString>

#include <memory>

// Tells when a notification area may have come or gone, so that a window hidden to one need not
// ask at every refresh whether it is still there. Both kinds of area the toolkit can put an icon
// in are watched: an X11 tray, by the owner of the screen's tray selection (through the X fixes
// extension, on the toolkit's own connection), and a status notifier watcher on the session bus.
class TrayPresence final : public QObject {
    Q_OBJECT
public:
    // The application's watch, on the session bus; made at the first call, after the
    // application object, and ended with it.
    static TrayPresence& instance();

    // Watches the bus at busAddress (the session bus when empty).
    explicit TrayPresence(const QString& busAddress = QString(), QObject* parent = nullptr);
    ~TrayPresence() override;

    // Whether every kind of area the toolkit may use in this session is watched. Where one is
    // not, whoever needs to know must still ask.
    bool Watched() const { return m_watched; }

signals:
    // An area came or went. Sent as the news arrives: the toolkit may not have taken it in yet.
    void changed();

private:
    struct X11Watch;
    std::unique_ptr<X11Watch> m_x11;
    bool m_watched = false;
    // The name of a connection to a bus other than the session bus, ended with the watch.
    QString m_ownBus;
};
