#include "E2eSupport.h"
#include "FakeTime.h"

#include <QTest>

#include <csignal>

using namespace Qt::StringLiterals;

namespace {

// The items of the main icon's popup and of a stopwatch icon's popup.
constexpr int MainItems = 3;
constexpr int NewStopwatchItem = 0;
constexpr int StopwatchItems = 5;
constexpr int StartItem = 0;

QString sqlite(const QString& path, const QString& sql) {
    return runTool(u"sqlite3"_s, {path, sql});
}

// The program in a home of its own, with quick refreshes, and its own icon in the tray.
class RunningTickwell {
public:
    explicit RunningTickwell(const QMap<QString, QString>& settings = {},
                             const QString& fakeStart = {})
        : tickwell(home) {
        QMap<QString, QString> all = QuickSettings;
        all.insert(settings);
        home.writeSettings(all);
        if (!fakeStart.isEmpty())
            tickwell.process().setProcessEnvironment(startingAt(home.environment(), fakeStart));
        tickwell.start();
    }

    bool started() {
        return !tickwell.nextRefresh(15000).isEmpty() &&
               waitUntil([this] { return trayIconsOf(pid()).size() == 1; }, 15000);
    }
    qint64 pid() { return tickwell.process().processId(); }

    // Right-clicks the icon and clicks an item of the popup that opens.
    bool chooseFromPopup(quint64 icon, int item, int items) {
        clickTrayIcon(icon, {u"3"_s});
        quint64 popup = 0;
        if (!waitUntil([&] { return (popup = shownPopup(pid())) != 0; }, 5000))
            return false;
        clickPopupItem(popup, item, items);
        return waitUntil([&] { return shownPopup(pid()) == 0; }, 5000);
    }
    // A new stopwatch from the main icon's popup: its window's id, empty when none came.
    QString openStopwatch(const QString& caption) {
        if (!chooseFromPopup(trayIconsOf(pid()).value(0), NewStopwatchItem, MainItems))
            return {};
        return waitForWindow(caption, 10000);
    }

    E2eHome home;
    TickwellProcess tickwell;
};

} // namespace

class tst_stopwatches : public QObject {
    Q_OBJECT
private slots:
    void twoStopwatchesWithIconsInTheTray();
    void hourRowsAcrossAnHour();
    void autoSaveAtThePeriodicSave();
};

// Two stopwatches opened from the tray, each with its icon beside the main one; one started
// from its icon's popup counts its total on while its active time stands once input stops,
// and closed it asks whether to save.
void tst_stopwatches::twoStopwatchesWithIconsInTheTray() {
    RunningTickwell running;
    QVERIFY2(running.started(), "not started, or its icon is not in the tray");
    const QString first = running.openStopwatch(u"Stopwatch 1"_s);
    QVERIFY2(!first.isEmpty(), "no first stopwatch");
    QVERIFY2(!running.openStopwatch(u"Stopwatch 2"_s).isEmpty(), "no second stopwatch");
    QVERIFY2(waitUntil([&] { return trayIconsOf(running.pid()).size() == 3; }, 10000),
             "the stopwatches' icons are not in the tray");

    const quint64 firstIcon = trayIconsOf(running.pid()).at(1);
    QVERIFY2(running.chooseFromPopup(firstIcon, StartItem, StopwatchItems), "no popup to start");
    QVERIFY2(running.tickwell.waitForTrace(
                 [](const QString& line) {
                     return line.startsWith(u"stopwatch stopwatch%201 "_s) &&
                            line.endsWith(u"running=1"_s);
                 },
                 5000),
             "not started");
    giveInputFor(600);
    // Without input the user turns idle after the idle period: the total goes on, the active
    // time stands.
    QVERIFY(running.tickwell.waitForTrace(
        [](const QString& line) { return line.contains(u"UserActive=0"_s); }, 10000));
    const QMap<QString, double> idle = running.tickwell.nextStopwatch(u"stopwatch%201"_s);
    QTest::qWait(1000);
    const QMap<QString, double> later = running.tickwell.nextStopwatch(u"stopwatch%201"_s);
    QVERIFY2(later.value(u"total"_s) >= idle.value(u"total"_s) + 800,
             qPrintable(running.tickwell.traceLines().last()));
    QVERIFY(later.value(u"active"_s) > 0);
    QCOMPARE(later.value(u"active"_s), idle.value(u"active"_s));
    // The second stopwatch was never started.
    QCOMPARE(running.tickwell.nextStopwatch(u"stopwatch%202"_s).value(u"total"_s), 0.0);

    QVERIFY(requestClose(first));
    const QString question = waitForWindow(u"Save Stopwatch 1?"_s, 10000);
    QVERIFY2(!question.isEmpty(), "no save question");
    pressKeys(question, {u"Return"_s});
    QVERIFY2(waitUntil(
                 [&] {
                     return running.home.hiveSection(u"StopwatchValues"_s)
                                .value(u"stopwatch%201"_s)
                                .toDouble() >= later.value(u"total"_s);
                 },
                 10000),
             "the total was not saved");
    QVERIFY(waitUntil([&] { return trayIconsOf(running.pid()).size() == 2; }, 5000));
    QCOMPARE(running.tickwell.process().state(), QProcess::Running);
}

// A running stopwatch started before 11:00 and ended after it has the seconds before the hour
// in H10 and those after it in H11 of both its tables, read back by another reader.
void tst_stopwatches::hourRowsAcrossAnHour() {
    RunningTickwell running({}, u"2026-12-05 10:59:30"_s);
    QVERIFY(running.started());
    const QString window = running.openStopwatch(u"Stopwatch 1"_s);
    QVERIFY2(!window.isEmpty(), "no stopwatch");
    pressKeys(window, {u"alt+s"_s});
    QVERIFY(running.tickwell.waitForTrace(
        [](const QString& line) { return line.endsWith(u"running=1"_s); }, 5000));
    const QString data = running.home.dataFile();
    const auto hour = [&](const QString& table, int h) {
        return sqlite(data, u"SELECT H%1 FROM %2 WHERE StopwatchName = 'stopwatch%201' AND "
                            "ActiveDay = 9835"_s.arg(h)
                                .arg(table))
            .toInt();
    };
    // The hour's change writes the hour that ended at once.
    QVERIFY2(waitUntil(
                 [&] {
                     nudgeMouse();
                     return hour(u"StopwatchRunningTime"_s, 10) > 0;
                 },
                 40000),
             "H10 not written at the hour's change");
    giveInputFor(3000);
    ::kill(static_cast<pid_t>(running.pid()), SIGTERM);
    QVERIFY(running.tickwell.waitForExit(10000));

    for (const QString& table : {u"StopwatchRunningTime"_s, u"StopwatchActivity"_s}) {
        const int before = hour(table, 10);
        const int after = hour(table, 11);
        QVERIFY2(before > 0 && before <= 30, qPrintable(table + QString::number(before)));
        QVERIFY2(after >= 2, qPrintable(table + QString::number(after)));
        QCOMPARE(sqlite(data, u"SELECT count(*) FROM %1"_s.arg(table)), u"1"_s);
    }
    for (int h : {10, 11})
        QVERIFY(hour(u"StopwatchActivity"_s, h) <= hour(u"StopwatchRunningTime"_s, h));
}

// With auto-save ticked, each periodic save puts the stopwatch's total into the settings file.
void tst_stopwatches::autoSaveAtThePeriodicSave() {
    RunningTickwell running({{u"SaveInterval"_s, u"2"_s}});
    QVERIFY(running.started());
    const QString window = running.openStopwatch(u"Stopwatch 1"_s);
    QVERIFY2(!window.isEmpty(), "no stopwatch");
    // Its advanced settings, auto-save (which saves at once), and start.
    pressKeys(window, {u"alt+h"_s, u"alt+u"_s, u"alt+s"_s});
    const auto saved = [&](const QString& section) {
        return running.home.hiveSection(section).value(u"stopwatch%201"_s);
    };
    QVERIFY2(waitUntil([&] { return saved(u"StopwatchValues"_s).toDouble() >= 2000; }, 15000),
             qPrintable(saved(u"StopwatchValues"_s)));
    // Whole ms, and an active value beside the total.
    QVERIFY(!saved(u"StopwatchValues"_s).contains(u'.'));
    QVERIFY(!saved(u"StopwatchActiveValues"_s).isEmpty());
    QVERIFY(saved(u"StopwatchActiveValues"_s).toDouble() <= saved(u"StopwatchValues"_s).toDouble());
    QCOMPARE(running.tickwell.process().state(), QProcess::Running);
}

QTEST_GUILESS_MAIN(tst_stopwatches)
#include "tst_stopwatches.moc"
