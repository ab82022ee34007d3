/*
 * Builds the main window's tray tip text from MainTipParts, and packs text into and out of the
 * fixed tip field. MainTipText puts the no-detection warning ahead of the counter text. TipField
 * stores a zero-terminated text padded or cut to TipFieldLength, and TipFieldText reads it back.
 */
#include "TrayTip.h"

namespace {

QString counterTipText(const MainTipParts& parts) {
    QString text;
    if (parts.customRunning)
        text = (parts.customOnlyActive ? QStringLiteral("active for ")
                                       : QStringLiteral("running for ")) +
               parts.customDescription;
    else
        text = parts.activeCaption + QStringLiteral(": ") + parts.activeDescription;
    if (!parts.projectName.isEmpty())
        return parts.projectName + QStringLiteral(" - ") + text;
    // Only reached without a project name, so "active for 5 minutes " becomes "Active for 5
    // minutes ".
    if (!text.isEmpty())
        text[0] = text.at(0).toUpper();
    return text;
}

} // namespace

QString MainTipText(const MainTipParts& parts) {
    const QString undetected =
        parts.activeTimeDetected ? QString() : QStringLiteral("Active time not detected. ");
    return undetected + counterTipText(parts);
}

QString FirstTipText(const QString& activeDescription) {
    return QStringLiteral("Active today for ") + activeDescription;
}

QString TipField(const QString& text) {
    // "abc" gives "abc", the zero character and 60 spaces; a 70-character text keeps its first 64
    // and loses the zero.
    QString field = (text + QChar(u'\0')).leftJustified(TipFieldLength, u' ', true);
    // A cut through a character made of two halves would leave half a character.
    if (field.back().isHighSurrogate())
        field.back() = u' ';
    return field;
}

QString TipFieldText(const QString& field) {
    // A cut field holds no zero character, so it is returned whole.
    const qsizetype end = field.indexOf(QChar(u'\0'));
    return end < 0 ? field : field.left(end);
}
