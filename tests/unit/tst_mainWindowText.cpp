/*
 * Checks the text helpers behind the main window. These cover how the period selector's text maps
 * to a period's captions and counters, which key codes a project name may take, the window
 * caption, the logged-in line, the long time format, the report error details and the version
 * line. Each helper is a free function taking plain values, so every test calls it directly with
 * table rows and compares the text or pointers it returns.
 */
#include "app/AppGlobals.h"
#include "app/Counters.h"
#include "ui/AboutText.h"
#include "ui/MainWindowText.h"

#include <QTest>

class tst_mainWindowText : public QObject {
    Q_OBJECT
private slots:
    void periods_data();
    void periods();
    void projectNameKeys_data();
    void projectNameKeys();
    void caption_data();
    void caption();
    void userLine_data();
    void userLine();
    void longTimeHasSecondsAndNoZone();
    void reportsDetails();
    void version_data();
    void version();
};

void tst_mainWindowText::periods_data() {
    QTest::addColumn<QString>("selectorText");
    QTest::addColumn<QString>("name");
    // The period's total and active fields are pointers to the global counters, so rows compare
    // addresses rather than values.
    QTest::addColumn<double*>("total");
    QTest::addColumn<double*>("active");
    QTest::addColumn<QString>("totalCaption");
    QTest::addColumn<QString>("activeCaption");
    QTest::addRow("today") << "today"
                           << "today" << &TotalToday << &ActiveToday << "Total time today"
                           << "Active today";
    QTest::addRow("this week") << "this week"
                               << "this week" << &TotalThisWeek << &ActiveThisWeek
                               << "Total time this week"
                               << "Active this week";
    QTest::addRow("since startup")
        << "since startup"
        << "since startup" << &TotalTicks << &TotalActive << "Total time since startup"
        << "Active since startup";
    // Matching is exact: any other text, a change of case or an empty string all give the today
    // period.
    QTest::addRow("unknown text is today")
        << "yesterday"
        << "today" << &TotalToday << &ActiveToday << "Total time today"
        << "Active today";
    QTest::addRow("case matters") << "This Week"
                                  << "today" << &TotalToday << &ActiveToday << "Total time today"
                                  << "Active today";
    QTest::addRow("empty is today") << ""
                                    << "today" << &TotalToday << &ActiveToday << "Total time today"
                                    << "Active today";
}

void tst_mainWindowText::periods() {
    QFETCH(QString, selectorText);
    QFETCH(QString, name);
    QFETCH(double*, total);
    QFETCH(double*, active);
    QFETCH(QString, totalCaption);
    QFETCH(QString, activeCaption);
    const Period period = PeriodFor(selectorText);
    QCOMPARE(period.name, name);
    QCOMPARE(period.total, total);
    QCOMPARE(period.active, active);
    QCOMPARE(period.totalCaption, totalCaption);
    QCOMPARE(period.activeCaption, activeCaption);
    // Whatever period comes back, its name must be one of the items the selector offers.
    QVERIFY(PeriodItems().contains(period.name));
}

void tst_mainWindowText::projectNameKeys_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("accepted");
    // The rows accept backspace, space, - . /, digits, : and ;, @, letters of either case,
    // backslash, _ and ~. Each accepted range is tested at both ends against its rejected
    // neighbour, such as , before - and < after ;.
    QTest::addRow("backspace") << 8 << true;
    QTest::addRow("tab") << 9 << false;
    QTest::addRow("space") << 32 << true;
    QTest::addRow("!") << 33 << false;
    QTest::addRow(",") << 44 << false;
    QTest::addRow("-") << 45 << true;
    QTest::addRow(".") << 46 << true;
    QTest::addRow("/") << 47 << true;
    QTest::addRow("0") << 48 << true;
    QTest::addRow("9") << 57 << true;
    QTest::addRow(":") << 58 << true;
    QTest::addRow(";") << 59 << true;
    QTest::addRow("<") << 60 << false;
    QTest::addRow("?") << 63 << false;
    QTest::addRow("@") << 64 << true;
    QTest::addRow("A") << 65 << true;
    QTest::addRow("Z") << 90 << true;
    QTest::addRow("[") << 91 << false;
    QTest::addRow("backslash") << 92 << true;
    QTest::addRow("]") << 93 << false;
    QTest::addRow("^") << 94 << false;
    QTest::addRow("_") << 95 << true;
    QTest::addRow("`") << 96 << false;
    QTest::addRow("a") << 97 << true;
    QTest::addRow("z") << 122 << true;
    QTest::addRow("{") << 123 << false;
    QTest::addRow("|") << 124 << false;
    QTest::addRow("}") << 125 << false;
    QTest::addRow("~") << 126 << true;
    // Delete and codes above the ASCII range, such as 0xe9, are refused.
    QTest::addRow("delete") << 127 << false;
    QTest::addRow("e acute") << 0xe9 << false;
}

void tst_mainWindowText::projectNameKeys() {
    QFETCH(int, key);
    QFETCH(bool, accepted);
    QCOMPARE(ProjectNameKeyAccepted(key), accepted);
}

void tst_mainWindowText::caption_data() {
    QTest::addColumn<QString>("projectName");
    QTest::addColumn<QString>("caption");
    // An empty name gives the bare caption. Any other name follows " - " exactly as typed, with
    // its spaces kept.
    QTest::addRow("empty") << ""
                           << "Tickwell";
    QTest::addRow("name") << "Annual report"
                          << "Tickwell - Annual report";
    QTest::addRow("spaces as typed") << " x "
                                     << "Tickwell -  x ";
}

void tst_mainWindowText::caption() {
    QFETCH(QString, projectName);
    QFETCH(QString, caption);
    QCOMPARE(MainCaption(projectName), caption);
}

void tst_mainWindowText::userLine_data() {
    QTest::addColumn<QString>("user");
    QTest::addColumn<bool>("atLogon");
    QTest::addColumn<QString>("start");
    QTest::addRow("known user") << "alice" << false << "Logged in as alice on computer desk";
    // The user text "<Unknown>" switches to the not-logged-in wording, with two spaces before the
    // computer name.
    QTest::addRow("unknown user") << "<Unknown>" << false << "Not logged in.  Computer name: desk";
    QTest::addRow("known user at log-on")
        << "alice" << true << "Logged in as alice on computer desk at ";
    QTest::addRow("unknown user at log-on")
        << "<Unknown>" << true << "Not logged in.  Computer name: desk at ";
}

void tst_mainWindowText::userLine() {
    QFETCH(QString, user);
    QFETCH(bool, atLogon);
    QFETCH(QString, start);
    const QDateTime startTime(QDate(2026, 12, 5), QTime(10, 20, 30));
    const QString line = UserLine(user, QStringLiteral("desk"), atLogon, startTime);
    QVERIFY2(line.startsWith(start), qPrintable(line));
    // Without the log-on flag the line ends right after the computer name.
    if (!atLogon) {
        QCOMPARE(line, start);
        return;
    }
    // At log-on the line continues with " at ", the long time, " on " and the date in the system
    // locale's short format, so the expected text is built with the same locale call.
    const QString date = QLocale::system().toString(startTime.date(), QLocale::ShortFormat);
    QCOMPARE(line.mid(start.size()),
             LongTimeText(startTime.time()) + QStringLiteral(" on ") + date);
}

void tst_mainWindowText::longTimeHasSecondsAndNoZone() {
    const QString text = LongTimeText(QTime(10, 20, 30));
    QVERIFY2(text.contains(QStringLiteral("10:20:30")), qPrintable(text));
    const QString zone = QDateTime::currentDateTime().timeZoneAbbreviation();
    // The zone check is skipped when the system gives no abbreviation, since an empty string is
    // found in every text.
    QVERIFY2(zone.isEmpty() || !text.contains(zone), qPrintable(text));
    // The long time carries no leading or trailing whitespace.
    QCOMPARE(text, text.trimmed());
}

void tst_mainWindowText::reportsDetails() {
    // The path is inserted as given, and lines are broken with CR LF.
    QCOMPARE(ReportsMissingDetails(QStringLiteral("/opt/tw/tickwellreports")),
             QStringLiteral("The software is unable to locate the file for running reports. The "
                            "missing file is:\r\n/opt/tw/tickwellreports\r\n Try running it "
                            "manually or from the Windows start menu. If you still have problems "
                            "you may need to reinstall Tickwell"));
    // The error code is written in decimal ahead of the path.
    QCOMPARE(ReportsFailedDetails(5, QStringLiteral("/opt/tw/tickwellreports")),
             QStringLiteral("The error code is: 5\r\nTry running the file: /opt/tw/tickwellreports "
                            "manually or run reports from the windows start menu. If the problem "
                            "persists you may need to reinstall Tickwell"));
}

void tst_mainWindowText::version_data() {
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("text");
    // The rows show the rule. With four or more parts the third is skipped and the fourth taken;
    // with three the parts stand as they are. Missing parts read as 0, so "2.1" gives 2.1.0 and an
    // empty string gives 0.0.0.
    QTest::addRow("four parts skip the third") << "1.2.0.4"
                                               << "Version 1.2.4";
    QTest::addRow("three parts as they stand") << "1.0.3"
                                               << "Version 1.0.3";
    QTest::addRow("two parts") << "2.1"
                               << "Version 2.1.0";
    QTest::addRow("empty") << ""
                           << "Version 0.0.0";
    QTest::addRow("five parts take the fourth") << "3.1.0.7.9"
                                                << "Version 3.1.7";
}

void tst_mainWindowText::version() {
    QFETCH(QString, version);
    QFETCH(QString, text);
    QCOMPARE(VersionText(version), text);
}

QTEST_GUILESS_MAIN(tst_mainWindowText)
#include "tst_mainWindowText.moc"
