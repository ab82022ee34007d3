/*
 * Builds the version line and the idle source line that the about window shows.
 */
#include "AboutText.h"

#include <QStringList>

QString VersionText(const QString& version) {
    const QStringList parts = version.split(u'.');
    const auto part = [&parts](qsizetype i) {
        const QString text = parts.value(i);
        // A missing or empty part shows as 0: "2" gives "Version 2.0.0".
        return text.isEmpty() ? QStringLiteral("0") : text;
    };
    return QStringLiteral("Version %1.%2.%3")
        .arg(part(0), part(1), part(parts.size() >= 4 ? 3 : 2));
}

QString IdleDetectionText(const QString& sourceName) {
    return QStringLiteral("Idle detection: ") +
           (sourceName.isEmpty() ? QStringLiteral("not available: all time counts as active")
                                 : sourceName);
}
