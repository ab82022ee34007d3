/*
 * End-to-end tests that start the real program in a home of its own, drive it from outside with
 * input, signals and window keys, then read its trace lines, settings file, data file and error
 * log. Each test builds an E2eHome, writes settings into it and wraps the program in a
 * TickwellProcess bound to that home. A first non-empty refresh, waited for up to 15 s, is taken
 * as the sign that the program is up before the test goes on. Where real time passes, the checks
 * hold on lower bounds with slack rather than on exact figures.
 */
#include "E2eSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <csignal>

// Each private slot is one QTest case; endingSignalsFinishWithSave_data feeds
// endingSignalsFinishWithSave one row per signal.
class tst_startup : public QObject {
    Q_OBJECT
private slots:
    void activeTimeFollowsInput();
    void secondInstanceEndsLeavingFilesUntouched();
    void secondStartsMessageClosesByItself();
    void endingSignalsFinishWithSave_data();
    void endingSignalsFinishWithSave();
    void endSaveCountsUpToTheEnd();
    void signalEndWithAFailingDataFileAsksNobody();
    void noDisplayIsAClearError();
    void damagedSettingsAreKeptAsideAndReported();
};

// Input makes the user active and adds to TotalActive; after the idle period the active total
// stands while idle time and ticks go on; new input resumes it.
void tst_startup::activeTimeFollowsInput() {
    E2eHome home;
    home.writeSettings(QuickSettings);
    TickwellProcess tickwell(home);
    tickwell.start();
    QVERIFY(!tickwell.nextRefresh(15000).isEmpty());

    giveInputFor(1500);
    const QMap<QString, double> busy = tickwell.nextRefresh();
    QCOMPARE(busy.value(QStringLiteral("UserActive")), 1.0);
    // On failure the whole trace is printed, so the refreshes that led to a short active total can
    // be read.
    QVERIFY2(busy.value(QStringLiteral("TotalActive")) >= 1000,
             qPrintable(tickwell.traceLines().join(u'\n')));

    // The first idle period after the last input still counts; after it, active time stops.
    QTest::qWait(2500);
    const QMap<QString, double> idle = tickwell.nextRefresh();
    QCOMPARE(idle.value(QStringLiteral("UserActive")), 0.0);
    QTest::qWait(1500);
    const QMap<QString, double> later = tickwell.nextRefresh();
    // Both reads come after the user turned idle, so an equal TotalActive means none of the 1500
    // ms between them counted as active, while TotalIdle and TotalTicks must each have grown by at
    // least 1000 of those ms.
    QCOMPARE(later.value(QStringLiteral("TotalActive")), idle.value(QStringLiteral("TotalActive")));
    QVERIFY(later.value(QStringLiteral("TotalIdle")) >=
            idle.value(QStringLiteral("TotalIdle")) + 1000);
    QVERIFY(later.value(QStringLiteral("TotalTicks")) >=
            idle.value(QStringLiteral("TotalTicks")) + 1000);

    // New input makes the user active again.
    giveInputFor(600);
    const QMap<QString, double> again = tickwell.nextRefresh();
    QCOMPARE(again.value(QStringLiteral("UserActive")), 1.0);
    QVERIFY(again.value(QStringLiteral("TotalActive")) >
            later.value(QStringLiteral("TotalActive")));
}

void tst_startup::secondInstanceEndsLeavingFilesUntouched() {
    E2eHome home;
    home.writeSettings(QuickSettings);
    TickwellProcess first(home);
    first.start();
    QVERIFY(!first.nextRefresh(15000).isEmpty());
    // Taken once the first instance is up, so its own start-up writes are not charged to the
    // second.
    const QMap<QString, QByteArray> before = home.snapshot();

    TickwellProcess second(home);
    second.start();
    const QString window = waitForWindow(QStringLiteral("Tickwell is already running"), 15000);
    QVERIFY2(!window.isEmpty(), "no message from the second instance");
    // The window id from waitForWindow is focused first, so the Return that follows reaches that
    // message.
    runTool(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), window});
    runTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")});
    QVERIFY(second.waitForExit(10000));
    QCOMPARE(second.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.process().exitCode(), 0);
    // No refresh line from the second process: it ended without counting anything.
    QVERIFY(second.traceLines().filter(QStringLiteral("refresh")).isEmpty());

    QCOMPARE(home.snapshot(), before);
    QCOMPARE(first.process().state(), QProcess::Running);
    QVERIFY(!first.nextRefresh().isEmpty());
}

// Started again where nobody answers, the second process does not stay behind.
void tst_startup::secondStartsMessageClosesByItself() {
    E2eHome home;
    home.writeSettings(QuickSettings);
    TickwellProcess first(home);
    first.start();
    QVERIFY(!first.nextRefresh(15000).isEmpty());
    TickwellProcess second(home);
    second.start();
    QVERIFY(!waitForWindow(QStringLiteral("Tickwell is already running"), 15000).isEmpty());
    // Nothing answers the message here, so an exit within 30 s shows that the message closes
    // itself.
    QVERIFY2(second.waitForExit(30000), "the second start waits for an answer");
    QCOMPARE(second.process().exitCode(), 0);
    QCOMPARE(first.process().state(), QProcess::Running);
}

// One row per ending signal, passed as its number.
void tst_startup::endingSignalsFinishWithSave_data() {
    QTest::addColumn<int>("signalNumber");
    QTest::addRow("SIGTERM") << SIGTERM;
    QTest::addRow("SIGHUP") << SIGHUP;
}

// Each ending signal must bring a normal exit with code 0 after a traced FinishUp with save=1, and
// leave room for a fresh start.
void tst_startup::endingSignalsFinishWithSave() {
    QFETCH(int, signalNumber);
    E2eHome home;
    home.writeSettings(QuickSettings);
    TickwellProcess tickwell(home);
    tickwell.start();
    QVERIFY(!tickwell.nextRefresh(15000).isEmpty());
    ::kill(static_cast<pid_t>(tickwell.process().processId()), signalNumber);
    QVERIFY(tickwell.waitForExit(10000));
    QCOMPARE(tickwell.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(tickwell.process().exitCode(), 0);
    QVERIFY2(tickwell.traceLines().contains(QStringLiteral("FinishUp save=1")),
             qPrintable(tickwell.traceLines().join(u'\n')));

    // The lock went with it: a new start runs rather than meeting a running instance.
    TickwellProcess next(home);
    next.start();
    QVERIFY(!next.nextRefresh(15000).isEmpty());
}

// Refreshes two seconds apart, ended a second after one: the end's save holds that second too.
void tst_startup::endSaveCountsUpToTheEnd() {
    E2eHome home;
    QMap<QString, QString> settings = QuickSettings;
    // With refreshes 2000 ms apart, the SIGTERM one second after a refresh lands between two
    // refreshes.
    settings[QStringLiteral("RefreshInterval")] = QStringLiteral("2000");
    home.writeSettings(settings);
    TickwellProcess tickwell(home);
    tickwell.start();
    const QMap<QString, double> refresh = tickwell.nextRefresh(15000);
    QVERIFY(!refresh.isEmpty());
    QTest::qWait(1000);
    ::kill(static_cast<pid_t>(tickwell.process().processId()), SIGTERM);
    QVERIFY(tickwell.waitForExit(10000));
    const double saved =
        home.hiveSection(QStringLiteral("Timers")).value(QStringLiteral("TotalTicks")).toDouble();
    // The saved TotalTicks must be at least 900 of the 1000 waited ms past the refresh; a refresh
    // at 5000 needs a saved value of 5900 or more.
    QVERIFY2(saved >= refresh.value(QStringLiteral("TotalTicks")) + 900,
             qPrintable(QStringLiteral("saved %1 after a refresh at %2")
                            .arg(saved)
                            .arg(refresh.value(QStringLiteral("TotalTicks")))));
}

// The data file turns into something else while the program runs; ended by the system, the
// program shows nothing, keeps its counters in the settings file, logs the failure and ends.
void tst_startup::signalEndWithAFailingDataFileAsksNobody() {
    E2eHome home;
    home.writeSettings(QuickSettings);
    TickwellProcess tickwell(home);
    tickwell.start();
    QVERIFY(!tickwell.nextRefresh(15000).isEmpty());
    // Plain text written over the data file, while the program runs, leaves it no longer a
    // database.
    QFile data(home.dataFile());
    QVERIFY(data.open(QIODevice::WriteOnly | QIODevice::Truncate));
    data.write("no longer a database\n");
    data.close();
    ::kill(static_cast<pid_t>(tickwell.process().processId()), SIGTERM);
    // An end that asks nobody fits well inside 5 s; a message left waiting for an answer would
    // not.
    QVERIFY2(tickwell.waitForExit(5000), "still running: waiting for someone to answer");
    QCOMPARE(tickwell.process().exitCode(), 0);
    // Only a short look: the error window must not be there at all.
    QVERIFY(waitForWindow(QStringLiteral("Tickwell - Unexpected error"), 500).isEmpty());

    // The settings file's TotalToday must equal the last shown value written as a whole number, so
    // 12345.6 must be stored as 12346.
    const QMap<QString, double> last = tickwell.lastRefresh();
    QCOMPARE(home.hiveSection(QStringLiteral("Timers")).value(QStringLiteral("TotalToday")),
             QString::number(last.value(QStringLiteral("TotalToday")), 'f', 0));
    QFile log(home.path() + QStringLiteral("/state/tickwell/errors.log"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    QVERIFY2(log.readAll().contains("not a database"), "the failure was not logged");
}

// Without DISPLAY the program must end normally with code 1, say no display in its non-trace
// output and write nothing into the home; no settings are written, so the snapshot is of the bare
// home.
void tst_startup::noDisplayIsAClearError() {
    E2eHome home;
    const QMap<QString, QByteArray> before = home.snapshot();
    TickwellProcess tickwell(home);
    QProcessEnvironment env = home.environment();
    env.remove(QStringLiteral("DISPLAY"));
    tickwell.process().setProcessEnvironment(env);
    tickwell.start();
    QVERIFY(tickwell.waitForExit(10000));
    QCOMPARE(tickwell.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(tickwell.process().exitCode(), 1);
    QVERIFY2(tickwell.otherLines().join(u'\n').contains(QStringLiteral("no display")),
             qPrintable(tickwell.otherLines().join(u'\n')));
    QCOMPARE(home.snapshot(), before);
}

// A settings file that does not parse is reported, kept aside untouched, and the program runs
// on its defaults.
void tst_startup::damagedSettingsAreKeptAsideAndReported() {
    E2eHome home;
    home.writeSettings(QuickSettings);
    QFile hive(home.userHive());
    QVERIFY(hive.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // A registry export cut off in the middle of a key name.
    const QByteArray damaged("Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Softw");
    hive.write(damaged);
    hive.close();

    TickwellProcess tickwell(home);
    tickwell.start();
    const QString window = waitForWindow(QStringLiteral("Tickwell - Unexpected error"), 15000);
    QVERIFY2(!window.isEmpty(), "the damaged file was not reported");
    runTool(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), window});
    // Escape dismisses the report; the program then goes on to refresh.
    runTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")});
    QVERIFY(!tickwell.nextRefresh(15000).isEmpty());

    const QDir config(QFileInfo(home.userHive()).path());
    // Exactly one copy named after user.reg with a damaged- suffix must sit beside the settings
    // file, holding the written bytes unchanged.
    const QStringList aside = config.entryList({QStringLiteral("user.reg.damaged-*")});
    QCOMPARE(aside.size(), 1);
    QFile kept(config.filePath(aside.first()));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), damaged);

    QFile log(home.path() + QStringLiteral("/state/tickwell/errors.log"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    // The log must name that copy.
    QVERIFY(log.readAll().contains(aside.first().toUtf8()));
}

// The test process makes no windows of its own; the program's windows are reached through xdotool.
QTEST_GUILESS_MAIN(tst_startup)
#include "tst_startup.moc"
