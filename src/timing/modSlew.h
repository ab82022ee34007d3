#pragma once

#include <QDateTime>
#include <QtGlobal>

// Removes a difference between the tick clock and the wall clock gradually: each refresh gives
// up (or gains) a few milliseconds of its active and idle parts, in proportion to the active and
// idle time counted since the clocks were last in step, until the counters agree with the wall
// clock again.
class ClockSlew {
public:
    ClockSlew() = default;
    // A slew already under way (tests start from a chosen state).
    ClockSlew(double activeBalance, double idleBalance, bool slewing)
        : ActiveSlewBalance(activeBalance), IdleSlewBalance(idleBalance), Slewing(slewing) {}

    // clockDifference: tick-clock seconds since start-up minus wall-clock seconds, below 900
    // either way. activeTicks and idleTicks are this refresh's parts, changed in place.
    void SlewTicks(qint32 clockDifference, double& activeTicks, double& idleTicks);

    double activeBalance() const { return ActiveSlewBalance; }
    double idleBalance() const { return IdleSlewBalance; }
    bool slewing() const { return Slewing; }

private:
    // Milliseconds still to be taken from (negative: added to) the parts of coming refreshes.
    double ActiveSlewBalance = 0;
    double IdleSlewBalance = 0;
    bool Slewing = false; // an episode runs until the clocks agree and both balances are spent
};

// The program's slew, which the refresh cycle drives.
void SlewTicks(qint32 clockDifference, double& activeTicks, double& idleTicks);

// Splits target between the two balances as active and idle time were counted in this
// episode (SlewActiveTicks, SlewIdleTicks); with only one kind counted, that one takes it all.
void CalcSlewRatio(double Target, double& activeBalance, double& idleBalance);

// Moves one step from part and balance: a step that grows with the balance, never more than
// a MaxSlewRatio-th of the part, and never beyond the balance.
void SlewBy(double& balance, double& part);

// What a restart of the program does to the clock comparison, without the restart: the
// counters since start-up and the slew begin again, and the clocks count as in step at the
// previous refresh, so the next refresh finds no difference.
void RestartSinceStartup();
