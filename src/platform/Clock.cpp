#include "Clock.h"

#include "IdleTracker.h"
#include "TickCount.h"

#include <ctime>
#include <limits>

namespace {

// Seconds east of UTC at a moment, as the C library's time zone has them.
int offsetFromUtcAt(qint64 secondsSinceEpoch) {
    const auto when = static_cast<std::time_t>(secondsSinceEpoch);
    std::tm local{};
    return localtime_r(&when, &local) ? static_cast<int>(local.tm_gmtoff) : 0;
}

// Floor division, for moments before 1970 as well.
qint64 floorDiv(qint64 value, qint64 divisor) {
    return value >= 0 ? value / divisor : -((-value + divisor - 1) / divisor);
}

class SystemClock final : public Clock {
public:
    quint32 GetTickCount() override { return SystemTickCount(); }
    QDateTime Now() override { return LocalWallTime(QDateTime::currentMSecsSinceEpoch()); }
    // The X server's query is one of the idle tracker's sources: the one chosen in an X11
    // session where the server answers.
    bool HasLastInputQuery() override {
        ::IdleTrackerInit();
        return IdleTrackerUsesX11();
    }
    bool GetLastInputInfo(quint32& tick) override {
        tick = ::IdleTrackerGetLastTickCount();
        return true;
    }
    void IdleTrackerInit() override { ::IdleTrackerInit(); }
    quint32 IdleTrackerGetLastTickCount() override { return ::IdleTrackerGetLastTickCount(); }
    void IdleTrackerTerm() override { ::IdleTrackerTerm(); }
    QString IdleSourceName() override { return IdleTrackerSourceName(); }
};

Clock* installed = nullptr;

} // namespace

// A local time converts to and from UTC through the C library at every construction and every
// difference taken, and each conversion looks at the time zone file again: the refresh would
// do so eight times a second. The offset is worked out once for each second instead, from the
// zone's rules, which hold every change of daylight saving; the times carry it, so that their
// differences and fields need no conversion. Whether the user chose another zone is looked for
// once a minute: localtime_r alone would keep the zone it read first.
QDateTime LocalWallTime(qint64 msecsSinceEpoch) {
    thread_local qint64 zoneMinute = std::numeric_limits<qint64>::min();
    thread_local qint64 offsetSecond = std::numeric_limits<qint64>::min();
    thread_local int offset = 0;
    const qint64 second = floorDiv(msecsSinceEpoch, 1000);
    const qint64 minute = floorDiv(second, 60);
    if (minute != zoneMinute) {
        tzset();
        zoneMinute = minute;
        offsetSecond = std::numeric_limits<qint64>::min();
    }
    if (second != offsetSecond) {
        offset = offsetFromUtcAt(second);
        offsetSecond = second;
    }
    return QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch, Qt::OffsetFromUTC, offset);
}

Clock& currentClock() {
    static SystemClock system;
    return installed ? *installed : system;
}

void setCurrentClock(Clock* replacement) {
    installed = replacement;
}
