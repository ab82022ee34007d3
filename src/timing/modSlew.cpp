/*
 * Spreads the tick-clock/wall-clock difference over coming refreshes, using the one ClockSlew that
 * the free SlewTicks drives. Each call sets or keeps two balances, split by CalcSlewRatio in the
 * ratio of SlewActiveTicks to SlewIdleTicks. SlewBy then moves one step of each balance out of
 * this refresh's active and idle parts. RestartSinceStartup clears the counters and replaces the
 * slew with a fresh one.
 */
#include "modSlew.h"

#include "app/AppError.h"
#include "app/Counters.h"
#include "app/Settings.h"
#include "modIdle.h"
#include "platform/Clock.h"

#include <cmath>

namespace {

ClockSlew programSlew;

double sign(double x) {
    return x > 0 ? 1.0 : (x < 0 ? -1.0 : 0.0);
}

bool bothNonZero(double a, double b) {
    return a != 0 && b != 0;
}

// A factor or ratio below 1 would divide by zero or turn the step around, so that the balance
// grew instead of shrinking; the defaults stand in for them.
double slewFactor() {
    return SlewFactor >= 1 ? SlewFactor : 53.0;
}

double maxSlewRatio() {
    return MaxSlewRatio >= 1 ? MaxSlewRatio : 4.0;
}

} // namespace

void ClockSlew::SlewTicks(qint32 clockDifference, double& activeTicks, double& idleTicks) {
    passOn(QStringLiteral("SlewTicks&"), [&] {
        const double total = ActiveSlewBalance + IdleSlewBalance;
        if (clockDifference == 0) {
            if (total == 0) {
                // The clocks agree again: the next episode splits by its own proportions.
                if (Slewing) {
                    SlewActiveTicks = 0;
                    SlewIdleTicks = 0;
                    Slewing = false;
                }
                return;
            }
            // The clocks agree but a balance remains: when one side is spent, the rest is split
            // between both again.
            if (!bothNonZero(ActiveSlewBalance, IdleSlewBalance))
                CalcSlewRatio(total, ActiveSlewBalance, IdleSlewBalance);
        } else {
            Slewing = true;
            // A difference of 3 seconds makes a target of 2500 ms.
            const double target = clockDifference * 1000.0 - 500.0;
            // The running balances are kept unless they are spent, point the other way, differ
            // from the target by over a second, or one is zero or of the other sign.
            if (total == 0 || sign(total) != sign(clockDifference) ||
                std::abs(target - total) > 1000 ||
                !bothNonZero(ActiveSlewBalance, IdleSlewBalance) ||
                sign(ActiveSlewBalance) != sign(IdleSlewBalance))
                CalcSlewRatio(target, ActiveSlewBalance, IdleSlewBalance);
        }
        SlewBy(ActiveSlewBalance, activeTicks);
        SlewBy(IdleSlewBalance, idleTicks);
    });
}

void SlewTicks(qint32 clockDifference, double& activeTicks, double& idleTicks) {
    programSlew.SlewTicks(clockDifference, activeTicks, idleTicks);
}

void CalcSlewRatio(double Target, double& activeBalance, double& idleBalance) {
    passOn(QStringLiteral("CalcSlewRatio&"), [&] {
        if (SlewActiveTicks == 0) {
            idleBalance = Target;
        } else if (SlewIdleTicks == 0) {
            activeBalance = Target;
        } else {
            // Active 1000 and idle 3000 ticks with target 2500: active gets floor(2500 / 4) = 625
            // and idle 1875.
            activeBalance = std::floor(Target / (SlewIdleTicks / SlewActiveTicks + 1));
            idleBalance = Target - activeBalance;
        }
    });
}

void SlewBy(double& balance, double& part) {
    passOn(QStringLiteral("SlewBy&"), [&] {
        if (part <= 0 || balance == 0)
            return;
        // Balance 2500, part 1000, factor 53: trunc(7.82 * 1000 / 53) = 147, under the limit
        // trunc(1000 / 4) = 250.
        double step = std::trunc(std::log(std::abs(balance)) * part / slewFactor()) * sign(balance);
        // A small balance whose log gives no step still moves by one millisecond.
        if (step == 0)
            step = sign(balance);
        const double limit = std::trunc(part / maxSlewRatio());
        if (std::abs(step) > limit)
            step = sign(step) * limit;
        // The last step takes exactly what is left, so the balance ends at zero.
        if (std::abs(balance) < std::abs(step))
            step = balance;
        part -= step;
        balance -= step;
    });
}

void RestartSinceStartup() {
    passOn(QStringLiteral("RestartSinceStartup&"), [&] {
        const double ticksSinceRefresh = GetDoubleTickCount() - LastRefreshTick;
        // Now less the ticks since the last refresh places the start at that refresh.
        StartTime = currentClock().Now().addMSecs(-static_cast<qint64>(ticksSinceRefresh));
        SlewReferenceTime = StartTime;
        TotalActive = 0;
        TotalIdle = 0;
        TotalTicks = 0;
        SlewActiveTicks = 0;
        SlewIdleTicks = 0;
        SlewCompensation = 0;
        programSlew = ClockSlew();
    });
}
