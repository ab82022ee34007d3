#include "modRollover.h"

#include "app/AppError.h"
#include "app/Numbers.h"

#include <limits>

// Not written yet: no boundary is detected, so the day and week totals are never cleared
// while the program runs.
bool IsNewHour(const QDateTime& /*dNow*/) {
    return false;
}

bool IsNewDay(const QDateTime& /*when*/) {
    return false;
}

bool IsNewWeek(const QDateTime& /*when*/) {
    return false;
}

void ResetDayTotals() {}

void ResetWeekTotals() {}

qint32 GetDayNumber(const QDateTime& when) {
    return passOn(QStringLiteral("GetDayNumber&"), [&] {
        const qint64 days = QDate(2000, 1, 1).daysTo(when.date());
        if (days < std::numeric_limits<qint32>::min() || days > std::numeric_limits<qint32>::max())
            raiseError(ErrOverflow, QStringLiteral("Overflow"));
        return static_cast<qint32>(days);
    });
}

double CalcCurrentHourTicks(const QDateTime& when) {
    return passOn(QStringLiteral("CalcCurrentHourTicks&"), [&] {
        const QTime time = when.time();
        return (time.minute() * 60.0 + time.second()) * 1000.0;
    });
}

double SetTicksTo(double value, double CurrentHourTicks, double& surplus) {
    return passOn(QStringLiteral("SetTicksTo&"), [&] {
        if (value > CurrentHourTicks)
            return CurrentHourTicks;
        const double sum = value + surplus;
        if (sum > CurrentHourTicks) {
            surplus = sum - CurrentHourTicks;
            return CurrentHourTicks;
        }
        surplus = 0;
        return sum;
    });
}

QString CalcHourTickString(double ticks) {
    return passOn(QStringLiteral("CalcHourTickString&"), [&] {
        const double seconds = RoundHalfEven(ticks / 1000.0);
        if (seconds < std::numeric_limits<qint32>::min() ||
            seconds > std::numeric_limits<qint32>::max())
            raiseError(ErrOverflow, QStringLiteral("Overflow"));
        const auto whole = static_cast<qint32>(seconds);
        return QString::number(whole == 3599 || whole == 3601 ? 3600 : whole);
    });
}
