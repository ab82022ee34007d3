/*
 * Loads the settings record from the current user's settings. Each value falls back to its
 * default, and any error passes on with the routine name in front of its source. Whole-number
 * settings go through ToLong, so stored text that is not a number, or that overflows, raises an
 * error. FirstDayOfWeek is read leniently by its leading number instead.
 */
#include "Settings.h"

#include "AppError.h"
#include "Numbers.h"
#include "data/modDataPath.h"
#include "data/modTimeDatabase.h"
#include "settings/modRegistry.h"

#include <cmath>

namespace {

bool readBoolean(const QString& name, bool defaultValue) {
    return GetRegBoolean(name, defaultValue, QString(), HKEY_CURRENT_USER);
}

qint32 readLong(const QString& name, const QString& defaultText) {
    return ToLong(GetRegSetting(name, defaultText, QString(), true, HKEY_CURRENT_USER));
}

} // namespace

qint32 FirstDayOfWeekFromText(const QString& text) {
    // fmod keeps the sign of the dividend, hence fabs: -3 stays -3 and becomes 3, while 9.5 rounds
    // to 10 and gives 2.
    const double day = std::fmod(RoundHalfEven(LeadingNumber(text)), 8.0);
    return static_cast<qint32>(std::fabs(day));
}

QString DebugLogTarget(const QString& dataPath) {
    const qsizetype dot = dataPath.lastIndexOf(u'.');
    // "/x/data.twd" gives "/x/dataDebug.Log"; a path without any dot gets the suffix appended
    // whole.
    return (dot < 0 ? dataPath : dataPath.left(dot)) + QStringLiteral("Debug.Log");
}

void LoadSettingsFromRegistry() {
    passOn(QStringLiteral("Public Sub LoadSettingsFromRegistry()&"), [&] {
        LogDebugDatabase = readBoolean(QStringLiteral("LogDebugDatabase"), false);
        LogDebugEventLog = readBoolean(QStringLiteral("LogDebugEventLog"), false);
        if (LogDebugEventLog)
            StartEventLogging(DebugLogTarget(GetDataPath(QStringLiteral("/data.twd"))));
        // Set only after both flags are read, since it combines them.
        LogDebug = LogDebugEventLog || LogDebugDatabase;
        IdlePeriod = readLong(QStringLiteral("IdlePeriod"), QStringLiteral("60000"));
        SaveInterval = readLong(QStringLiteral("SaveInterval"), QStringLiteral("60"));
        RefreshInterval = readLong(QStringLiteral("RefreshInterval"), QStringLiteral("1000"));
        SlewClock = readBoolean(QStringLiteral("SlewClock"), true);
        SlewFactor = readLong(QStringLiteral("SlewFactor"), QStringLiteral("53"));
        MaxSlewRatio = readLong(QStringLiteral("MaxSlewRatio"), QStringLiteral("4"));
        // Read as text rather than through readLong, so a bad or out-of-range value maps into 0 to
        // 7 instead of raising.
        FirstDayOfWeek = FirstDayOfWeekFromText(GetRegSetting(QStringLiteral("FirstDayOfWeek"),
                                                              QStringLiteral("2"), QString(), true,
                                                              HKEY_CURRENT_USER));
        UseTrayIcon = readBoolean(QStringLiteral("UseTrayIcon"), true);
        ShowDays = readBoolean(QStringLiteral("ShowDays"), false);
    });
}
