#pragma once

#include <QString>

// The rules of the options dialog that need no widget: what its entries accept and show, how
// the stored settings fill it and how its values are saved and put into the running program.

enum class TimingEntry { Idle, Save, Refresh };

// The text an entry shows once it loses the focus: within 0 to 3600 seconds, 0 replaced by the
// entry's default, below its lower bound raised to it, otherwise rounded (to whole seconds, the
// refresh to hundredths; halves to even). A negative value counts as its absolute value.
QString CorrectedTimingText(TimingEntry entry, const QString& text);

// The characters a timing entry takes: digits, "." and Backspace.
bool IsNumericEntryCharacter(QChar c);
// The characters a password entry takes: Backspace, digits and the letters A to Z.
bool IsPasswordCharacter(QChar c);

// What the clock synchronisation has taken off or added, in words.
QString SlewCountText(double compensationMs);

// The user's name of weekday day, counted from 1 Sunday to 7 Saturday.
QString WeekdayName(int day);
// The weekday a stored first day stands for: 0 is the system's own first day.
int ShownFirstDay(int firstDayOfWeek);

// Run at log-on: the entry under the product's name in the current user's Run key.
inline const QString RunKeyPath =
    QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Run");
// The command that starts the program at log-on: its path quoted as a desktop entry's Exec
// line wants it, so that spaces, quotes and "%" in the path survive, then "/Startup".
QString StartupCommand(const QString& programPath);
bool RunsAtLogon();

// Everything the dialog shows and saves, as its controls hold it.
struct OptionValues {
    bool useTrayIcon = true;
    bool runOnStartup = false;
    int startHidden = 0; // a check box's state: 0 unchecked, 1 checked, 2 greyed
    bool showDays = false;
    bool slewClock = true;
    QString idlePeriod;      // seconds
    QString saveInterval;    // seconds
    QString refreshInterval; // seconds
    int firstDayOfWeek = 2;  // 1 Sunday ... 7 Saturday, 0 the system's own
};

// From the settings record in memory, the Run key and "StartHidden".
OptionValues LoadOptionValues();
// Into the settings record and the registry, and the Run key written or deleted.
void SaveOptionValues(const OptionValues& values);
