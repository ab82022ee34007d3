#pragma once

#include <QString>

// Rounds to the nearest whole number, a half going to the even neighbour (2.5 -> 2, 3.5 -> 4).
double RoundHalfEven(double value);

// The leading numeric value of a text, "." being the decimal point: leading blanks are
// skipped, then an optional sign, digits with at most one point and an optional exponent.
// A text that does not start with a number reads as 0 ("12abc" -> 12, "abc" -> 0).
double LeadingNumber(const QString& text);

// The shortest decimal text of a number, "." being the decimal point: "36000000", "12.5", and
// "0" for a negative zero.
QString ShortestText(double value);

// A whole text converted to a 32-bit integer, a fraction rounded half to even.
// Raises ErrTypeMismatch when the text is not a number and ErrOverflow when it does not fit.
qint32 ToLong(const QString& text);
