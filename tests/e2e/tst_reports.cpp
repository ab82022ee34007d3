#include "E2eSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTest>

#include <csignal>

namespace {

const QString MainTitle = QStringLiteral("Tickwell");

QString reportsBinary() {
    return QFileInfo(qEnvironmentVariable("TICKWELL_BINARY")).path() +
           QStringLiteral("/tickwellreports");
}

// The fields of the CSV line that begins with label; empty when there is none.
QStringList csvLine(const QString& csv, const QString& label) {
    for (const QString& line : csv.split(QStringLiteral("\r\n"))) {
        if (line.startsWith(label + u','))
            return line.split(u',');
    }
    return {};
}

} // namespace

class tst_reports : public QObject {
    Q_OBJECT
private slots:
    void toolsReportsOpensTheReportOfTheRunningFile();
};

// Tickwell counts across an hour under a moved clock; Tools > Reports then opens the reports
// window on the file it writes, and the report of that file agrees with what it holds.
void tst_reports::toolsReportsOpensTheReportOfTheRunningFile() {
    E2eHome home;
    home.writeSettings(QuickSettings);
    TickwellProcess tickwell(home);
    QVERIFY2(countAcrossEleven(home, tickwell), qPrintable(tickwell.otherLines().join(u'\n')));

    const QString main = waitForWindow(MainTitle, 15000);
    QVERIFY2(!main.isEmpty(), "no main window");
    pressKeys(main, {QStringLiteral("alt+t"), QStringLiteral("r")});
    const QString reports = waitForWindow(QStringLiteral("Tickwell Reports - data.twd"), 20000);
    QVERIFY2(!reports.isEmpty(), "no reports window");
    bool found = false;
    const qint64 reportsPid =
        runTool(QStringLiteral("xdotool"), {QStringLiteral("getwindowpid"), reports})
            .trimmed()
            .toLongLong(&found);
    QVERIFY(found && reportsPid > 0);
    // Tickwell goes on counting and saving while the report is open.
    QTest::qWait(1500);
    QVERIFY(!tickwell.nextRefresh(5000).isEmpty());

    const QString folder = qEnvironmentVariable("TICKWELL_SCREENSHOTS");
    QVERIFY(QDir().mkpath(folder));
    const QString shot = folder + QStringLiteral("/reports.png");
    QFile::remove(shot);
    runTool(QStringLiteral("import"), {QStringLiteral("-window"), reports, shot}, 20000);
    const QImage image(shot);
    ::kill(static_cast<pid_t>(reportsPid), SIGTERM);
    QVERIFY2(!image.isNull(), "no screenshot");
    QVERIFY(image.width() >= 800 && image.height() >= 500);
    qInfo("screenshot: %s", qPrintable(shot));

    ::kill(static_cast<pid_t>(tickwell.process().processId()), SIGTERM);
    QVERIFY(tickwell.waitForExit(10000));

    // The command-line report of the file Tickwell wrote: both hours, as the file holds them.
    const QString csv =
        runTool(reportsBinary(),
                {QStringLiteral("datapath=") + home.dataFile(), QStringLiteral("--from"),
                 QStringLiteral("2026-12-05"), QStringLiteral("--to"), QStringLiteral("2026-12-05"),
                 QStringLiteral("--by"), QStringLiteral("hour")});
    for (const int hour : {10, 11}) {
        const QStringList fields = csvLine(csv, QStringLiteral("%1:00").arg(hour));
        QVERIFY2(fields.size() == 8, qPrintable(csv));
        QCOMPARE(fields[3].toInt(), hourOn5December(home, QStringLiteral("Activity"), hour));
        QCOMPARE(fields[4].toInt(), hourOn5December(home, QStringLiteral("RunningTime"), hour));
        QVERIFY(fields[4].toInt() > 0);
    }
}

QTEST_GUILESS_MAIN(tst_reports)
#include "tst_reports.moc"
