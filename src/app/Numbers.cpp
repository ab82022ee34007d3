#include "Numbers.h"

#include "AppError.h"

#include <QLocale>

#include <cmath>
#include <limits>

namespace {

struct ParsedNumber {
    double value = 0;
    // 0 can mean "no number" because a number that is found always spans at least one digit.
    qsizetype end = 0; // index just past the number, 0 when there is none
};

qsizetype skipDigits(const QString& text, qsizetype i) {
    // Only ASCII digits count, since isDigit also accepts the digits of other scripts.
    while (i < text.size() && text.at(i).isDigit() && text.at(i).unicode() < 128)
        ++i;
    return i;
}

// Finds the number at the start of text: blanks, sign, digits, one point, exponent.
ParsedNumber parseLeadingNumber(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && (text.at(i) == u' ' || text.at(i) == u'\t'))
        ++i;
    const qsizetype start = i;
    if (i < text.size() && (text.at(i) == u'+' || text.at(i) == u'-'))
        ++i;
    const qsizetype intStart = i;
    i = skipDigits(text, i);
    bool digits = i > intStart;
    if (i < text.size() && text.at(i) == u'.') {
        const qsizetype fracStart = i + 1;
        const qsizetype fracEnd = skipDigits(text, fracStart);
        // A point counts only next to a digit: "5." and ".5" are numbers, while a lone "." is not.
        if (digits || fracEnd > fracStart) {
            digits = true;
            i = fracEnd;
        }
    }
    if (!digits)
        return {};
    if (i < text.size() && (text.at(i) == u'e' || text.at(i) == u'E')) {
        qsizetype e = i + 1;
        if (e < text.size() && (text.at(e) == u'+' || text.at(e) == u'-'))
            ++e;
        const qsizetype expEnd = skipDigits(text, e);
        // An "e" without exponent digits stays outside the number, so "3e" reads as 3.
        if (expEnd > e)
            i = expEnd;
    }
    bool ok = false;
    const double value = QStringView(text).mid(start, i - start).toDouble(&ok);
    return {ok ? value : 0.0, i};
}

} // namespace

double RoundHalfEven(double value) {
    // Relies on the default rounding mode, which is round to nearest with ties to even.
    return std::nearbyint(value);
}

QString ShortestText(double value) {
    // A negative zero compares equal to 0, so it also gives "0" and never "-0".
    if (value == 0)
        return QStringLiteral("0");
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

double LeadingNumber(const QString& text) {
    return parseLeadingNumber(text).value;
}

qint32 ToLong(const QString& text) {
    const QString trimmed = text.trimmed();
    const ParsedNumber number = parseLeadingNumber(trimmed);
    // For "12abc", end is 2 of 5, so it is a mismatch; an empty text gives end 0.
    if (number.end == 0 || number.end != trimmed.size())
        raiseError(ErrTypeMismatch, QStringLiteral("Type mismatch"));
    const double rounded = RoundHalfEven(number.value);
    if (!std::isfinite(rounded) || rounded < std::numeric_limits<qint32>::min() ||
        rounded > std::numeric_limits<qint32>::max())
        raiseError(ErrOverflow, QStringLiteral("Overflow"));
    return static_cast<qint32>(rounded);
}
