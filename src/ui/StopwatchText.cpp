/*
 * Text helpers for the stopwatch window. They cover the caption with its numbered default, the key
 * name derived from the caption, the tray tip and the tool tips. Time descriptions are made by
 * CalcTimeDescription, whose day, hour, minute and second outputs are thrown away here.
 */
#include "StopwatchText.h"

#include "TimeDescription.h"
#include "app/Text.h"

namespace {

QString descriptionOf(double ms) {
    double days = 0;
    double hours = 0;
    double minutes = 0;
    double seconds = 0;
    // The parts are written into locals and discarded; only the text is kept.
    return CalcTimeDescription(ms, days, hours, minutes, seconds);
}

} // namespace

QString StopwatchCaption(const QString& typedName, qint32 number) {
    const QString name = TrimBlanks(typedName);
    // A name that is blank after trimming falls back to the number, so a typed name of "   " with
    // number 3 gives "Stopwatch 3".
    return name.isEmpty() ? QStringLiteral("Stopwatch %1").arg(number) : name;
}

QString StopwatchKeyName(const QString& caption) {
    // The caption is copied before replace, which would otherwise change it in place. Spaces are
    // encoded before lowering, so the result has "%20" in place of each space.
    return QString(caption).replace(u' ', QStringLiteral("%20")).toLower();
}

QString StopwatchTipText(const QString& caption, bool paused, bool showActive,
                         const QString& totalDescription, const QString& activeDescription) {
    const QString state = paused ? QStringLiteral(" paused at ") : QStringLiteral(" running for ");
    // With showActive set, only the active description is shown, followed by a note that it is
    // active time.
    if (showActive)
        return caption + state + activeDescription + QStringLiteral(" (active time) ");
    return caption + state + totalDescription;
}

AutoSaveOffer AutoSaveTip(qint32 saveInterval) {
    // Any interval below 1, including zero and negatives, disables the offer. Exactly 1 uses the
    // singular, and 30 gives "every 30 seconds".
    if (saveInterval < 1)
        return {false, QStringLiteral("Can't save automatically")};
    if (saveInterval == 1)
        return {true,
                QStringLiteral("Save the total of this stopwatch automatically every second")};
    return {true, QStringLiteral("Save the total of this stopwatch automatically every %1 seconds")
                      .arg(saveInterval)};
}

QString LastLoadToolTip(double total, double active) {
    // The text starts with a space, and each description keeps its trailing space from
    // UnitFromVal.
    return QStringLiteral(" Last saved time: ") + descriptionOf(total) +
           QStringLiteral(" Active time: ") + descriptionOf(active);
}

QString TrimmedDescription(double ms) {
    // Trimming removes the trailing space UnitFromVal leaves after the last unit.
    return descriptionOf(ms).trimmed();
}
