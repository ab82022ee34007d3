/*
 * Compares the current time with LastRefreshTime to find new hours, days and weeks, and clears the
 * day and week totals. It also numbers days from 1 January 2000 and fills and formats an hour's
 * counters in milliseconds and seconds. Weekdays are numbered 1 Sunday ... 7 Saturday throughout.
 */
#include "modRollover.h"

#include "app/AppError.h"
#include "app/Counters.h"
#include "app/Numbers.h"
#include "app/Settings.h"

#include <QLocale>

#include <limits>

namespace {

const QDate DayZero(2000, 1, 1);

// Sunday 1 ... Saturday 7, the numbering FirstDayOfWeek is stored in.
int weekdayFromSunday(const QDate& date) {
    // Qt numbers Monday 1 ... Sunday 7, so Sunday 7 becomes 1 and Saturday 6 becomes 7.
    return date.dayOfWeek() % 7 + 1;
}

} // namespace

bool IsNewHour(const QDateTime& dNow) {
    return passOn(QStringLiteral("Public Function IsNewHour(dNow As Date) As Boolean&"), [&] {
        // The hour alone would match the same hour on another day, so the date is compared as
        // well.
        return dNow.time().hour() != LastRefreshTime.time().hour() ||
               dNow.date() != LastRefreshTime.date();
    });
}

bool IsNewDay(const QDateTime& when) {
    return passOn(QStringLiteral("IsNewDay&"), [&] {
        return when.date().dayOfYear() != LastRefreshTime.date().dayOfYear() ||
               when.date().year() != LastRefreshTime.date().year();
    });
}

bool IsNewWeek(const QDateTime& when) {
    return passOn(QStringLiteral("IsNewWeek&"), [&] {
        const int firstDay = EffectiveFirstDayOfWeek();
        // Week numbers repeat from year to year, so any change of year also counts as a new week.
        return WeekOfYear(when.date(), firstDay) != WeekOfYear(LastRefreshTime.date(), firstDay) ||
               when.date().year() != LastRefreshTime.date().year();
    });
}

void ResetDayTotals() {
    passOn(QStringLiteral("ResetDayTotals&"), [&] {
        ActiveToday = 0;
        TotalToday = 0;
    });
}

void ResetWeekTotals() {
    passOn(QStringLiteral("ResetWeekTotals&"), [&] {
        ActiveThisWeek = 0;
        TotalThisWeek = 0;
    });
}

qint32 GetDayNumber(const QDateTime& when) {
    return passOn(QStringLiteral("GetDayNumber&"), [&] {
        if (!when.date().isValid())
            raiseError(ErrTypeMismatch, QStringLiteral("Type mismatch"));
        const qint64 days = DayZero.daysTo(when.date());
        // daysTo gives 64 bits; the range check keeps the cast below exact.
        if (days < std::numeric_limits<qint32>::min() || days > std::numeric_limits<qint32>::max())
            raiseError(ErrOverflow, QStringLiteral("Overflow"));
        return static_cast<qint32>(days);
    });
}

QDate DateOfDayNumber(qint32 day) {
    return DayZero.addDays(day);
}

double CalcCurrentHourTicks(const QDateTime& when) {
    return passOn(QStringLiteral("CalcCurrentHourTicks&"), [&] {
        const QTime t = when.time();
        // Hours and milliseconds are dropped: 14:05:30.700 gives (300 + 30) * 1000 = 330000.
        return (t.minute() * 60.0 + t.second()) * 1000.0;
    });
}

double SetTicksTo(double value, double CurrentHourTicks, double& surplus) {
    return passOn(QStringLiteral("SetTicksTo&"), [&] {
        // A value beyond the time gone is cut to it, and surplus is left as it was.
        if (value > CurrentHourTicks)
            return CurrentHourTicks;
        // With value 1000, CurrentHourTicks 3000 and surplus 2500, r is 3500, so 3000 is returned
        // and surplus becomes 500.
        const double r = value + surplus;
        if (r > CurrentHourTicks) {
            surplus = r - CurrentHourTicks;
            return CurrentHourTicks;
        }
        surplus = 0;
        return r;
    });
}

QString CalcHourTickString(double ticks) {
    return passOn(QStringLiteral("CalcHourTickString&"), [&] {
        const double seconds = RoundHalfEven(ticks / 1000.0);
        // Written as a negation so that NaN also fails the range test.
        if (!(seconds >= std::numeric_limits<qint32>::min() &&
              seconds <= std::numeric_limits<qint32>::max()))
            raiseError(ErrOverflow, QStringLiteral("Overflow"));
        auto whole = static_cast<qint32>(seconds);
        if (whole == 3599 || whole == 3601)
            whole = 3600;
        return QString::number(whole);
    });
}

QDateTime ToTheSecond(QDateTime when) {
    const QTime t = when.time();
    when.setTime(QTime(t.hour(), t.minute(), t.second()));
    return when;
}

int WeekOfYear(const QDate& date, int firstDay) {
    const QDate firstOfJanuary(date.year(), 1, 1);
    // Days of week 1 that lie before 1 January.
    const int before = (weekdayFromSunday(firstOfJanuary) - firstDay + 7) % 7;
    return static_cast<int>((firstOfJanuary.daysTo(date) + before) / 7) + 1;
}

QDate StartOfWeek(const QDate& date, int firstDay) {
    // A Wednesday (4) with weeks from Monday (2) goes back (4 - 2 + 7) % 7 = 2 days.
    return date.addDays(-((weekdayFromSunday(date) - firstDay + 7) % 7));
}

int EffectiveFirstDayOfWeek() {
    if (FirstDayOfWeek >= 1 && FirstDayOfWeek <= 7)
        return FirstDayOfWeek;
    // The locale gives Monday 1 ... Sunday 7, mapped as weekdayFromSunday maps it.
    return static_cast<int>(QLocale::system().firstDayOfWeek()) % 7 + 1;
}
