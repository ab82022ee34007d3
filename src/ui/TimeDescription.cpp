/*
 * Turns millisecond counts into clock parts and into words or counter digits. CalcTimeParts rounds
 * to whole seconds and splits them into parts, with a day part only while the global ShowDays is
 * set. CalcTimeDescription joins those parts with UnitFromVal, and CounterDigitText writes them as
 * space-separated two-digit groups for the counter face. CounterHeadings gives the matching unit
 * headings.
 */
#include "TimeDescription.h"

#include "app/AppError.h"
#include "app/Numbers.h"
#include "app/Settings.h"

#include <cmath>

namespace {

// Whole-number division toward zero of whole numbers held in doubles.
double wholeDiv(double value, double divisor) {
    // Truncation toward zero keeps every part of a negative count negative or zero, rather than
    // rounding down.
    return std::trunc(value / divisor);
}

// At least two digits, as the format "00" writes them.
QString twoDigits(double value) {
    const auto whole = static_cast<qint64>(value);
    // The counters write these every second: the two digits of a clock are put down directly.
    if (whole >= 0 && whole < 100) {
        const auto digits = static_cast<char16_t>(whole);
        const QChar pair[] = {QChar(char16_t(u'0' + digits / 10)),
                              QChar(char16_t(u'0' + digits % 10))};
        return QString(pair, 2);
    }
    // Values of 100 or more keep all their digits, so 123 hours with days hidden is written as
    // "123".
    return QStringLiteral("%1").arg(whole, 2, 10, QLatin1Char('0'));
}

} // namespace

QString UnitFromVal(double value, const QString& unit) {
    QString text;
    reported(QStringLiteral("UnitFromVal&"), QString(), [&](Step& step) {
        step([&] {
            // Zero gives no text, so zero units vanish from a description. Plus or minus one is
            // singular; every other value is plural. Each unit ends with a space.
            if (value == 0)
                text.clear();
            else if (value == 1 || value == -1)
                text = ShortestText(value) + u' ' + unit + u' ';
            else
                text = ShortestText(value) + u' ' + unit + QStringLiteral("s ");
        });
    });
    return text;
}

void CalcTimeParts(double ticks, double& days, double& hours, double& minutes, double& seconds) {
    // Rounding is half to even. 1500 ms becomes 2 s, and 2500 ms also becomes 2 s.
    const double s = RoundHalfEven(ticks / 1000.0);
    if (ShowDays) {
        // For 90061000 ms (90061 s), this gives 1 day, 1 hour, 1 minute and 1 second. With days
        // hidden, it gives 25 hours, 1 minute and 1 second.
        days = wholeDiv(s, 86400);
        hours = wholeDiv(s - days * 86400, 3600);
        minutes = wholeDiv(s - hours * 3600 - days * 86400, 60);
        seconds = s - minutes * 60 - hours * 3600 - days * 86400;
    } else {
        hours = wholeDiv(s, 3600);
        minutes = wholeDiv(s - hours * 3600, 60);
        seconds = s - minutes * 60 - hours * 3600;
    }
}

QString CalcTimeDescription(double ticks, double& days, double& hours, double& minutes,
                            double& seconds) {
    return passOn(QStringLiteral("CalcTimeDescription&"), [&] {
        CalcTimeParts(ticks, days, hours, minutes, seconds);
        QString text;
        if (ShowDays)
            text = UnitFromVal(days, QStringLiteral("day"));
        text += UnitFromVal(hours, QStringLiteral("hour")) +
                UnitFromVal(minutes, QStringLiteral("minute")) +
                UnitFromVal(seconds, QStringLiteral("second"));
        // Every part being zero leaves the text empty, which is written as "0 seconds".
        return text.isEmpty() ? QStringLiteral("0 seconds") : text;
    });
}

QString CounterDigitText(double days, double hours, double minutes, double seconds, bool showDays) {
    QString text;
    if (showDays)
        text = (days == 0 ? QString() : ShortestText(days)) + u' ';
    return text + twoDigits(hours) + u' ' + twoDigits(minutes) + u' ' + twoDigits(seconds);
}

QString CounterHeadings(bool showDays) {
    // The headings are fixed strings whose spacing places each heading over its digit group.
    return showDays ? QStringLiteral("day      hour     min     sec")
                    : QStringLiteral("hour     min     sec");
}
