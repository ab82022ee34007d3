#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// The main window's rules that need no widget: the periods it shows, what the project name
// accepts, its caption and user line, and the texts of the reports launch.

// The items of the period selector, in their order.
QStringList PeriodItems();
inline const QString DefaultPeriod = QStringLiteral("today");

// One period: the counters it shows and their captions.
struct Period {
    QString name;
    double* total = nullptr;
    double* active = nullptr;
    QString totalCaption;
    QString activeCaption;
};

// The period of a selector text; a text that is none of the items gives "today".
Period PeriodFor(const QString& selectorText);

// The characters typed into the project name that it takes: backspace, space, "-" to ";",
// "@" to "Z", "\", "_", "a" to "z" and "~". Anything else beeps and changes nothing.
bool ProjectNameKeyAccepted(int keyAscii);

// "Tickwell - <project>", or "Tickwell" alone for an empty project name.
QString MainCaption(const QString& projectName);

// Who is logged in on which computer; started at log-on, also when the program started.
QString UserLine(const QString& userName, const QString& computerName, bool startedAtLogon,
                 const QDateTime& startTime);

// What the user line adds where no idle source answers; empty where one does.
QString ActiveTimeNote(bool activeTimeDetected);

// The project name given at a start at log-on, until one is stored.
QString LogonProjectName(const QString& userName);

// The time with seconds in the system's format, without the time zone.
QString LongTimeText(const QTime& time);

// The details of the two reports messages.
QString ReportsMissingDetails(const QString& programPath);
QString ReportsFailedDetails(long result, const QString& programPath);
