/*
 * Checks the clock slewing routines, which pay off a difference between two clocks a little at a
 * time out of the active and idle parts of each refresh. SlewBy takes one step from one part
 * against one balance. CalcSlewRatio splits a target between the two balances in proportion to the
 * SlewActiveTicks and SlewIdleTicks counted. ClockSlew::SlewTicks drives both on each refresh: it
 * starts an episode, splits the target again when needed and ends the episode. All three read
 * shared globals, so init puts them back before every row.
 */
#include "app/AppError.h"
#include "app/Counters.h"
#include "app/Settings.h"
#include "timing/modSlew.h"

#include <QTest>

class tst_slew : public QObject {
    Q_OBJECT
private slots:
    void init();
    void slewBy_data();
    void slewBy();
    void calcSlewRatio_data();
    void calcSlewRatio();
    void slewTicks_data();
    void slewTicks();
    void episodeRunsUntilTheClocksAgree();
};

// A row that sets SlewFactor or MaxSlewRatio leaves them changed for the rows after it, so both
// are set again here each time, and both tick counts start at zero.
void tst_slew::init() {
    SlewFactor = 53;
    MaxSlewRatio = 4;
    SlewActiveTicks = 0;
    SlewIdleTicks = 0;
}

void tst_slew::slewBy_data() {
    QTest::addColumn<double>("balance");
    QTest::addColumn<double>("part");
    QTest::addColumn<qint32>("factor");
    QTest::addColumn<qint32>("ratio");
    QTest::addColumn<double>("balanceAfter");
    QTest::addColumn<double>("partAfter");
    // ln 1500 x 1000 / 53 = 137.99, cut to 137; the limit is 250.
    QTest::addRow("a step from the part") << 1500.0 << 1000.0 << 53 << 4 << 1363.0 << 863.0;
    QTest::addRow("a negative balance adds") << -1500.0 << 1000.0 << 53 << 4 << -1363.0 << 1137.0;
    QTest::addRow("no part") << 1500.0 << 0.0 << 53 << 4 << 1500.0 << 0.0;
    QTest::addRow("a negative part") << 1500.0 << -5.0 << 53 << 4 << 1500.0 << -5.0;
    QTest::addRow("no balance") << 0.0 << 1000.0 << 53 << 4 << 0.0 << 1000.0;
    // A part of 3 over a ratio of 4 leaves a limit below 1 ms, so nothing is taken, not even the 1
    // ms minimum.
    QTest::addRow("a part under the ratio gives no step")
        << 1500.0 << 3.0 << 53 << 4 << 1500.0 << 3.0;
    // ln 1e9 x 1000 / 53 is about 391, above the limit of 1000 / 4 = 250, so the step is 250.
    QTest::addRow("held to a quarter of the part")
        << 1e9 << 1000.0 << 53 << 4 << 1e9 - 250 << 750.0;
    // The step of 30 (ln 5 x 1000 / 53) is cut to the 5 left, so the balance reaches exactly 0.
    QTest::addRow("never beyond the balance") << 5.0 << 1000.0 << 53 << 4 << 0.0 << 995.0;
    // ln 1 is 0, so the step works out as 0; a nonzero balance still takes 1 ms, in its own sign.
    QTest::addRow("a step of 0 becomes 1 ms") << 1.0 << 1000.0 << 53 << 4 << 0.0 << 999.0;
    QTest::addRow("a step of 0 becomes -1 ms") << -1.0 << 1000.0 << 53 << 4 << 0.0 << 1001.0;
    // ln 2 x 10 / 53 is about 0.13, cut to 0 and raised to 1 ms; the limit of 10 / 4 = 2.5 still
    // allows it.
    QTest::addRow("1 ms from a short part") << 2.0 << 10.0 << 53 << 4 << 1.0 << 9.0;
    // ln 1500 x 1000 / 10 is about 731, above the limit of 1000 / 2 = 500, so 500 is taken.
    QTest::addRow("other factor and ratio") << 1500.0 << 1000.0 << 10 << 2 << 1000.0 << 500.0;
    // The results equal those of the factor-53 row, so the default gives the same step as 53 here.
    QTest::addRow("factor 0 takes the default") << 1500.0 << 1000.0 << 0 << 4 << 1363.0 << 863.0;
    QTest::addRow("negative factor takes the default")
        << 1500.0 << 1000.0 << -53 << 4 << 1363.0 << 863.0;
    QTest::addRow("ratio 0 takes the default") << 1e9 << 1000.0 << 53 << 0 << 1e9 - 250 << 750.0;
}

void tst_slew::slewBy() {
    QFETCH(double, balance);
    QFETCH(double, part);
    QFETCH(qint32, factor);
    QFETCH(qint32, ratio);
    QFETCH(double, balanceAfter);
    QFETCH(double, partAfter);
    SlewFactor = factor;
    MaxSlewRatio = ratio;
    // SlewBy changes both arguments in place.
    SlewBy(balance, part);
    QCOMPARE(balance, balanceAfter);
    QCOMPARE(part, partAfter);
}

void tst_slew::calcSlewRatio_data() {
    QTest::addColumn<double>("activeCounted");
    QTest::addColumn<double>("idleCounted");
    QTest::addColumn<double>("target");
    QTest::addColumn<double>("active");
    QTest::addColumn<double>("idle");
    // The balances hold 7 and 9 before each split.
    QTest::addRow("by proportion") << 30000.0 << 10000.0 << 1500.0 << 1125.0 << 375.0;
    QTest::addRow("by proportion, negative") << 1000.0 << 2000.0 << -1500.0 << -500.0 << -1000.0;
    // 1000 x 1/3 = 333.3 is rounded down to 333, and the idle balance takes the remainder of 667,
    // so the two still sum to the target.
    QTest::addRow("active rounded down") << 1.0 << 2.0 << 1000.0 << 333.0 << 667.0;
    // Rounding down goes toward minus infinity: -333.3 becomes -334 and idle gets -666.
    QTest::addRow("negative active rounded down") << 1.0 << 2.0 << -1000.0 << -334.0 << -666.0;
    // With no active ticks the active balance keeps its old 7 and idle takes the whole target; a
    // case where nothing at all is counted is handled the same way.
    QTest::addRow("only idle counted") << 0.0 << 10000.0 << 1500.0 << 7.0 << 1500.0;
    // Likewise, with no idle ticks only the active balance is set.
    QTest::addRow("only active counted") << 5000.0 << 0.0 << 1500.0 << 1500.0 << 9.0;
    QTest::addRow("nothing counted") << 0.0 << 0.0 << 1500.0 << 7.0 << 1500.0;
}

void tst_slew::calcSlewRatio() {
    QFETCH(double, activeCounted);
    QFETCH(double, idleCounted);
    QFETCH(double, target);
    QFETCH(double, active);
    QFETCH(double, idle);
    SlewActiveTicks = activeCounted;
    SlewIdleTicks = idleCounted;
    double activeBalance = 7;
    double idleBalance = 9;
    CalcSlewRatio(target, activeBalance, idleBalance);
    QCOMPARE(activeBalance, active);
    QCOMPARE(idleBalance, idle);
}

void tst_slew::slewTicks_data() {
    QTest::addColumn<qint32>("difference");
    QTest::addColumn<double>("activeBalance");
    QTest::addColumn<double>("idleBalance");
    QTest::addColumn<bool>("slewing");
    QTest::addColumn<double>("activeCounted");
    QTest::addColumn<double>("active");
    QTest::addColumn<double>("activeAfter");
    QTest::addColumn<double>("idleAfter");
    QTest::addColumn<double>("activeBalanceAfter");
    QTest::addColumn<double>("idleBalanceAfter");
    QTest::addColumn<bool>("slewingAfter");
    QTest::addColumn<bool>("countsCleared");
    // Idle counted in the episode: 10000 ms; this refresh's idle part: 1000 ms. A target of
    // 1500 with 30000 active splits into 1125 and 375, which take 132 and 111 ms from parts
    // of 1000.
    QTest::addRow("in step, no episode") << 0 << 0.0 << 0.0 << false << 30000.0 << 1000.0 << 1000.0
                                         << 1000.0 << 0.0 << 0.0 << false << false;
    // A zero difference while slewing with both balances at 0 ends the episode and clears both
    // tick counts; this is the only row in which they are cleared.
    QTest::addRow("in step again: the episode ends")
        << 0 << 0.0 << 0.0 << true << 30000.0 << 1000.0 << 1000.0 << 1000.0 << 0.0 << 0.0 << false
        << true;
    // With both balances still open, each part takes its own SlewBy step: 1500 gives 137, leaving
    // 1363 and 863.
    QTest::addRow("in step, both balances left")
        << 0 << 1500.0 << 1500.0 << true << 30000.0 << 1000.0 << 863.0 << 863.0 << 1363.0 << 1363.0
        << true << false;
    // With the idle balance spent, the 1500 left is split again into 1125 and 375 before stepping.
    QTest::addRow("in step, one balance left: re-split")
        << 0 << 1500.0 << 0.0 << true << 30000.0 << 1000.0 << 868.0 << 889.0 << 993.0 << 264.0
        << true << false;
    // A difference of 2 with no episode starts one with a target of 1500 and gives the same
    // results as the re-split above.
    QTest::addRow("a new episode") << 2 << 0.0 << 0.0 << false << 30000.0 << 1000.0 << 868.0
                                   << 889.0 << 993.0 << 264.0 << true << false;
    // A difference of -1 against positive balances splits again to -1125 and -375; negative
    // balances make the parts grow by 132 and 111 instead of shrinking.
    QTest::addRow("the difference turns round")
        << -1 << 1125.0 << 375.0 << true << 30000.0 << 1000.0 << 1132.0 << 1111.0 << -993.0
        << -264.0 << true << false;
    // Balances summing to 1000 lie more than a second from the target of 2500 that a difference of
    // 3 gives here, so they are split again into 1875 and 625, which take 142 and 121.
    QTest::addRow("more than a second from the target")
        << 3 << 750.0 << 250.0 << true << 30000.0 << 1000.0 << 858.0 << 879.0 << 1733.0 << 504.0
        << true << false;
    // 1400 lies within a second of 1500, so 1000 and 400 are kept and step by 130 and 113.
    QTest::addRow("close to the target: balances kept")
        << 2 << 1000.0 << 400.0 << true << 30000.0 << 1000.0 << 870.0 << 887.0 << 870.0 << 287.0
        << true << false;
    QTest::addRow("one balance spent: re-split")
        << 2 << 1500.0 << 0.0 << true << 30000.0 << 1000.0 << 868.0 << 889.0 << 993.0 << 264.0
        << true << false;
    QTest::addRow("balances of both signs: re-split")
        << 2 << 2000.0 << -500.0 << true << 30000.0 << 1000.0 << 868.0 << 889.0 << 993.0 << 264.0
        << true << false;
    // With an active part of 0, SlewBy takes nothing, so the split of 1125 stays whole while idle
    // steps as usual.
    QTest::addRow("no active part slews nothing from it")
        << 2 << 0.0 << 0.0 << false << 30000.0 << 0.0 << 0.0 << 889.0 << 1125.0 << 264.0 << true
        << false;
    // With no active ticks, CalcSlewRatio leaves the active balance at 0 and idle takes all 1500,
    // so only the idle part shrinks.
    QTest::addRow("only idle counted: the idle part takes it all")
        << 2 << 0.0 << 0.0 << false << 0.0 << 1000.0 << 1000.0 << 863.0 << 0.0 << 1363.0 << true
        << false;
    QTest::addRow("the wall clock ahead: parts grow")
        << -1 << 0.0 << 0.0 << false << 30000.0 << 1000.0 << 1132.0 << 1111.0 << -993.0 << -264.0
        << true << false;
}

void tst_slew::slewTicks() {
    QFETCH(qint32, difference);
    QFETCH(double, activeBalance);
    QFETCH(double, idleBalance);
    QFETCH(bool, slewing);
    QFETCH(double, activeCounted);
    QFETCH(double, active);
    QFETCH(double, activeAfter);
    QFETCH(double, idleAfter);
    QFETCH(double, activeBalanceAfter);
    QFETCH(double, idleBalanceAfter);
    QFETCH(bool, slewingAfter);
    QFETCH(bool, countsCleared);
    SlewActiveTicks = activeCounted;
    // This is fixed at 10000 in every row, and the counts-cleared check compares against it.
    SlewIdleTicks = 10000;
    ClockSlew slew(activeBalance, idleBalance, slewing);
    double A = active;
    // The idle part is 1000 in every row; only the active part varies.
    double I = 1000;
    slew.SlewTicks(difference, A, I);
    QCOMPARE(A, activeAfter);
    QCOMPARE(I, idleAfter);
    QCOMPARE(slew.activeBalance(), activeBalanceAfter);
    QCOMPARE(slew.idleBalance(), idleBalanceAfter);
    QCOMPARE(slew.slewing(), slewingAfter);
    QCOMPARE(SlewActiveTicks, countsCleared ? 0.0 : activeCounted);
    QCOMPARE(SlewIdleTicks, countsCleared ? 0.0 : 10000.0);
}

// A difference of two seconds found once is slewed over the following refreshes: each takes a
// little until exactly the target has gone, and the episode ends once the clocks agree.
void tst_slew::episodeRunsUntilTheClocksAgree() {
    SlewActiveTicks = 30000;
    SlewIdleTicks = 10000;
    ClockSlew slew;
    double removed = 0;
    double A = 1000;
    double I = 1000;
    slew.SlewTicks(2, A, I);
    removed += 2000 - A - I;
    int refreshes = 1;
    // The cap of 1000 refreshes keeps a balance that never reaches zero from looping forever,
    // while the later check refreshes > 2 shows the target was spread over several refreshes.
    while (slew.activeBalance() + slew.idleBalance() != 0 && refreshes < 1000) {
        A = I = 1000;
        slew.SlewTicks(0, A, I);
        QVERIFY(A <= 1000 && I <= 1000);
        removed += 2000 - A - I;
        ++refreshes;
    }
    // Exactly the 1500 target left the parts, no more and no less, despite each step being
    // rounded.
    QCOMPARE(removed, 1500.0);
    QVERIFY(refreshes > 2);
    QVERIFY(slew.slewing());
    A = I = 1000;
    // One more in-step refresh with nothing left ends the episode, takes nothing and clears the
    // counts.
    slew.SlewTicks(0, A, I);
    QCOMPARE(A + I, 2000.0);
    QVERIFY(!slew.slewing());
    QCOMPARE(SlewActiveTicks, 0.0);
    QCOMPARE(SlewIdleTicks, 0.0);
}

QTEST_GUILESS_MAIN(tst_slew)
#include "tst_slew.moc"
