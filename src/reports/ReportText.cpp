/*
 * Turns seconds and active shares into the text the report's tables show.
 */
#include "ReportText.h"

#include "ui/TimeDescription.h"

QString DurationText(double seconds, bool decimalHours) {
    // Decimal hours round to two places: 11520 seconds gives "3.20 h".
    if (decimalHours)
        return QString::number(seconds / 3600.0, 'f', 2) + QStringLiteral(" h");
    double days = 0;
    double hours = 0;
    double minutes = 0;
    double wholeSeconds = 0;
    return CalcTimeDescription(seconds * 1000.0, days, hours, minutes, wholeSeconds).trimmed();
}

QString ShareText(const ReportRow& row) {
    const std::optional<double> share = row.activeShare();
    return share ? QStringLiteral("%1%").arg(qRound(*share * 100.0)) : QStringLiteral("–");
}
