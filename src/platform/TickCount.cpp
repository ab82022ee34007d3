/*
 * Reads the boot clock, or the monotonic clock where the boot clock fails, and keeps the low 32
 * bits of its milliseconds.
 */
#include "TickCount.h"

#include <ctime>

quint32 SystemTickCount() {
    timespec ts{};
    if (clock_gettime(CLOCK_BOOTTIME, &ts) != 0)
        clock_gettime(CLOCK_MONOTONIC, &ts);
    const auto ms = static_cast<unsigned long long>(ts.tv_sec) * 1000ULL +
                    static_cast<unsigned long long>(ts.tv_nsec) / 1000000ULL;
    return static_cast<quint32>(ms & 0xFFFFFFFFULL);
}
