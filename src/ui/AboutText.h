#pragma once

#include <QString>

// What the about window says and where its links lead.

inline const QString DefaultTickwellURL = QStringLiteral("https://www.larchmere.co.uk/tickwell");
inline const QString DefaultLarchmereURL = QStringLiteral("https://www.larchmere.co.uk");
inline const QString CopyrightNotice =
    QStringLiteral("Copyright \u00a9 2004-2026 Larchmere Limited. All rights reserved.");

// "Version " with the major, minor and revision numbers: 1.2.0.4 shows as "Version 1.2.4",
// where the third place is always 0 and the revision comes fourth; a three-part version
// 1.0.3 shows as it stands.
QString VersionText(const QString& version);

// "Idle detection: " and the idle source in use, or that there is none.
QString IdleDetectionText(const QString& sourceName);
