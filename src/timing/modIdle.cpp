/*
 * Turns the tick clock and the latest input time into millisecond doubles that keep growing across
 * the 32-bit wrap, and chooses and starts the idle source. GetDoubleTickCount carries the wrap
 * state in PreviousTickReading and TickWrapOffset, and GetLatestInputTickDouble reuses that
 * offset. CheckNT, called from InitIdleTracker, sets UseLastInputInfo. Every later reading and
 * UnhookIdle depend on that choice.
 */
#include "modIdle.h"

#include "app/AppError.h"
#include "app/Trace.h"
#include "platform/Clock.h"

double UnsignedLongToDouble(qint32 InLong) {
    return passOn(QStringLiteral("Function UnsignedLongToDouble(InLong As Long) As Double&"), [&] {
        // A reading past the signed range comes back negative and is moved up by 2^32: -1 becomes
        // 4294967295.
        return InLong < 0 ? static_cast<double>(InLong) + 4294967296.0
                          : static_cast<double>(InLong);
    });
}

double GetDoubleTickCount() {
    return passOn(QStringLiteral("Public Function GetDoubleTickCount() As Double&"), [&] {
        const quint32 raw = currentClock().GetTickCount();
        const double reading = UnsignedLongToDouble(static_cast<qint32>(raw));
        // A raw reading below the previous one means the counter has wrapped, so the offset grows
        // by one TickWrap.
        if (raw < PreviousTickReading)
            TickWrapOffset += TickWrap;
        PreviousTickReading = raw;
        return TickWrapOffset + reading;
    });
}

qint32 GetLastInputTime() {
    return passOn(QStringLiteral("Public Function GetLastInputTime() As Long&"), [&] {
        quint32 tick = 0;
        // A failed query counts as an input at tick 0.
        return currentClock().GetLastInputInfo(tick) ? static_cast<qint32>(tick) : 0;
    });
}

double GetLatestInputTickDouble() {
    return passOn(QStringLiteral("Public Function GetLatestInputTickDouble() As Double&"), [&] {
        const qint32 raw = UseLastInputInfo
                               ? GetLastInputTime()
                               : static_cast<qint32>(currentClock().IdleTrackerGetLastTickCount());
        // Read after the input tick, so any wrap found now is already in TickWrapOffset below.
        const double now = GetDoubleTickCount();
        double latest = UnsignedLongToDouble(raw) + TickWrapOffset;
        // An input from before the last wrap would otherwise lie after the current tick and
        // keep an idle user active until the next real input.
        if (latest > now)
            latest -= TickWrap;
        return latest;
    });
}

bool CheckNT() {
    return passOn(QStringLiteral("CheckNT"), [&] {
        UseLastInputInfo = currentClock().HasLastInputQuery();
        return UseLastInputInfo;
    });
}

void InitIdleTracker() {
    passOn(QStringLiteral("Public Sub InitIdleTracker()&"), [&] {
        CheckNT();
        if (!UseLastInputInfo)
            currentClock().IdleTrackerInit();
        // Set for either source; UnhookIdle ends the tracker only when it was the one started.
        IdleTrackerHooked = true;
        Trace(QStringLiteral("idle source=%1").arg(currentClock().IdleSourceName()));
    });
}

void UnhookIdle() {
    passOn(QStringLiteral("Public Sub UnhookIdle()&"), [&] {
        if (IdleTrackerHooked && !UseLastInputInfo)
            currentClock().IdleTrackerTerm();
    });
}
