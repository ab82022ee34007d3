#pragma once

#include "TickCount.h"

#include <QObject>
#include <QtGlobal>

#include <functional>
#include <memory>

// What the X server's idle and resume alarms tell of the latest input. Until the idle alarm
// comes, the latest input lies within the alarm's delay of now and counts as now; once it has
// come, the latest input is known to the millisecond, until input resumes.
class IdleAlarmState {
public:
    // No input for idleMs, seen at tick.
    void idled(quint32 tick, quint64 idleMs);
    // Input again, seen at tick.
    void resumed(quint32 tick);
    quint64 idleMilliseconds(quint32 tickNow) const;
    bool idle() const { return m_idle; }

private:
    bool m_idle = false;
    quint32 m_latestInput = 0;
};

// The X server's own idle alarms (the SYNC extension's IDLETIME counter): the server says by
// an event when no input has come for a moment and when input comes again, so that a reading
// asks the server nothing, where the screen saver's query is a round trip every second. The
// alarms' events are read as they arrive when an event loop runs, and at each reading
// otherwise, without waiting.
class X11IdleAlarms final : public QObject {
    Q_OBJECT
public:
    // The moment of no input after which the server says so: below the refresh interval, so
    // that the input a refresh counts is known exactly by the refresh after.
    static constexpr quint32 IdleAfterMs = 500;

    explicit X11IdleAlarms(std::function<quint32()> tickNow = SystemTickCount);
    ~X11IdleAlarms() override;

    // Whether the display has the counter and the alarms are set.
    bool IsOpen() const;
    quint64 IdleMilliseconds();

private:
    void readEvents();
    void armIdleAlarm();
    void armResumeAlarm(qint64 idleMs);

    struct Connection;
    std::unique_ptr<Connection> m_connection;
    std::function<quint32()> m_tickNow;
    IdleAlarmState m_state;
};
