#include "Clock.h"

#include "IdleTracker.h"
#include "LastInput.h"
#include "TickCount.h"

#include <ctime>
#include <limits>

namespace {

// Seconds east of UTC at a moment, as the C library's time zone has them.
int offsetFromUtcAt(qint64 secondsSinceEpoch) {
    // localtime_r alone would keep the zone it read first: a zone the user changes while the
    // program runs is looked for here.
    tzset();
    const auto when = static_cast<std::time_t>(secondsSinceEpoch);
    std::tm local{};
    return localtime_r(&when, &local) ? static_cast<int>(local.tm_gmtoff) : 0;
}

class SystemClock final : public Clock {
public:
    quint32 GetTickCount() override { return SystemTickCount(); }
    QDateTime Now() override { return LocalWallTime(QDateTime::currentMSecsSinceEpoch()); }
    bool HasLastInputQuery() override { return X11LastInputAvailable(); }
    bool GetLastInputInfo(quint32& tick) override {
        return X11LastInputTick(SystemTickCount(), tick);
    }
    void IdleTrackerInit() override { ::IdleTrackerInit(); }
    quint32 IdleTrackerGetLastTickCount() override { return ::IdleTrackerGetLastTickCount(); }
    void IdleTrackerTerm() override { ::IdleTrackerTerm(); }
};

Clock* installed = nullptr;

} // namespace

// A local time converts to and from UTC through the C library at every construction and every
// difference taken, and each conversion looks at the time zone file again: the refresh would
// do so eight times a second. The offset is asked once for each second instead, and the times
// carry it, so that their differences and fields need no conversion. Daylight saving starts
// and ends on a second's boundary, and a new time zone counts from the next second.
QDateTime LocalWallTime(qint64 msecsSinceEpoch) {
    thread_local qint64 offsetSecond = std::numeric_limits<qint64>::min();
    thread_local int offset = 0;
    const qint64 second =
        msecsSinceEpoch >= 0 ? msecsSinceEpoch / 1000 : -((-msecsSinceEpoch + 999) / 1000);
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
