#include "E2eSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace {

const QString DialogTitle = QStringLiteral("Tickwell data file");

QString sqlite(const QString& path, const QString& sql) {
    return runTool(QStringLiteral("sqlite3"), {path, sql});
}

QString hiveText(const E2eHome& home) {
    QFile hive(home.userHive());
    return hive.open(QIODevice::ReadOnly) ? QString::fromUtf8(hive.readAll()) : QString();
}

// When the dialog first shows, OK is off for want of a file, so Cancel has the focus; the
// Tab key then goes on to the path, Browse, New, Apply and round to OK.
const QStringList CancelToNew{QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Tab")};

} // namespace

class tst_dataFile : public QObject {
    Q_OBJECT
private slots:
    void firstStartMakesTheDataFile();
    void cancellingAtFirstStartCanEndTheProgram();
    void textFilePosingAsDataFileIsReportedOnce();
};

void tst_dataFile::firstStartMakesTheDataFile() {
    E2eHome home(E2eHome::DataFile::Missing);
    TickwellProcess tickwell(home);
    tickwell.start();
    const QString dialog = waitForWindow(DialogTitle, 15000);
    QVERIFY2(!dialog.isEmpty(), "no data file dialog");

    pressKeys(dialog, CancelToNew + QStringList{QStringLiteral("space")});
    // The Tickwell folder in the documents folder is missing: the program asks to make it.
    const QString question = waitForWindow(QStringLiteral("Tickwell"), 15000);
    QVERIFY2(!question.isEmpty(), "no question about the folder");
    pressKeys(question, {QStringLiteral("Return")});
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(home.dataFile()), 10000);
    pressKeys(dialog, {QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("space")});

    QVERIFY2(!tickwell.nextRefresh(15000).isEmpty(), qPrintable(tickwell.otherLines().join(u'\n')));
    QVERIFY(
        hiveText(home).contains(QStringLiteral("\"DatabasePath\"=\"%1\"").arg(home.dataFile())));
    QVERIFY(hiveText(home).contains(QStringLiteral("\"FirstTime\"=\"0\"")));
    // Any reader of SQLite files finds the five tables, and the rows of this hour.
    QCOMPARE(sqlite(home.dataFile(), QStringLiteral("SELECT name FROM sqlite_master WHERE type = "
                                                    "'table' ORDER BY name")),
             QStringLiteral("Activity\nEventLog\nRunningTime\nStopwatchActivity\n"
                            "StopwatchRunningTime"));
    QCOMPARE(sqlite(home.dataFile(), QStringLiteral("SELECT count(*) FROM Activity")),
             QStringLiteral("1"));
    QCOMPARE(sqlite(home.dataFile(), QStringLiteral("SELECT count(*) FROM RunningTime")),
             QStringLiteral("1"));
}

void tst_dataFile::cancellingAtFirstStartCanEndTheProgram() {
    E2eHome home(E2eHome::DataFile::Missing);
    TickwellProcess tickwell(home);
    tickwell.start();
    const QString dialog = waitForWindow(DialogTitle, 15000);
    QVERIFY2(!dialog.isEmpty(), "no data file dialog");
    pressKeys(dialog, {QStringLiteral("space")});
    const QString question = waitForWindow(QStringLiteral("Confirm shutdown"), 15000);
    QVERIFY2(!question.isEmpty(), "no shutdown question");
    // No shows the dialog again; Yes ends the program.
    pressKeys(question, {QStringLiteral("Tab"), QStringLiteral("space")});
    const QString again = waitForWindow(DialogTitle, 15000);
    QVERIFY2(!again.isEmpty(), "the dialog did not come back");
    pressKeys(again, {QStringLiteral("space")});
    const QString asked = waitForWindow(QStringLiteral("Confirm shutdown"), 15000);
    QVERIFY(!asked.isEmpty());
    pressKeys(asked, {QStringLiteral("Return")});

    QVERIFY(tickwell.waitForExit(10000));
    QCOMPARE(tickwell.process().exitCode(), 0);
    QVERIFY(tickwell.traceLines().contains(QStringLiteral("FinishUp save=0")));
    QVERIFY(tickwell.traceLines().filter(QStringLiteral("refresh")).isEmpty());
    QVERIFY(!QFile::exists(home.dataFile()));
    QVERIFY(!hiveText(home).contains(QStringLiteral("Timers")));
}

void tst_dataFile::textFilePosingAsDataFileIsReportedOnce() {
    E2eHome home;
    QFile posing(home.dataFile());
    QVERIFY(posing.open(QIODevice::WriteOnly | QIODevice::Truncate));
    posing.write("my notes, not a database\n");
    posing.close();
    TickwellProcess tickwell(home);
    tickwell.start();
    const QString report = waitForWindow(QStringLiteral("Tickwell - Unexpected error"), 15000);
    QVERIFY2(!report.isEmpty(), "the text file was not reported");
    pressKeys(report, {QStringLiteral("Escape")});
    const QString dialog = waitForWindow(DialogTitle, 15000);
    QVERIFY2(!dialog.isEmpty(), "no data file dialog after the report");

    QFile log(home.path() + QStringLiteral("/state/tickwell/errors.log"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QString logged = QString::fromUtf8(log.readAll());
    QCOMPARE(logged.count(QStringLiteral("OpenCN")), 1);
    QVERIFY2(logged.contains(QStringLiteral("not a database")), qPrintable(logged));
    QFile kept(home.dataFile());
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("my notes, not a database\n"));
}

QTEST_GUILESS_MAIN(tst_dataFile)
#include "tst_dataFile.moc"
