/*
 * Holds the options dialog's rules that need no widget: correcting timing entries, the characters
 * each entry accepts, weekday numbering, the log-on command, and moving values between the
 * controls, the settings in memory and the registry. LoadOptionValues turns the stored
 * milliseconds into seconds text for the controls. SaveOptionValues turns that text back into
 * numbers, sets the in-memory settings first and then writes each one to the registry, together
 * with the Run entry.
 */
#include "modOptions.h"

#include "app/AppError.h"
#include "app/AppGlobals.h"
#include "app/Numbers.h"
#include "app/Settings.h"
#include "modRegistry.h"

#include <QCoreApplication>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double MaxTimingSeconds = 3600;
constexpr QChar Backspace(8);

struct TimingRule {
    QString whenZero;
    double lowerBound; // 0: none
    QString atLowerBound;
    double stepsPerSecond; // the value is rounded to whole steps
};

// For Idle, 0 becomes "60" with no lower bound and whole seconds. For Save, 0 becomes "60" with a
// lower bound of 1. For Refresh, 0 becomes "1", values below 0.01 are raised to it, and values
// keep hundredths.
TimingRule ruleFor(TimingEntry entry) {
    switch (entry) {
    case TimingEntry::Idle:
        return {QStringLiteral("60"), 0, QString(), 1};
    case TimingEntry::Save:
        return {QStringLiteral("60"), 1, QStringLiteral("1"), 1};
    default:
        return {QStringLiteral("1"), 0.01, QStringLiteral("0.01"), 100};
    }
}

// Rounds first and then clamps to the qint32 range, so an overlong entry is stored as the largest
// value instead of overflowing.
qint32 toLong(double value) {
    const double limited =
        std::clamp(RoundHalfEven(value), double(std::numeric_limits<qint32>::min()),
                   double(std::numeric_limits<qint32>::max()));
    return static_cast<qint32>(limited);
}

// Seconds text to milliseconds, so "1.5" gives 1500; secondsText turns 1500 back into 1.5.
qint32 milliseconds(const QString& seconds) {
    return toLong(LeadingNumber(seconds) * 1000);
}

QString secondsText(qint32 milliseconds) {
    return ShortestText(milliseconds / 1000.0);
}

void storeNumber(const QString& name, qint32 value) {
    SetRegSetting(name, QString::number(value));
}

// A hand-made entry that already runs this command keeps what else it says.
void setRunAtLogon(bool on) {
    if (!on) {
        Reg_DeleteValue(HKEY_CURRENT_USER, RunKeyPath, ProductName);
        return;
    }
    const QString command = StartupCommand(QCoreApplication::applicationFilePath());
    if (Reg_QueryValue(HKEY_CURRENT_USER, RunKeyPath, ProductName, true).toString() != command)
        RegSetKeyValue(HKEY_CURRENT_USER, RunKeyPath, ProductName, command, REG_SZ, true);
}

} // namespace

QString CorrectedTimingText(TimingEntry entry, const QString& text) {
    const double value = LeadingNumber(text);
    const TimingRule rule = ruleFor(entry);
    // The upper limit is tested before the sign, so "-5000" comes back through the recursion as
    // "3600". For Refresh, "2.345" becomes 234.5 steps, which rounds to 234 and gives 2.34. For
    // Save, "0.4" becomes "1".
    if (value > MaxTimingSeconds)
        return ShortestText(MaxTimingSeconds);
    if (value < 0)
        return CorrectedTimingText(entry, ShortestText(std::fabs(value)));
    if (value == 0)
        return rule.whenZero;
    if (value < rule.lowerBound)
        return rule.atLowerBound;
    return ShortestText(RoundHalfEven(value * rule.stepsPerSecond) / rule.stepsPerSecond);
}

bool IsNumericEntryCharacter(QChar c) {
    return c == Backspace || c == u'.' || (c >= u'0' && c <= u'9');
}

bool IsPasswordCharacter(QChar c) {
    return c == Backspace || (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') ||
           (c >= u'a' && c <= u'z');
}

QString SlewCountText(double compensationMs) {
    const double seconds = compensationMs / 1000;
    // Exactly one second either way, 1000 or -1000 ms, takes the singular word; 2500 ms gives "2.5
    // seconds".
    if (seconds == 0)
        return QStringLiteral("No adjustments have been made to the counters");
    const QString unit =
        std::fabs(seconds) == 1 ? QStringLiteral(" second") : QStringLiteral(" seconds");
    return QStringLiteral("Counters have been adjusted by ") + ShortestText(seconds) + unit;
}

QString WeekdayName(int day) {
    // The system counts from 1 Monday to 7 Sunday.
    return QLocale::system().dayName(day == 1 ? 7 : day - 1, QLocale::LongFormat);
}

int ShownFirstDay(int firstDayOfWeek) {
    if (firstDayOfWeek >= 1 && firstDayOfWeek <= 7)
        return firstDayOfWeek;
    const int systemDay = QLocale::system().firstDayOfWeek();
    // Outside 1 to 7 the system's first day is used, converted from Qt's Monday-is-1 to this
    // program's Sunday-is-1, so Qt::Sunday gives 1 and Monday gives 2.
    return systemDay == Qt::Sunday ? 1 : systemDay + 1;
}

QString StartupCommand(const QString& programPath) {
    QString quoted;
    for (const QChar c : programPath) {
        // Each quote, backtick, dollar sign and backslash gets a backslash in front, and each "%"
        // is doubled. For example, /opt/my app/x%y becomes "/opt/my app/x%%y" /Startup.
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
        if (c == u'%')
            quoted += u'%';
    }
    return u'"' + quoted + QStringLiteral("\" /Startup");
}

bool RunsAtLogon() {
    return passOn(QStringLiteral("RunsAtLogon&"), [&] {
        // Any non-empty entry under the product's name counts as running at log-on, even one with
        // a different command.
        return !Reg_QueryValue(HKEY_CURRENT_USER, RunKeyPath, ProductName, true)
                    .toString()
                    .isEmpty();
    });
}

OptionValues LoadOptionValues() {
    return passOn(QStringLiteral("LoadOptionValues&"), [&] {
        OptionValues values;
        values.useTrayIcon = UseTrayIcon;
        values.showDays = ShowDays;
        values.runOnStartup = RunsAtLogon();
        values.startHidden = GetRegCheckBox(QStringLiteral("StartHidden"), 0);
        values.slewClock = SlewClock;
        values.idlePeriod = secondsText(IdlePeriod);
        // SaveInterval is held in seconds, while IdlePeriod and RefreshInterval are held in
        // milliseconds, so only those two go through secondsText.
        values.saveInterval = ShortestText(SaveInterval);
        values.refreshInterval = secondsText(RefreshInterval);
        values.firstDayOfWeek = FirstDayOfWeek;
        return values;
    });
}

void SaveOptionValues(const OptionValues& values) {
    passOn(QStringLiteral("SaveOptionValues&"), [&] {
        UseTrayIcon = values.useTrayIcon;
        ShowDays = values.showDays;
        IdlePeriod = milliseconds(values.idlePeriod);
        SaveInterval = toLong(LeadingNumber(values.saveInterval));
        RefreshInterval = milliseconds(values.refreshInterval);
        FirstDayOfWeek = values.firstDayOfWeek;
        SlewClock = values.slewClock;
        storeNumber(QStringLiteral("IdlePeriod"), IdlePeriod);
        storeNumber(QStringLiteral("SaveInterval"), SaveInterval);
        storeNumber(QStringLiteral("RefreshInterval"), RefreshInterval);
        SetRegBoolean(QStringLiteral("SlewClock"), SlewClock);
        // SlewFactor and MaxSlewRatio are not in OptionValues; they are written back from the
        // values already in memory.
        storeNumber(QStringLiteral("SlewFactor"), SlewFactor);
        storeNumber(QStringLiteral("MaxSlewRatio"), MaxSlewRatio);
        // Limits the stored day to 0 to 7, so -3 is stored as 3.
        storeNumber(QStringLiteral("FirstDayOfWeek"), std::abs(FirstDayOfWeek % 8));
        setRunAtLogon(values.runOnStartup);
        SetRegBoolean(QStringLiteral("UseTrayIcon"), UseTrayIcon);
        // A greyed check box (2) is saved as on, the same as checked.
        SetRegBoolean(QStringLiteral("StartHidden"), values.startHidden != 0);
        SetRegBoolean(QStringLiteral("ShowDays"), ShowDays);
    });
}
