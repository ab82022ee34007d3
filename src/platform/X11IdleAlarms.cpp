#include "X11IdleAlarms.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>

#include <xcb/sync.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>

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

namespace {

// What an alarm on the counter at value says, for a new alarm or a change of one alike.
template <typename Attributes>
Attributes alarmAttributes(xcb_sync_counter_t counter, xcb_sync_testtype_t test, qint64 value) {
    Attributes attributes{};
    attributes.counter = counter;
    attributes.valueType = XCB_SYNC_VALUETYPE_ABSOLUTE;
    attributes.value = {static_cast<int32_t>(value >> 32),
                        static_cast<uint32_t>(value & 0xffffffff)};
    attributes.testType = test;
    attributes.delta = {0, 0};
    attributes.events = 1;
    return attributes;
}

} // namespace

// A connection of our own, not the toolkit's: the toolkit may not speak X at all, and the
// alarms' events must not reach its event handling. Spoken through xcb, which the toolkit's
// X support loads already, rather than through Xlib and its extension library, which would be
// loaded and hold a display's buffers for these few requests alone.
struct X11IdleAlarms::Connection {
    xcb_connection_t* connection = nullptr;
    quint8 firstEvent = 0;
    xcb_sync_counter_t idleTime = XCB_NONE;
    xcb_sync_alarm_t idleAlarm = XCB_NONE;
    xcb_sync_alarm_t resumeAlarm = XCB_NONE;
    // Owned by the application, which may end before the connection does.
    QPointer<QSocketNotifier> events;

    Connection() {
        const char* name = std::getenv("DISPLAY");
        if (!name || !*name)
            return;
        connection = xcb_connect(name, nullptr);
        if (xcb_connection_has_error(connection))
            return;
        const xcb_query_extension_reply_t* sync = xcb_get_extension_data(connection, &xcb_sync_id);
        if (!sync || !sync->present)
            return;
        firstEvent = sync->first_event;
        std::free(xcb_sync_initialize_reply(
            connection,
            xcb_sync_initialize(connection, XCB_SYNC_MAJOR_VERSION, XCB_SYNC_MINOR_VERSION),
            nullptr));
        idleTime = idleTimeCounter();
    }
    ~Connection() {
        delete events;
        // The server frees the alarms with the connection.
        if (connection)
            xcb_disconnect(connection);
    }

    // Read from the reply's bytes: each entry is a counter, its resolution and its name's
    // length in 14 bytes, then the name, padded to four bytes. The library's structure for
    // an entry is padded to 16, so that its own iterator reads the names two bytes late.
    xcb_sync_counter_t idleTimeCounter() const {
        xcb_sync_list_system_counters_reply_t* list = xcb_sync_list_system_counters_reply(
            connection, xcb_sync_list_system_counters(connection), nullptr);
        if (!list)
            return XCB_NONE;
        constexpr std::size_t header = 14;
        const auto* at = reinterpret_cast<const char*>(list + 1);
        const char* end = at + std::size_t(list->length) * 4;
        xcb_sync_counter_t found = XCB_NONE;
        for (quint32 i = 0; i < list->counters_len && at + header <= end; ++i) {
            xcb_sync_counter_t counter = 0;
            quint16 nameLength = 0;
            std::memcpy(&counter, at, sizeof counter);
            std::memcpy(&nameLength, at + 12, sizeof nameLength);
            if (at + header + nameLength > end)
                break;
            if (std::string_view(at + header, nameLength) == "IDLETIME")
                found = counter;
            at += (header + nameLength + 3) & ~std::size_t(3);
        }
        std::free(list);
        return found;
    }

    // An alarm on the idle counter at value, by comparison: one that holds already when it is
    // set goes off at once, so that no input between two events can be missed.
    void setAlarm(xcb_sync_alarm_t& alarm, xcb_sync_testtype_t test, qint64 value) {
        const uint32_t changes = XCB_SYNC_CA_COUNTER | XCB_SYNC_CA_VALUE_TYPE | XCB_SYNC_CA_VALUE |
                                 XCB_SYNC_CA_TEST_TYPE | XCB_SYNC_CA_DELTA | XCB_SYNC_CA_EVENTS;
        if (alarm == XCB_NONE) {
            alarm = xcb_generate_id(connection);
            const auto attributes =
                alarmAttributes<xcb_sync_create_alarm_value_list_t>(idleTime, test, value);
            xcb_sync_create_alarm_aux(connection, alarm, changes, &attributes);
        } else {
            const auto attributes =
                alarmAttributes<xcb_sync_change_alarm_value_list_t>(idleTime, test, value);
            xcb_sync_change_alarm_aux(connection, alarm, changes, &attributes);
        }
        xcb_flush(connection);
    }

    // A round trip: every event the server sent before its answer has arrived.
    void sync() const {
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    }
};

X11IdleAlarms::X11IdleAlarms(std::function<quint32()> tickNow)
    : m_connection(std::make_unique<Connection>()), m_tickNow(std::move(tickNow)) {
    Connection& c = *m_connection;
    if (c.idleTime == XCB_NONE)
        return;
    armIdleAlarm();
    // The server's answer to the first alarm says whether the user is idle already.
    c.sync();
    readEvents();
    if (QCoreApplication::instance()) {
        c.events = new QSocketNotifier(xcb_get_file_descriptor(c.connection), QSocketNotifier::Read,
                                       QCoreApplication::instance());
        QObject::connect(c.events, &QSocketNotifier::activated, this, &X11IdleAlarms::readEvents);
    }
}

X11IdleAlarms::~X11IdleAlarms() = default;

bool X11IdleAlarms::IsOpen() const {
    return m_connection->idleTime != XCB_NONE;
}

quint64 X11IdleAlarms::IdleMilliseconds() {
    // Without an event loop the events are read here; with one, they have been read already.
    if (!m_connection->events)
        readEvents();
    return m_state.idleMilliseconds(m_tickNow());
}

void X11IdleAlarms::readEvents() {
    Connection& c = *m_connection;
    while (xcb_generic_event_t* event = xcb_poll_for_event(c.connection)) {
        if ((event->response_type & 0x7f) == c.firstEvent + XCB_SYNC_ALARM_NOTIFY) {
            const auto* alarm = reinterpret_cast<const xcb_sync_alarm_notify_event_t*>(event);
            const qint64 idleMs = (qint64(alarm->counter_value.hi) << 32) | alarm->counter_value.lo;
            if (alarm->alarm == c.idleAlarm) {
                m_state.idled(m_tickNow(), static_cast<quint64>(std::max<qint64>(idleMs, 0)));
                armResumeAlarm(idleMs);
            } else if (alarm->alarm == c.resumeAlarm) {
                m_state.resumed(m_tickNow());
                armIdleAlarm();
            }
        }
        std::free(event);
    }
    // A connection the server broke stays readable for ever, with nothing more to read.
    if (c.events && xcb_connection_has_error(c.connection))
        c.events->setEnabled(false);
}

void X11IdleAlarms::armIdleAlarm() {
    m_connection->setAlarm(m_connection->idleAlarm, XCB_SYNC_TESTTYPE_POSITIVE_COMPARISON,
                           IdleAfterMs);
}

// Input sets the counter back below what it was when the idle alarm went off.
void X11IdleAlarms::armResumeAlarm(qint64 idleMs) {
    m_connection->setAlarm(m_connection->resumeAlarm, XCB_SYNC_TESTTYPE_NEGATIVE_COMPARISON,
                           std::max<qint64>(idleMs - 1, 0));
}
