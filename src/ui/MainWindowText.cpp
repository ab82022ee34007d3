/*
 * Plain functions for the main window's texts and rules, with no widgets involved. The period
 * table pairs each selector name with pointers to its total and active counters and their
 * captions; PeriodItems and PeriodFor both read that one table, so the selector's items and the
 * lookups always agree. The remaining functions assemble captions, the user line and the report
 * messages from the product name and the values they are given.
 */
#include "MainWindowText.h"

#include "app/AppGlobals.h"
#include "app/Counters.h"

#include <QLocale>

#include <array>

namespace {

const std::array<Period, 3>& periods() {
    // Built once, on the first call. Each entry holds pointers to the counters, not copies, so a
    // Period taken from it always reads the counters' current values.
    static const std::array<Period, 3> table{{
        {QStringLiteral("since startup"), &TotalTicks, &TotalActive,
         QStringLiteral("Total time since startup"), QStringLiteral("Active since startup")},
        {QStringLiteral("today"), &TotalToday, &ActiveToday, QStringLiteral("Total time today"),
         QStringLiteral("Active today")},
        {QStringLiteral("this week"), &TotalThisWeek, &ActiveThisWeek,
         QStringLiteral("Total time this week"), QStringLiteral("Active this week")},
    }};
    return table;
}

} // namespace

QStringList PeriodItems() {
    QStringList items;
    for (const Period& period : periods())
        items << period.name;
    return items;
}

Period PeriodFor(const QString& selectorText) {
    for (const Period& period : periods()) {
        if (period.name == selectorText)
            return period;
    }
    // The fallback looks up DefaultPeriod by name, so DefaultPeriod must be one of the table's
    // names; otherwise this recursion would never end.
    return PeriodFor(DefaultPeriod);
}

bool ProjectNameKeyAccepted(int keyAscii) {
    // The codes match the character ranges listed in the header. NameKeyFilter skips control codes
    // and 127 before calling this, so in practice only printable characters are judged here.
    return keyAscii == 8 || keyAscii == 32 || (keyAscii >= 45 && keyAscii <= 59) ||
           (keyAscii >= 64 && keyAscii <= 90) || keyAscii == 92 || keyAscii == 95 ||
           (keyAscii >= 97 && keyAscii <= 122) || keyAscii == 126;
}

QString MainCaption(const QString& projectName) {
    return projectName.isEmpty() ? ProductName : ProductName + QStringLiteral(" - ") + projectName;
}

QString UserLine(const QString& userName, const QString& computerName, bool startedAtLogon,
                 const QDateTime& startTime) {
    QString line =
        userName != UnknownName
            ? QStringLiteral("Logged in as %1 on computer %2").arg(userName, computerName)
            : QStringLiteral("Not logged in.  Computer name: ") + computerName;
    // The time and date are added only for a start at log-on. The date uses the system locale's
    // short format.
    if (startedAtLogon)
        line += QStringLiteral(" at %1 on %2")
                    .arg(LongTimeText(startTime.time()),
                         QLocale::system().toString(startTime.date(), QLocale::ShortFormat));
    return line;
}

QString ActiveTimeNote(bool activeTimeDetected) {
    return activeTimeDetected
               ? QString()
               : QStringLiteral("\nActive time is not being detected: all time counts as active.");
}

QString LogonProjectName(const QString& userName) {
    return userName + QStringLiteral(" logged on");
}

QString LongTimeText(const QTime& time) {
    QString format = QLocale::system().timeFormat(QLocale::LongFormat);
    // Every 't' (the time zone) is removed from the locale's long format. Trimming then drops the
    // space it leaves, so "h:mm:ss AP t" becomes "h:mm:ss AP".
    format.remove(QLatin1Char('t'));
    return time.toString(format.trimmed());
}

QString ReportsMissingDetails(const QString& programPath) {
    return QStringLiteral("The software is unable to locate the file for running reports. The "
                          "missing file is:\r\n%1\r\n Try running it manually or from the Windows "
                          "start menu. If you still have problems you may need to reinstall %2")
        .arg(programPath, ProductName);
}

// The error code is written as a plain decimal number ahead of the path and product name.
QString ReportsFailedDetails(long result, const QString& programPath) {
    return QStringLiteral("The error code is: %1\r\nTry running the file: %2 manually or run "
                          "reports from the windows start menu. If the problem persists you may "
                          "need to reinstall %3")
        .arg(QString::number(result), programPath, ProductName);
}
