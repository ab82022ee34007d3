#pragma once

#include "IdleSource.h"

#include <memory>

// The X server's screen-saver extension (MIT-SCREEN-SAVER): the server's own count of the
// milliseconds since the latest input on its display. It answers where DISPLAY names an X
// server that has the extension.
class X11IdleSource final : public IdleSource {
public:
    X11IdleSource();
    ~X11IdleSource() override;

    static QString Name() { return QStringLiteral("X11 screen saver extension"); }
    QString name() const override { return Name(); }
    std::optional<quint64> idleMilliseconds() override;

private:
    struct Connection;
    std::unique_ptr<Connection> m_connection;
};
