#include "Clock.h"

#include "IdleTracker.h"
#include "LastInput.h"
#include "TickCount.h"

namespace {

class SystemClock final : public Clock {
public:
    quint32 GetTickCount() override { return SystemTickCount(); }
    QDateTime Now() override { return QDateTime::currentDateTime(); }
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

Clock& currentClock() {
    static SystemClock system;
    return installed ? *installed : system;
}

void setCurrentClock(Clock* replacement) {
    installed = replacement;
}
