#include "AboutText.h"

#include <QStringList>

QString VersionText(const QString& version) {
    const QStringList parts = version.split(u'.');
    const QString major = parts.value(0, QStringLiteral("0"));
    const QString minor = parts.value(1, QStringLiteral("0"));
    const QString revision =
        parts.size() >= 4 ? parts.at(3) : parts.value(2, QStringLiteral("0"));
    return QStringLiteral("Version %1.%2.%3").arg(major, minor, revision);
}
