/*
 * Qt Test cases for the rollover and tick helpers: day numbering from 1 January 2000, hour, day
 * and week change detection against the shared LastRefreshTime, week starts under a configurable
 * first day, resets of period totals, and millisecond tick arithmetic and formatting. Each data
 * function feeds rows to the test of the same name, which fetches them and compares one helper's
 * result. The helpers read globals such as LastRefreshTime, FirstDayOfWeek and the counters, so
 * each test sets the ones it needs before calling. cleanup puts FirstDayOfWeek back to 2 after
 * every test. The process locale is fixed at start-up so the system's first day of the week is
 * known.
 */
#include "app/AppError.h"
#include "app/Counters.h"
#include "app/Settings.h"
#include "timing/modRollover.h"

#include <QLocale>
#include <QTest>

namespace {

// The system's first day of the week is the locale's; the one chosen here starts on Sunday.
const bool systemLocaleChosen = [] {
    // Runs while namespace-scope variables are initialised, before the test main starts, so the
    // system locale Qt reads already has this setting; systemFirstDayOfWeek reads the flag.
    qputenv("LC_ALL", "en_US.UTF-8");
    return true;
}();

// The hour defaults to noon, so rows that give only a date sit mid-day, away from midnight.
QDateTime at(int y, int m, int d, int h = 12, int min = 0, int s = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, min, s));
}

} // namespace

class tst_rollover : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void dayNumber_data();
    void dayNumber();
    void dayNumberOutOfRange_data();
    void dayNumberOutOfRange();
    void newHour_data();
    void newHour();
    void newDay_data();
    void newDay();
    void newWeek_data();
    void newWeek();
    void systemFirstDayOfWeek();
    void startOfWeek_data();
    void startOfWeek();
    void resetsClearOnlyTheirPeriod();
    void currentHourTicks_data();
    void currentHourTicks();
    void setTicksTo_data();
    void setTicksTo();
    void hourTickString_data();
    void hourTickString();
};

// Qt Test calls this after every test function; newWeek and systemFirstDayOfWeek overwrite the
// global, so 2 (Monday in the 1 = Sunday numbering the rows use) is restored for the tests that
// follow.
void tst_rollover::cleanup() {
    FirstDayOfWeek = 2;
}

void tst_rollover::dayNumber_data() {
    QTest::addColumn<QDateTime>("when");
    QTest::addColumn<qint32>("day");
    // Day 0 is 1 January 2000 and the time of day is dropped, so 23:59 and 00:00 give the same
    // number. Worked: 29 February 2000 is 31 + 28 = 59 days on; 1 March 2100 is 36525 days for the
    // century (25 leap years, 2100 not one) plus 59.
    QTest::addRow("1 January 2000, late") << at(2000, 1, 1, 23, 59) << 0;
    QTest::addRow("1 January 2000, midnight") << at(2000, 1, 1, 0, 0) << 0;
    QTest::addRow("31 December 1999") << at(1999, 12, 31, 23, 59, 59) << -1;
    QTest::addRow("5 December 2026") << at(2026, 12, 5) << 9835;
    QTest::addRow("29 February 2000") << at(2000, 2, 29) << 59;
    QTest::addRow("1 March 2100, no leap day before") << at(2100, 3, 1) << 36584;
    // Before day 0 the count goes negative: 1900 to 2000 is 36524 days (1900 is not a leap year),
    // plus the 2 days from 30 December 1899.
    QTest::addRow("30 December 1899") << at(1899, 12, 30) << -36526;
}

void tst_rollover::dayNumber() {
    QFETCH(QDateTime, when);
    QFETCH(qint32, day);
    QCOMPARE(GetDayNumber(when), day);
    // The inverse must land back on the same calendar date, whatever the time of day was.
    QCOMPARE(DateOfDayNumber(day), when.date());
}

void tst_rollover::dayNumberOutOfRange_data() {
    QTest::addColumn<QDateTime>("when");
    QTest::addColumn<long>("number");
    // Six million years is about 2.19 billion days, past the 2,147,483,647 a qint32 holds, so
    // error number 6 is expected; a null QDateTime gives 13.
    QTest::addRow("beyond 32 bits ahead") << QDateTime(QDate(6000000, 1, 1), QTime(0, 0)) << 6L;
    QTest::addRow("beyond 32 bits back") << QDateTime(QDate(-6000000, 1, 1), QTime(0, 0)) << 6L;
    QTest::addRow("no date") << QDateTime() << 13L;
}

void tst_rollover::dayNumberOutOfRange() {
    QFETCH(QDateTime, when);
    QFETCH(long, number);
    try {
        GetDayNumber(when);
        // Reached only when GetDayNumber returns instead of throwing.
        QFAIL("no error");
    } catch (const AppError& e) {
        QCOMPARE(e.number, number);
        QCOMPARE(e.source, QStringLiteral("GetDayNumber&"));
    }
}

void tst_rollover::newHour_data() {
    QTest::addColumn<QDateTime>("previous");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<bool>("expected");
    // IsNewHour answers true whenever the hour slot differs from the one in LastRefreshTime, in
    // either direction: the same hour on the next day counts, and so does a clock set back from
    // 3:00 to 2:59, while going back inside the same hour does not.
    QTest::addRow("within the hour")
        << at(2026, 12, 5, 10, 0) << at(2026, 12, 5, 10, 59, 59) << false;
    QTest::addRow("to the next hour")
        << at(2026, 12, 5, 10, 59, 59) << at(2026, 12, 5, 11, 0) << true;
    QTest::addRow("same hour, next day")
        << at(2026, 12, 5, 10, 0) << at(2026, 12, 6, 10, 0) << true;
    QTest::addRow("clock put back within the hour")
        << at(2026, 12, 5, 2, 59) << at(2026, 12, 5, 2, 0) << false;
    QTest::addRow("clock put back an hour")
        << at(2026, 12, 5, 3, 0) << at(2026, 12, 5, 2, 59) << true;
    QTest::addRow("midnight") << at(2026, 12, 31, 23, 59, 59) << at(2027, 1, 1, 0, 0) << true;
}

void tst_rollover::newHour() {
    QFETCH(QDateTime, previous);
    QFETCH(QDateTime, now);
    QFETCH(bool, expected);
    // IsNewHour compares against this global, so it must be set before the call.
    LastRefreshTime = previous;
    QCOMPARE(IsNewHour(now), expected);
}

void tst_rollover::newDay_data() {
    QTest::addColumn<QDateTime>("previous");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<bool>("expected");
    // Only the calendar date matters: a change of date in either direction, or the same date a
    // year later, counts as new.
    QTest::addRow("same day") << at(2026, 12, 5, 0, 0) << at(2026, 12, 5, 23, 59, 59) << false;
    QTest::addRow("midnight") << at(2026, 12, 5, 23, 59, 59) << at(2026, 12, 6, 0, 0) << true;
    QTest::addRow("same day of the year, a year on") << at(2025, 12, 5) << at(2026, 12, 5) << true;
    QTest::addRow("new year") << at(2026, 12, 31, 23, 59) << at(2027, 1, 1, 0, 1) << true;
    QTest::addRow("clock put back a day")
        << at(2026, 12, 6, 0, 1) << at(2026, 12, 5, 23, 59) << true;
}

void tst_rollover::newDay() {
    QFETCH(QDateTime, previous);
    QFETCH(QDateTime, now);
    QFETCH(bool, expected);
    LastRefreshTime = previous;
    QCOMPARE(IsNewDay(now), expected);
}

void tst_rollover::newWeek_data() {
    QTest::addColumn<int>("firstDay");
    QTest::addColumn<QDate>("previous");
    QTest::addColumn<QDate>("now");
    QTest::addColumn<bool>("expected");
    // 6 December 2026 is a Sunday; 1 January 2027 a Friday.
    const QDate sunday(2026, 12, 6);
    for (int first = 1; first <= 7; ++first) {
        // Maps the 1 = Sunday numbering onto dates: first = 4 gives 9 December 2026, a Wednesday.
        const QDate firstDay = sunday.addDays(first - 1);
        const QDate dayBefore = firstDay.addDays(-1);
        QTest::addRow("first day %d: the day before to the first", first)
            << first << dayBefore << firstDay << true;
        QTest::addRow("first day %d: the first to the next", first)
            << first << firstDay << firstDay.addDays(1) << false;
        QTest::addRow("first day %d: across the whole week", first)
            << first << firstDay << firstDay.addDays(6) << false;
        QTest::addRow("first day %d: a week on", first)
            << first << firstDay << firstDay.addDays(7) << true;
        // Expected true for every first day, so a change of year starts a new week even mid-week;
        // only for first = 6 is 1 January 2027, a Friday, a real week start.
        QTest::addRow("first day %d: 31 December to 1 January", first)
            << first << QDate(2026, 12, 31) << QDate(2027, 1, 1) << true;
    }
    QTest::addRow("Monday weeks: Sunday to Monday")
        << 2 << QDate(2026, 12, 6) << QDate(2026, 12, 7) << true;
    QTest::addRow("Monday weeks: Monday to Tuesday")
        << 2 << QDate(2026, 12, 7) << QDate(2026, 12, 8) << false;
    QTest::addRow("the same week number a year on")
        << 2 << QDate(2025, 12, 9) << QDate(2026, 12, 8) << true;
    // 1 January 2025 is a Wednesday.
    QTest::addRow("first week of a year starting on the first day")
        << 4 << QDate(2025, 1, 1) << QDate(2025, 1, 7) << false;
    QTest::addRow("second week of a year starting on the first day")
        << 4 << QDate(2025, 1, 7) << QDate(2025, 1, 8) << true;
    // 0 defers to the system locale, Sunday here, so the boundary falls between Saturday and
    // Sunday.
    QTest::addRow("system's first day: Saturday to Sunday")
        << 0 << QDate(2026, 12, 5) << QDate(2026, 12, 6) << true;
    QTest::addRow("system's first day: Sunday to Monday")
        << 0 << QDate(2026, 12, 6) << QDate(2026, 12, 7) << false;
}

void tst_rollover::newWeek() {
    QFETCH(int, firstDay);
    QFETCH(QDate, previous);
    QFETCH(QDate, now);
    QFETCH(bool, expected);
    FirstDayOfWeek = firstDay;
    // Previous is set just before midnight and now just after, so only the dates decide the
    // result.
    LastRefreshTime = QDateTime(previous, QTime(23, 59, 59));
    QCOMPARE(IsNewWeek(QDateTime(now, QTime(0, 0, 1))), expected);
}

void tst_rollover::systemFirstDayOfWeek() {
    QVERIFY(systemLocaleChosen);
    QCOMPARE(QLocale::system().firstDayOfWeek(), Qt::Sunday);
    FirstDayOfWeek = 0;
    // With 0, the locale's Qt::Sunday comes back as 1; a nonzero setting such as 5 passes through
    // unchanged.
    QCOMPARE(EffectiveFirstDayOfWeek(), 1);
    FirstDayOfWeek = 5;
    QCOMPARE(EffectiveFirstDayOfWeek(), 5);
}

void tst_rollover::startOfWeek_data() {
    QTest::addColumn<QDate>("date");
    QTest::addColumn<int>("firstDay");
    QTest::addColumn<QDate>("start");
    // Wednesday 16 December 2026.
    QTest::addRow("Sunday weeks") << QDate(2026, 12, 16) << 1 << QDate(2026, 12, 13);
    QTest::addRow("Monday weeks") << QDate(2026, 12, 16) << 2 << QDate(2026, 12, 14);
    QTest::addRow("Wednesday weeks, on it") << QDate(2026, 12, 16) << 4 << QDate(2026, 12, 16);
    // StartOfWeek returns the latest date on or before the given one that falls on firstDay: with
    // Thursday weeks, Wednesday 16 December goes back six days to 10 December.
    QTest::addRow("Thursday weeks") << QDate(2026, 12, 16) << 5 << QDate(2026, 12, 10);
    QTest::addRow("Saturday weeks") << QDate(2026, 12, 16) << 7 << QDate(2026, 12, 12);
    // Unlike IsNewWeek, the start is not cut at the year: Saturday 2 January 2027 with Monday
    // weeks starts on 28 December 2026.
    QTest::addRow("across the new year") << QDate(2027, 1, 2) << 2 << QDate(2026, 12, 28);
}

void tst_rollover::startOfWeek() {
    QFETCH(QDate, date);
    QFETCH(int, firstDay);
    QFETCH(QDate, start);
    QCOMPARE(StartOfWeek(date, firstDay), start);
}

void tst_rollover::resetsClearOnlyTheirPeriod() {
    ActiveToday = 1;
    TotalToday = 2;
    ActiveThisWeek = 3;
    TotalThisWeek = 4;
    TotalCustom = 5;
    // Clears only the two day totals; the week totals keep their values.
    ResetDayTotals();
    QCOMPARE(ActiveToday, 0.0);
    QCOMPARE(TotalToday, 0.0);
    QCOMPARE(ActiveThisWeek, 3.0);
    QCOMPARE(TotalThisWeek, 4.0);
    // Clears the week totals but leaves TotalCustom as it was.
    ResetWeekTotals();
    QCOMPARE(ActiveThisWeek, 0.0);
    QCOMPARE(TotalThisWeek, 0.0);
    QCOMPARE(TotalCustom, 5.0);
}

void tst_rollover::currentHourTicks_data() {
    QTest::addColumn<QTime>("time");
    QTest::addColumn<double>("ticks");
    // Milliseconds since the start of the hour, in whole seconds only: 25 min 30 s is 1530 s, so
    // 1530000 ms; 08:00:01.999 gives 1000.
    QTest::addRow("14:25:30") << QTime(14, 25, 30) << 1530000.0;
    QTest::addRow("start of the hour") << QTime(9, 0, 0) << 0.0;
    QTest::addRow("end of the hour") << QTime(23, 59, 59) << 3599000.0;
    QTest::addRow("milliseconds ignored") << QTime(8, 0, 1, 999) << 1000.0;
}

void tst_rollover::currentHourTicks() {
    QFETCH(QTime, time);
    QFETCH(double, ticks);
    QCOMPARE(CalcCurrentHourTicks(QDateTime(QDate(2026, 12, 5), time)), ticks);
}

void tst_rollover::setTicksTo_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("limit");
    QTest::addColumn<double>("surplusBefore");
    QTest::addColumn<double>("result");
    QTest::addColumn<double>("surplusAfter");
    // SetTicksTo moves surplus into value up to limit and leaves what did not fit in surplus:
    // 598000 + 5000 overshoots 600000, so the result is 600000 and 3000 stays. A value already
    // past the limit is cut to it and the surplus is untouched.
    QTest::addRow("room for the whole surplus") << 1000.0 << 600000.0 << 5000.0 << 6000.0 << 0.0;
    QTest::addRow("room for part of it") << 598000.0 << 600000.0 << 5000.0 << 600000.0 << 3000.0;
    QTest::addRow("value beyond the limit") << 700000.0 << 600000.0 << 5000.0 << 600000.0 << 5000.0;
    QTest::addRow("exactly the limit") << 595000.0 << 600000.0 << 5000.0 << 600000.0 << 0.0;
    QTest::addRow("nothing carried") << 1000.0 << 600000.0 << 0.0 << 1000.0 << 0.0;
}

void tst_rollover::setTicksTo() {
    QFETCH(double, value);
    QFETCH(double, limit);
    QFETCH(double, surplusBefore);
    QFETCH(double, result);
    QFETCH(double, surplusAfter);
    // Copied to a local because SetTicksTo changes the surplus through its reference argument.
    double surplus = surplusBefore;
    QCOMPARE(SetTicksTo(value, limit, surplus), result);
    QCOMPARE(surplus, surplusAfter);
}

void tst_rollover::hourTickString_data() {
    QTest::addColumn<double>("ticks");
    QTest::addColumn<QString>("text");
    // Ticks are rounded to whole seconds, half to even (2.5 to 2, 3.5 to 4, 3598.5 to 3598), and a
    // rounded 3599 or 3601 is shown as 3600, while 3598 and 3602 stay as they are.
    QTest::addRow("3599 s") << 3599400.0 << "3600";
    QTest::addRow("3601 s") << 3601499.0 << "3600";
    QTest::addRow("3598 s") << 3598000.0 << "3598";
    QTest::addRow("3602 s") << 3602000.0 << "3602";
    QTest::addRow("a half to even, down") << 2500.0 << "2";
    QTest::addRow("a half to even, up") << 3500.0 << "4";
    // 3599.499 s rounds to 3599, which then shows as 3600.
    QTest::addRow("just below a half") << 3599499.0 << "3600";
    QTest::addRow("3598.5 s rounds to 3598") << 3598500.0 << "3598";
    QTest::addRow("nothing") << 0.0 << "0";
    QTest::addRow("ten hours") << 36000000.0 << "36000";
}

void tst_rollover::hourTickString() {
    QFETCH(double, ticks);
    QFETCH(QString, text);
    QCOMPARE(CalcHourTickString(ticks), text);
}

QTEST_GUILESS_MAIN(tst_rollover)
#include "tst_rollover.moc"
