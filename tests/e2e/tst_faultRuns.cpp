#include "DataSupport.h"
#include "E2eSupport.h"
#include "FakeTime.h"

#include "platform/HiveFile.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QThread>

#include <csignal>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const QString ErrorTitle = u"Tickwell - Unexpected error"_s;

// A save each second and a refresh every 300 ms: every third or fourth refresh is followed by
// a save.
const QMap<QString, QString> SavingEachSecond =
    quickSettingsWith({{u"SaveInterval"_s, u"1"_s}, {u"RefreshInterval"_s, u"300"_s}});

// Waits for this many refreshes with input before each, so that there is active time to
// save; false when they do not come.
bool activeRefreshes(TickwellProcess& tickwell, int count) {
    for (int i = 0; i < count; ++i) {
        nudgeMouse();
        if (tickwell.nextRefresh(15000).isEmpty())
            return false;
    }
    return true;
}

QString hourSum() {
    QStringList hours;
    for (int hour = 0; hour < 24; ++hour)
        hours << u"H%1"_s.arg(hour);
    return hours.join(u'+');
}

// All the seconds the table holds, or -1 when the file cannot be read.
double storedSeconds(const QString& data, const QString& table) {
    bool ok = false;
    const double seconds =
        sqliteShell(data, u"SELECT total(%1) FROM %2"_s.arg(hourSum(), table)).toDouble(&ok);
    return ok ? seconds : -1;
}

// Hours with more active than running seconds, and active rows without their running row.
QString hoursMoreActiveThanRunning(const QString& data) {
    QStringList more;
    for (int hour = 0; hour < 24; ++hour)
        more << u"a.H%1 > r.H%1"_s.arg(hour);
    return sqliteShell(data, u"SELECT count(*) FROM Activity a LEFT JOIN RunningTime r ON "
                             "a.ActiveDay = r.ActiveDay AND a.UserName = r.UserName AND "
                             "a.ComputerName = r.ComputerName WHERE r.ActiveDay IS NULL OR "_s +
                                 more.join(u" OR "_s));
}

QString folderOf(const QString& path) {
    return QFileInfo(path).path();
}

// The names in a folder that are not among the expected ones.
QStringList unexpectedFiles(const QString& folder, const QSet<QString>& expected) {
    QStringList extra;
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    for (const QString& name : names) {
        if (!expected.contains(name))
            extra << folder + u'/' + name;
    }
    return extra;
}

// What the program has saved so far: its settings file, parsed as the program parses it, and
// the seconds of its data file.
struct Saved {
    QString hiveProblem;
    QMap<QString, double> timers;
    double active = 0;
    double running = 0;
};

Saved savedBy(const E2eHome& home) {
    Saved saved;
    const QByteArray bytes = readFile(home.userHive());
    saved.hiveProblem =
        bytes.isEmpty() ? u"the settings file is empty or missing"_s : parseHive(bytes).problem;
    for (const auto& [name, text] : home.hiveSection(u"Timers"_s).asKeyValueRange())
        saved.timers[name] = text.toDouble();
    saved.active = storedSeconds(home.dataFile(), u"Activity"_s);
    saved.running = storedSeconds(home.dataFile(), u"RunningTime"_s);
    return saved;
}

// The counters a restart goes on from; those since start-up begin again at every start.
const QStringList KeptCounters{u"ActiveToday"_s, u"TotalToday"_s, u"ActiveThisWeek"_s,
                               u"TotalThisWeek"_s, u"TotalCustom"_s};

// What was saved before and is no longer: the kept counters, or the data file's seconds.
QString wentBack(const Saved& before, const Saved& now) {
    QStringList back;
    for (const QString& name : KeptCounters) {
        if (now.timers.value(name) < before.timers.value(name))
            back << u"%1 %2 -> %3"_s.arg(name)
                        .arg(before.timers.value(name))
                        .arg(now.timers.value(name));
    }
    if (now.active < before.active || now.running < before.running)
        back << u"data file %1/%2 -> %3/%4"_s.arg(before.active)
                    .arg(before.running)
                    .arg(now.active)
                    .arg(now.running);
    return back.join(u", "_s);
}

// Answers the error reports on the display, the newest first, since the older ones wait behind
// it, and those that come up meanwhile; false when they keep coming.
bool answerReports() {
    QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired()) {
        if (waitForWindow(ErrorTitle, 2000).isEmpty())
            return true;
        const QStringList reports =
            runTool(u"xdotool"_s, {u"search"_s, u"--onlyvisible"_s, u"--name"_s,
                                   u"^"_s + QRegularExpression::escape(ErrorTitle) + u"$"_s})
                .split(u'\n', Qt::SkipEmptyParts);
        if (!reports.isEmpty())
            pressKeys(reports.constLast(), {u"Escape"_s});
    }
    return false;
}

} // namespace

class tst_faultRuns : public QObject {
    Q_OBJECT
private slots:
    void killedAtRandomMomentsLeavesSoundFiles();
    void fullDiskKeepsCountingAndTheOldFiles();
};

// Killed again and again, at any moment of start-up, counting or saving: every file still
// reads, no hour holds more active than running seconds, what was saved stays saved, and no
// temporary file is left behind. The wall clock runs on from one run to the next as it would,
// a second more each run, so that an hour's seconds are never more than the time that passed.
void tst_faultRuns::killedAtRandomMomentsLeavesSoundFiles() {
    const quint32 seed = QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    const QString replay = u" (random seed %1)"_s.arg(seed);
    E2eHome home;
    home.writeSettings(SavingEachSecond);
    const QDateTime base = QDateTime::fromString(u"2026-12-03 10:00:00"_s, Qt::ISODate);
    QElapsedTimer sinceBase;
    sinceBase.start();
    Saved before = savedBy(home);
    for (int round = 0; round < 50; ++round) {
        const QString context = u"round %1"_s.arg(round) + replay;
        TickwellProcess tickwell(home);
        tickwell.process().setProcessEnvironment(startingAt(
            home.environment(),
            base.addMSecs(sinceBase.elapsed() + round * 1000).toString(u"yyyy-MM-dd HH:mm:ss"_s)));
        tickwell.start();
        // Every other run is killed just after one of its first refreshes, which is when the
        // saves run; the others at any moment from the start.
        if (round % 2 == 1) {
            QVERIFY2(activeRefreshes(tickwell, 2 + random.bounded(3)), qPrintable(context));
            QThread::msleep(random.bounded(60));
        } else {
            QThread::msleep(random.bounded(1500));
        }
        ::kill(static_cast<pid_t>(tickwell.process().processId()), SIGKILL);
        QVERIFY2(tickwell.waitForExit(10000), qPrintable(context));

        const Saved now = savedBy(home);
        QVERIFY2(now.hiveProblem.isEmpty(), qPrintable(now.hiveProblem + u", "_s + context));
        const QString integrity = sqliteShell(home.dataFile(), u"PRAGMA integrity_check"_s);
        QVERIFY2(integrity == u"ok"_s, qPrintable(integrity + u", "_s + context));
        const QString moreActive = hoursMoreActiveThanRunning(home.dataFile());
        QVERIFY2(moreActive == u"0"_s, qPrintable(moreActive + u" hours, "_s + context));
        const QString back = wentBack(before, now);
        QVERIFY2(back.isEmpty(), qPrintable(back + u", "_s + context));
        // What a write cut short leaves (the engine's journal, the settings' temporary file,
        // the lock that guards taking over a dead run's lock) is taken over or removed by the
        // next write or start: one at most, never a pile.
        QStringList cutShort =
            unexpectedFiles(folderOf(home.userHive()), {u"user.reg"_s, u"user.reg.lock"_s});
        if (cutShort.size() == 1 &&
            QFileInfo(cutShort.first()).fileName().startsWith(u".user.reg.writing-"_s))
            cutShort.clear();
        const QStringList left =
            cutShort +
            unexpectedFiles(folderOf(home.dataFile()), {u"data.twd"_s, u"data.twd-journal"_s}) +
            unexpectedFiles(home.path() + u"/runtime"_s,
                            {u"tickwell.lock"_s, u"tickwell.lock.rmlock"_s, u"tickwell.socket"_s});
        QVERIFY2(left.isEmpty(), qPrintable(left.join(u", "_s) + u", "_s + context));
        before = now;
    }
    // The runs got as far as counting and saving, active time too, and nothing went wrong that
    // was reported.
    QVERIFY2(before.timers.value(u"TotalToday"_s) >= 5000 && before.running >= 5 &&
                 before.active > 0,
             qPrintable(replay));
    const QString errors =
        QString::fromUtf8(readFile(home.path() + u"/state/tickwell/errors.log"_s));
    QVERIFY2(errors.isEmpty(), qPrintable(errors));
}

// The settings and the data file each on a small file system that fills up: counting goes on
// behind the report, both files keep the bytes they had, and once there is room again and the
// report is answered, saving goes on.
void tst_faultRuns::fullDiskKeepsCountingAndTheOldFiles() {
    if (::geteuid() != 0)
        QSKIP("a small tmpfs to fill is mounted only when the test runs as root");
    E2eHome home;
    home.writeSettings(SavingEachSecond);
    FullDisk settingsDisk(folderOf(home.userHive()));
    FullDisk dataDisk(folderOf(home.dataFile()));
    if (!settingsDisk.problem().isEmpty() || !dataDisk.problem().isEmpty())
        QSKIP(qPrintable(settingsDisk.problem() + dataDisk.problem()));
    TickwellProcess tickwell(home);
    tickwell.process().setProcessEnvironment(
        startingAt(home.environment(), u"2026-12-03 10:00:00"_s));
    tickwell.start();
    QVERIFY(!tickwell.nextRefresh(15000).isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(savedBy(home).running > 0, 15000);

    settingsDisk.fill();
    dataDisk.fill();
    QVERIFY2(!waitForWindow(ErrorTitle, 15000).isEmpty(), "the full disk was not reported");
    const QByteArray settings = readFile(home.userHive());
    const QByteArray data = readFile(home.dataFile());
    // Counting goes on for a few save intervals.
    const double before = tickwell.nextRefresh().value(u"TotalTicks"_s);
    for (int i = 0; i < 50 && tickwell.lastRefresh().value(u"TotalTicks"_s) < before + 3000; ++i)
        QVERIFY(!tickwell.nextRefresh().isEmpty());
    QVERIFY(tickwell.lastRefresh().value(u"TotalTicks"_s) >= before + 3000);
    QCOMPARE(readFile(home.userHive()), settings);
    QCOMPARE(readFile(home.dataFile()), data);
    // A write that failed leaves no temporary file to take up the room.
    QCOMPARE(unexpectedFiles(folderOf(home.userHive()),
                             {u"user.reg"_s, u"user.reg.lock"_s, u".filler"_s}),
             QStringList());
    QCOMPARE(unexpectedFiles(folderOf(home.dataFile()), {u"data.twd"_s, u".filler"_s}),
             QStringList());

    settingsDisk.freeUp();
    dataDisk.freeUp();
    QVERIFY2(answerReports(), "the reports keep coming");
    const double counted = tickwell.nextRefresh().value(u"TotalToday"_s);
    QTRY_VERIFY_WITH_TIMEOUT(savedBy(home).timers.value(u"TotalToday"_s) >= counted, 15000);
    QTRY_VERIFY_WITH_TIMEOUT(savedBy(home).running * 1000 >= counted - 1000, 15000);
    QCOMPARE(sqliteShell(home.dataFile(), u"PRAGMA integrity_check"_s), u"ok"_s);
    QCOMPARE(tickwell.process().state(), QProcess::Running);
    const QString errors =
        QString::fromUtf8(readFile(home.path() + u"/state/tickwell/errors.log"_s));
    QVERIFY2(errors.contains(u"disk is full"_s) && errors.contains(u"could not be saved"_s),
             qPrintable(errors));
}

QTEST_GUILESS_MAIN(tst_faultRuns)
#include "tst_faultRuns.moc"
