#include "Clock.h"

#include "IdleTracker.h"
#include "TickCount.h"

namespace {

class SystemClock final : public Clock {
public:
    quint32 GetTickCount() override { return SystemTickCount(); }
    QDateTime Now() override { return QDateTime::currentDateTime(); }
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

Clock& currentClock() {
    static SystemClock system;
    return installed ? *installed : system;
}

void setCurrentClock(Clock* replacement) {
    installed = replacement;
}
