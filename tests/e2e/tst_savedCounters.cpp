#include "E2eSupport.h"
#include "FakeTime.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <csignal>

using namespace Qt::StringLiterals;

namespace {

// The counters since start-up hold days, far more than a test runs.
const QMap<QString, QString> SavedCounters{
    {u"TotalActive"_s, u"900000000"_s}, {u"TotalTicks"_s, u"900000000"_s},
    {u"TotalIdle"_s, u"900000000"_s},   {u"ActiveToday"_s, u"5000"_s},
    {u"TotalToday"_s, u"7000"_s},       {u"ActiveThisWeek"_s, u"50000"_s},
    {u"TotalThisWeek"_s, u"70000"_s},   {u"TotalCustom"_s, u"9000"_s},
};

// What a refresh holds beyond what this run has counted: the part that came from the last run.
double carried(const QMap<QString, double>& refresh, const QString& counter, const QString& own) {
    return refresh.value(counter) - refresh.value(own);
}

} // namespace

class tst_savedCounters : public QObject {
    Q_OBJECT
private slots:
    void restoredByDate_data();
    void restoredByDate();
    void endingSignalsLoseNothing_data();
    void endingSignalsLoseNothing();
    void killLosesAtMostTheSaveInterval();
    void killedJustAfterMidnightStartsTheNewDay();
    void cutOffLineCostsOnlyThatLine();
};

void tst_savedCounters::restoredByDate_data() {
    QTest::addColumn<int>("firstDayOfWeek");
    QTest::addColumn<QString>("lastSaved");
    QTest::addColumn<QString>("start");
    QTest::addColumn<bool>("today");
    QTest::addColumn<bool>("week");
    // 3 December 2026 is a Thursday, 1 January 2027 a Friday.
    QTest::addRow("same day") << 2 << u"03/12/2026 08:00:00"_s << u"2026-12-03 10:00:00"_s << true
                              << true;
    QTest::addRow("next day") << 2 << u"02/12/2026 23:59:00"_s << u"2026-12-03 00:01:00"_s << false
                              << true;
    QTest::addRow("first day of a new week")
        << 2 << u"06/12/2026 22:00:00"_s << u"2026-12-07 08:00:00"_s << false << false;
    QTest::addRow("Monday in weeks from Sunday")
        << 1 << u"06/12/2026 22:00:00"_s << u"2026-12-07 08:00:00"_s << false << true;
    QTest::addRow("Sunday in weeks from Sunday")
        << 1 << u"05/12/2026 22:00:00"_s << u"2026-12-06 08:00:00"_s << false << false;
    QTest::addRow("first day of a new year")
        << 2 << u"31/12/2026 22:00:00"_s << u"2027-01-01 08:00:00"_s << false << false;
    QTest::addRow("no time of saving")
        << 2 << QString() << u"2026-12-03 10:00:00"_s << false << false;
    QTest::addRow("time of saving not a date")
        << 2 << u"Thursday"_s << u"2026-12-03 10:00:00"_s << false << false;
}

void tst_savedCounters::restoredByDate() {
    QFETCH(int, firstDayOfWeek);
    QFETCH(QString, lastSaved);
    QFETCH(QString, start);
    QFETCH(bool, today);
    QFETCH(bool, week);
    E2eHome home;
    QMap<QString, QString> settings = QuickSettings;
    settings[u"FirstDayOfWeek"_s] = QString::number(firstDayOfWeek);
    home.writeSettings(settings);
    QMap<QString, QString> saved = SavedCounters;
    saved[u"LastSaved"_s] = lastSaved;
    home.writeSection(u"Timers"_s, saved);

    TickwellProcess tickwell(home);
    tickwell.process().setProcessEnvironment(startingAt(home.environment(), start));
    tickwell.start();
    const QMap<QString, double> refresh = tickwell.nextRefresh(15000);
    QVERIFY2(!refresh.isEmpty(), qPrintable(tickwell.otherLines().join(u'\n')));
    QCOMPARE(carried(refresh, u"ActiveToday"_s, u"TotalActive"_s), today ? 5000.0 : 0.0);
    QCOMPARE(carried(refresh, u"TotalToday"_s, u"TotalTicks"_s), today ? 7000.0 : 0.0);
    QCOMPARE(carried(refresh, u"ActiveThisWeek"_s, u"TotalActive"_s), week ? 50000.0 : 0.0);
    QCOMPARE(carried(refresh, u"TotalThisWeek"_s, u"TotalTicks"_s), week ? 70000.0 : 0.0);
    QCOMPARE(refresh.value(u"TotalCustom"_s), 9000.0);
    // The counters since start-up begin at 0 whatever was saved.
    for (const QString& name : {u"TotalActive"_s, u"TotalTicks"_s, u"TotalIdle"_s})
        QVERIFY(refresh.value(name) < 900000000);

    // The start-up save is dated by the program's clock.
    const QString savedAt = home.hiveSection(u"Timers"_s).value(u"LastSaved"_s);
    const QDateTime startTime = QDateTime::fromString(start, u"yyyy-MM-dd HH:mm:ss"_s);
    QVERIFY2(savedAt.startsWith(startTime.toString(u"dd/MM/yyyy HH:mm"_s)), qPrintable(savedAt));
}

void tst_savedCounters::endingSignalsLoseNothing_data() {
    QTest::addColumn<int>("signalNumber");
    QTest::addRow("SIGTERM") << SIGTERM;
    QTest::addRow("SIGHUP") << SIGHUP;
}

// Ended by the system, the program saves what it counted to its last refresh; a restart later
// the same day goes on from there, one the next day only with the week.
void tst_savedCounters::endingSignalsLoseNothing() {
    QFETCH(int, signalNumber);
    E2eHome home;
    home.writeSettings(QuickSettings);
    TickwellProcess first(home);
    first.process().setProcessEnvironment(startingAt(home.environment(), u"2026-12-03 10:00:00"_s));
    first.start();
    QVERIFY(!first.nextRefresh(15000).isEmpty());
    giveInputFor(900);
    QVERIFY(!first.nextRefresh().isEmpty());
    ::kill(static_cast<pid_t>(first.process().processId()), signalNumber);
    QVERIFY(first.waitForExit(10000));
    QCOMPARE(first.process().exitCode(), 0);

    const QMap<QString, double> last = first.lastRefresh();
    const QMap<QString, QString> saved = home.hiveSection(u"Timers"_s);
    QVERIFY(last.value(u"TotalActive"_s) > 0);
    for (const QString& name :
         {u"TotalActive"_s, u"TotalTicks"_s, u"TotalIdle"_s, u"ActiveToday"_s, u"TotalToday"_s,
          u"ActiveThisWeek"_s, u"TotalThisWeek"_s, u"TotalCustom"_s})
        QCOMPARE(saved.value(name), QString::number(last.value(name), 'f', 0));

    TickwellProcess sameDay(home);
    sameDay.process().setProcessEnvironment(
        startingAt(home.environment(), u"2026-12-03 17:00:00"_s));
    sameDay.start();
    QMap<QString, double> refresh = sameDay.nextRefresh(15000);
    QCOMPARE(carried(refresh, u"TotalToday"_s, u"TotalTicks"_s), last.value(u"TotalToday"_s));
    QCOMPARE(carried(refresh, u"ActiveToday"_s, u"TotalActive"_s), last.value(u"ActiveToday"_s));
    ::kill(static_cast<pid_t>(sameDay.process().processId()), SIGTERM);
    QVERIFY(sameDay.waitForExit(10000));
    const QMap<QString, double> afterSameDay = sameDay.lastRefresh();

    TickwellProcess nextDay(home);
    nextDay.process().setProcessEnvironment(
        startingAt(home.environment(), u"2026-12-04 09:00:00"_s));
    nextDay.start();
    refresh = nextDay.nextRefresh(15000);
    QCOMPARE(carried(refresh, u"TotalToday"_s, u"TotalTicks"_s), 0.0);
    QCOMPARE(carried(refresh, u"TotalThisWeek"_s, u"TotalTicks"_s),
             afterSameDay.value(u"TotalThisWeek"_s));
}

// Killed outright, the program cannot save; what it counted since its last periodic save is
// lost, and no more: the save interval, and at most the one refresh that was counted but not
// yet offered to the saver when the kill came. The saved counters are watched while it runs,
// then once more after the kill.
void tst_savedCounters::killLosesAtMostTheSaveInterval() {
    const int saveInterval = 2;
    // The interval, and the refresh in flight (longer than its 200 ms on a busy machine).
    const auto lostMs = [&](const QMap<QString, double>& refresh) {
        return saveInterval * 1000.0 + refresh.value(u"active"_s) + refresh.value(u"idle"_s);
    };
    E2eHome home;
    QMap<QString, QString> settings = QuickSettings;
    settings[u"SaveInterval"_s] = QString::number(saveInterval);
    home.writeSettings(settings);
    TickwellProcess tickwell(home);
    tickwell.start();
    QVERIFY(!tickwell.nextRefresh(15000).isEmpty());
    int refreshes = 0;
    double counted = 0;
    while (counted < 4 * saveInterval * 1000.0) {
        nudgeMouse();
        const QMap<QString, double> refresh = tickwell.nextRefresh();
        QVERIFY(!refresh.isEmpty());
        counted = refresh.value(u"TotalToday"_s);
        // The file may be ahead of the refresh read here, never further behind.
        const double savedMs = home.hiveSection(u"Timers"_s).value(u"TotalToday"_s).toDouble();
        QVERIFY2(savedMs >= counted - lostMs(refresh),
                 qPrintable(u"saved %1, counted %2"_s.arg(savedMs).arg(counted)));
        ++refreshes;
    }
    QVERIFY(refreshes > 10);
    ::kill(static_cast<pid_t>(tickwell.process().processId()), SIGKILL);
    QVERIFY(tickwell.waitForExit(10000));
    QCOMPARE(tickwell.process().exitStatus(), QProcess::CrashExit);

    const QMap<QString, double> last = tickwell.lastRefresh();
    const QMap<QString, QString> saved = home.hiveSection(u"Timers"_s);
    for (const QString& name : {u"TotalTicks"_s, u"TotalToday"_s, u"ActiveToday"_s}) {
        const double savedMs = saved.value(name).toDouble();
        QVERIFY2(
            savedMs <= last.value(name) && savedMs >= last.value(name) - lostMs(last),
            qPrintable(
                u"%1: saved %2, counted %3"_s.arg(name, saved.value(name)).arg(last.value(name))));
    }
    QVERIFY(saved.value(u"ActiveToday"_s).toDouble() > 0);
}

// Two hours counted on the day, killed a few seconds after midnight before any periodic save:
// started again, the new day starts from nothing, and the week goes on.
void tst_savedCounters::killedJustAfterMidnightStartsTheNewDay() {
    E2eHome home;
    home.writeSettings(QuickSettings);
    QMap<QString, QString> saved = SavedCounters;
    saved[u"ActiveToday"_s] = saved[u"TotalToday"_s] = u"7200000"_s;
    saved[u"LastSaved"_s] = u"03/12/2026 23:59:50"_s;
    home.writeSection(u"Timers"_s, saved);
    TickwellProcess first(home);
    first.process().setProcessEnvironment(startingAt(home.environment(), u"2026-12-03 23:59:54"_s));
    first.start();
    // The refreshes of the day before midnight carry its two hours; the first after it clears
    // them.
    QMap<QString, double> afterMidnight;
    for (int i = 0; i < 100; ++i) {
        afterMidnight = first.nextRefresh();
        if (afterMidnight.isEmpty() || afterMidnight.value(u"TotalToday"_s) < 7200000)
            break;
    }
    QVERIFY2(!afterMidnight.isEmpty() && afterMidnight.value(u"TotalToday"_s) < 5000,
             qPrintable(first.traceLines().join(u'\n')));
    QVERIFY(!first.nextRefresh().isEmpty());
    ::kill(static_cast<pid_t>(first.process().processId()), SIGKILL);
    QVERIFY(first.waitForExit(10000));

    TickwellProcess second(home);
    second.process().setProcessEnvironment(
        startingAt(home.environment(), u"2026-12-04 00:00:30"_s));
    second.start();
    const QMap<QString, double> refresh = second.nextRefresh(15000);
    QVERIFY2(!refresh.isEmpty(), qPrintable(second.otherLines().join(u'\n')));
    QCOMPARE(carried(refresh, u"TotalToday"_s, u"TotalTicks"_s), 0.0);
    QCOMPARE(carried(refresh, u"ActiveToday"_s, u"TotalActive"_s), 0.0);
    QVERIFY(carried(refresh, u"TotalThisWeek"_s, u"TotalTicks"_s) >= 70000);
}

// A settings file whose last line was cut off (another program's write ended by a crash) costs
// that line alone: the data file is found, today's counters go on, the line is named in the
// report, and the file as it was is kept beside the clean one.
void tst_savedCounters::cutOffLineCostsOnlyThatLine() {
    E2eHome home;
    // Away from where a data file is looked for by default, so only the setting can find it.
    const QString dataFile = home.path() + u"/elsewhere.twd"_s;
    QVERIFY(QFile::rename(home.dataFile(), dataFile));
    QMap<QString, QString> settings = QuickSettings;
    settings[u"DatabasePath"_s] = dataFile;
    home.writeSettings(settings);
    QMap<QString, QString> saved = SavedCounters;
    saved[u"LastSaved"_s] = u"03/12/2026 08:00:00"_s;
    home.writeSection(u"Timers"_s, saved);
    QFile hive(home.userHive());
    QVERIFY(hive.open(QIODevice::Append));
    hive.write("\"StopwatchValues\"=\"work:36");
    hive.close();
    QVERIFY(hive.open(QIODevice::ReadOnly));
    const QByteArray damaged = hive.readAll();
    hive.close();

    TickwellProcess tickwell(home);
    tickwell.process().setProcessEnvironment(
        startingAt(home.environment(), u"2026-12-03 10:00:00"_s));
    tickwell.start();
    const QString window = waitForWindow(u"Tickwell - Unexpected error"_s, 15000);
    QVERIFY2(!window.isEmpty(), "the cut-off line was not reported");
    runTool(u"xdotool"_s, {u"windowfocus"_s, window});
    runTool(u"xdotool"_s, {u"key"_s, u"Escape"_s});
    const QMap<QString, double> refresh = tickwell.nextRefresh(15000);
    QVERIFY2(!refresh.isEmpty(), qPrintable(tickwell.otherLines().join(u'\n')));
    QCOMPARE(carried(refresh, u"ActiveToday"_s, u"TotalActive"_s), 5000.0);
    QCOMPARE(carried(refresh, u"TotalToday"_s, u"TotalTicks"_s), 7000.0);
    QCOMPARE(refresh.value(u"TotalCustom"_s), 9000.0);

    const QDir config(QFileInfo(home.userHive()).path());
    const QStringList aside = config.entryList({u"user.reg.damaged-*"_s});
    QCOMPARE(aside.size(), 1);
    QFile kept(config.filePath(aside.first()));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), damaged);
    QFile log(home.path() + u"/state/tickwell/errors.log"_s);
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QByteArray errors = log.readAll();
    QVERIFY2(errors.contains(aside.first().toUtf8()), errors.constData());
    const QByteArray lastLine = u"line %1 ("_s.arg(damaged.count('\n') + 1).toUtf8();
    QVERIFY2(errors.contains(lastLine), errors.constData());
    QVERIFY(!home.hiveSection(u"Timers"_s).contains(u"StopwatchValues"_s));
}

QTEST_GUILESS_MAIN(tst_savedCounters)
#include "tst_savedCounters.moc"
