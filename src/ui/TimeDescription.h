#pragma once

#include <QString>

// Milliseconds as words and as the digit groups of a counter. Both read the ShowDays setting:
// without it, days are folded into the hours.

// The days, hours, minutes and seconds of ticks, rounded to the second; days is left as it was
// when days are not shown.
void CalcTimeParts(double ticks, double& days, double& hours, double& minutes, double& seconds);

// The description of ticks ("1 hour 2 minutes 5 seconds ", every part ending in a space),
// or "0 seconds" when every part is zero. The parts come back through the references; days
// is left as it was when days are not shown.
QString CalcTimeDescription(double ticks, double& days, double& hours, double& minutes,
                            double& seconds);

// One part of a description: "" for 0, "1 hour " for 1 or -1, "2 hours " otherwise.
QString UnitFromVal(double value, const QString& unit);

// The digit groups of a counter: "1 01 01 01" with days shown (no day digits at all for 0
// days), "25 01 01" without.
QString CounterDigitText(double days, double hours, double minutes, double seconds, bool showDays);

// The unit headings above the digit groups.
QString CounterHeadings(bool showDays);
