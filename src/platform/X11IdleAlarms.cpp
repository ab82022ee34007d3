#include "X11IdleAlarms.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>

#include <X11/Xlib.h>
#include <X11/extensions/sync.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

void IdleAlarmState::idled(quint32 tick, quint64 idleMs) {
    m_idle = true;
    // Unsigned arithmetic wraps with the tick.
    m_latestInput = tick - static_cast<quint32>(idleMs);
}

void IdleAlarmState::resumed(quint32 tick) {
    m_idle = false;
    m_latestInput = tick;
}

quint64 IdleAlarmState::idleMilliseconds(quint32 tickNow) const {
    return m_idle ? static_cast<quint32>(tickNow - m_latestInput) : 0;
}

// A connection of our own, not the toolkit's: the toolkit may not speak X at all, and the
// alarms' events must not reach its event handling.
struct X11IdleAlarms::Connection {
    Display* display = nullptr;
    int eventBase = 0;
    XSyncCounter idleTime = None;
    XSyncAlarm idleAlarm = None;
    XSyncAlarm resumeAlarm = None;
    // Owned by the application, which may end before the connection does.
    QPointer<QSocketNotifier> events;

    Connection() {
        const char* name = std::getenv("DISPLAY");
        if (!name || !*name)
            return;
        display = XOpenDisplay(name);
        int errorBase = 0;
        int major = 0;
        int minor = 0;
        if (!display || !XSyncQueryExtension(display, &eventBase, &errorBase) ||
            !XSyncInitialize(display, &major, &minor))
            return;
        int count = 0;
        XSyncSystemCounter* counters = XSyncListSystemCounters(display, &count);
        for (int i = 0; i < count; ++i) {
            if (std::strcmp(counters[i].name, "IDLETIME") == 0)
                idleTime = counters[i].counter;
        }
        if (counters)
            XSyncFreeSystemCounterList(counters);
    }
    ~Connection() {
        delete events;
        if (!display)
            return;
        for (XSyncAlarm alarm : {idleAlarm, resumeAlarm}) {
            if (alarm != None)
                XSyncDestroyAlarm(display, alarm);
        }
        XCloseDisplay(display);
    }

    // An alarm on the idle counter at value, by comparison: one that holds already when it is
    // set goes off at once, so that no input between two events can be missed.
    void setAlarm(XSyncAlarm& alarm, XSyncTestType test, qint64 value) {
        XSyncAlarmAttributes attributes{};
        attributes.trigger.counter = idleTime;
        attributes.trigger.value_type = XSyncAbsolute;
        attributes.trigger.test_type = test;
        XSyncIntsToValue(&attributes.trigger.wait_value,
                         static_cast<unsigned int>(value & 0xffffffff),
                         static_cast<int>(value >> 32));
        XSyncIntToValue(&attributes.delta, 0);
        attributes.events = True;
        const unsigned long changes = XSyncCACounter | XSyncCAValueType | XSyncCATestType |
                                      XSyncCAValue | XSyncCADelta | XSyncCAEvents;
        if (alarm == None)
            alarm = XSyncCreateAlarm(display, changes, &attributes);
        else
            XSyncChangeAlarm(display, alarm, changes, &attributes);
        XFlush(display);
    }
};

X11IdleAlarms::X11IdleAlarms(std::function<quint32()> tickNow)
    : m_connection(std::make_unique<Connection>()), m_tickNow(std::move(tickNow)) {
    Connection& c = *m_connection;
    if (c.idleTime == None)
        return;
    armIdleAlarm();
    // The server's answer to the first alarm says whether the user is idle already.
    XSync(c.display, False);
    readEvents();
    if (QCoreApplication::instance()) {
        c.events = new QSocketNotifier(ConnectionNumber(c.display), QSocketNotifier::Read,
                                       QCoreApplication::instance());
        QObject::connect(c.events, &QSocketNotifier::activated, this, &X11IdleAlarms::readEvents);
    }
}

X11IdleAlarms::~X11IdleAlarms() = default;

bool X11IdleAlarms::IsOpen() const {
    return m_connection->idleTime != None;
}

quint64 X11IdleAlarms::IdleMilliseconds() {
    // Without an event loop the events are read here; with one, they have been read already.
    if (!m_connection->events)
        readEvents();
    return m_state.idleMilliseconds(m_tickNow());
}

void X11IdleAlarms::readEvents() {
    Connection& c = *m_connection;
    while (XPending(c.display) > 0) {
        XEvent event;
        XNextEvent(c.display, &event);
        if (event.type != c.eventBase + XSyncAlarmNotify)
            continue;
        const auto& alarm = reinterpret_cast<const XSyncAlarmNotifyEvent&>(event);
        const qint64 idleMs = (qint64(XSyncValueHigh32(alarm.counter_value)) << 32) |
                              XSyncValueLow32(alarm.counter_value);
        if (alarm.alarm == c.idleAlarm) {
            m_state.idled(m_tickNow(), static_cast<quint64>(std::max<qint64>(idleMs, 0)));
            armResumeAlarm(idleMs);
        } else if (alarm.alarm == c.resumeAlarm) {
            m_state.resumed(m_tickNow());
            armIdleAlarm();
        }
    }
}

void X11IdleAlarms::armIdleAlarm() {
    m_connection->setAlarm(m_connection->idleAlarm, XSyncPositiveComparison, IdleAfterMs);
}

// Input sets the counter back below what it was when the idle alarm went off.
void X11IdleAlarms::armResumeAlarm(qint64 idleMs) {
    m_connection->setAlarm(m_connection->resumeAlarm, XSyncNegativeComparison,
                           std::max<qint64>(idleMs - 1, 0));
}
