#pragma once

#include "IdleSource.h"

#include <memory>

class X11IdleAlarms;

// The X server's own count of the milliseconds since the latest input on its display: its idle
// alarms where it has them (X11IdleAlarms), otherwise the screen-saver extension's query
// (MIT-SCREEN-SAVER). It answers where DISPLAY names an X server that has either.
class X11IdleSource final : public IdleSource {
public:
    X11IdleSource();
    ~X11IdleSource() override;

    static QString Name() { return QStringLiteral("X11 screen saver extension"); }
    QString name() const override { return Name(); }
    std::optional<quint64> idleMilliseconds() override;

private:
    struct Connection;
    std::unique_ptr<X11IdleAlarms> m_alarms;  // none where the server has no idle alarms
    std::unique_ptr<Connection> m_connection; // the query's, only where there are no alarms
};
