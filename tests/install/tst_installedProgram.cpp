#include "E2eSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <unistd.h>

// The program as installed (TICKWELL_BINARY: <prefix>/bin/tickwell), under the test display and
// tray host: it finds its template and help page in <prefix>/share/tickwell, says clearly when
// they are gone, and keeps running while a newer package replaces its files.
namespace {

QString installedBinary() {
    return qEnvironmentVariable("TICKWELL_BINARY");
}

QString sqlite(const QString& path, const QString& sql) {
    return runTool(QStringLiteral("sqlite3"), {path, sql}).trimmed();
}

// The program's visible windows called Tickwell: its main window, its icon's, its messages.
qsizetype tickwellWindows(qint64 pid) {
    return runTool(QStringLiteral("xdotool"),
                   {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                    QStringLiteral("--pid"), QString::number(pid), QStringLiteral("--name"),
                    QStringLiteral("^Tickwell$")})
        .split(u'\n', Qt::SkipEmptyParts)
        .size();
}

// The file a process runs from, as the system names it: " (deleted)" follows the path of one
// replaced since the start.
QString runningFile(qint64 pid) {
    char target[4096] = {};
    const ssize_t size =
        ::readlink(QStringLiteral("/proc/%1/exe").arg(pid).toLocal8Bit().constData(), target,
                   sizeof target - 1);
    return size < 0 ? QString() : QString::fromLocal8Bit(target, size);
}

void endBySignal(TickwellProcess& tickwell) {
    ::kill(static_cast<pid_t>(tickwell.process().processId()), SIGTERM);
    QVERIFY(tickwell.waitForExit(10000));
    QCOMPARE(tickwell.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(tickwell.process().exitCode(), 0);
}

} // namespace

class tst_installedProgram : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void firstStartMakesTheDataFileFromTheInstalledTemplate();
    void missingTemplateLeavesNewOff();
    void missingHelpPageIsSaid();
    void runningProgramOutlivesAnUpgrade();

private:
    // A copy of the installed program alone, in a bin folder whose share folder lacks its files.
    QString bareCopy(const QTemporaryDir& dir);
};

void tst_installedProgram::initTestCase() {
    QVERIFY2(QFileInfo(installedBinary()).isExecutable(), qPrintable(installedBinary()));
    // Nothing to be found beside the program: the installed share folder is where it looks.
    QVERIFY(!QFile::exists(QFileInfo(installedBinary()).path() + QStringLiteral("/empty.twt")));
}

QString tst_installedProgram::bareCopy(const QTemporaryDir& dir) {
    const QString bin = dir.path() + QStringLiteral("/no files/bin");
    QDir().mkpath(bin);
    QDir().mkpath(dir.path() + QStringLiteral("/no files/share/tickwell"));
    const QString copy = bin + QStringLiteral("/tickwell");
    return QFile::copy(installedBinary(), copy) ? copy : QString();
}

void tst_installedProgram::firstStartMakesTheDataFileFromTheInstalledTemplate() {
    E2eHome home(E2eHome::DataFile::Missing);
    TickwellProcess tickwell(home);
    tickwell.start();
    const QString dialog = waitForWindow(DataFileDialogTitle, 15000);
    QVERIFY2(!dialog.isEmpty(), qPrintable(tickwell.otherLines().join(u'\n')));
    makeDataFileInDialog(home, dialog);
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(!tickwell.nextRefresh(15000).isEmpty(), qPrintable(tickwell.otherLines().join(u'\n')));
    endBySignal(tickwell);

    QCOMPARE(sqlite(home.dataFile(), QStringLiteral("SELECT name FROM sqlite_master WHERE type = "
                                                    "'table' ORDER BY name")),
             QStringLiteral("Activity\nEventLog\nRunningTime\nStopwatchActivity\n"
                            "StopwatchRunningTime"));
    QCOMPARE(sqlite(home.dataFile(), QStringLiteral("SELECT count(*) FROM RunningTime")),
             QStringLiteral("1"));
    QCOMPARE(home.hiveSection(QString()).value(QStringLiteral("DatabasePath")), home.dataFile());
    bool saved = false;
    home.hiveSection(QStringLiteral("Timers"))
        .value(QStringLiteral("TotalToday"))
        .toLongLong(&saved);
    QVERIFY2(saved, "the counters were not saved");
}

// Without its template the program cannot make a data file: New stays off, and the dialog
// still lets the user end the program.
void tst_installedProgram::missingTemplateLeavesNewOff() {
    QTemporaryDir dir;
    E2eHome home(E2eHome::DataFile::Missing);
    TickwellProcess tickwell(home);
    tickwell.process().setProgram(bareCopy(dir));
    tickwell.start();
    const QString dialog = waitForWindow(DataFileDialogTitle, 15000);
    QVERIFY2(!dialog.isEmpty(), qPrintable(tickwell.otherLines().join(u'\n')));
    pressKeys(dialog, CancelToNew + QStringList{QStringLiteral("space")});
    QVERIFY(!waitUntil([&] { return QFile::exists(home.dataFile()); }, 2000));
    QCOMPARE(tickwell.process().state(), QProcess::Running);

    pressKeys(dialog, {QStringLiteral("Escape")});
    const QString question = waitForWindow(QStringLiteral("Confirm shutdown"), 15000);
    QVERIFY2(!question.isEmpty(), "no question before the end");
    pressKeys(question, {QStringLiteral("Return")});
    QVERIFY(tickwell.waitForExit(10000));
    QCOMPARE(tickwell.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(tickwell.process().exitCode(), 0);
}

// F1 without the help page says where it should be, and the counting goes on.
void tst_installedProgram::missingHelpPageIsSaid() {
    QTemporaryDir dir;
    E2eHome home;
    home.writeSettings(QuickSettings);
    TickwellProcess tickwell(home);
    tickwell.process().setProgram(bareCopy(dir));
    tickwell.start();
    QVERIFY2(!tickwell.nextRefresh(15000).isEmpty(), qPrintable(tickwell.otherLines().join(u'\n')));
    const QString window = waitForWindow(QStringLiteral("Tickwell"), 15000);
    QVERIFY(!window.isEmpty());
    const qint64 pid = tickwell.process().processId();
    const qsizetype before = tickwellWindows(pid);

    pressKeys(window, {QStringLiteral("F1")});
    QVERIFY2(waitUntil([&] { return tickwellWindows(pid) == before + 1; }, 10000), "no message");
    QVERIFY(!tickwell.nextRefresh(5000).isEmpty());
    endBySignal(tickwell);
}

// dpkg puts each new file in place by a rename, so the running program keeps the one it
// started from: it counts on, saves at its end, and the next start runs the new one.
// TICKWELL_UPGRADE_COMMAND installs the package again (only where the test may do so).
void tst_installedProgram::runningProgramOutlivesAnUpgrade() {
    const QString upgrade = qEnvironmentVariable("TICKWELL_UPGRADE_COMMAND");
    if (upgrade.isEmpty())
        QSKIP("no upgrade command given");
    E2eHome home;
    home.writeSettings(QuickSettings);
    TickwellProcess tickwell(home);
    tickwell.start();
    QVERIFY2(!tickwell.nextRefresh(15000).isEmpty(), qPrintable(tickwell.otherLines().join(u'\n')));

    QProcess installing;
    installing.setProcessChannelMode(QProcess::MergedChannels);
    installing.start(QStringLiteral("sh"), {QStringLiteral("-c"), upgrade});
    QVERIFY(installing.waitForFinished(300000));
    QVERIFY2(installing.exitCode() == 0, installing.readAll().constData());
    QCOMPARE(runningFile(tickwell.process().processId()),
             installedBinary() + QStringLiteral(" (deleted)"));

    QVERIFY(!tickwell.nextRefresh(5000).isEmpty());
    endBySignal(tickwell);
    QVERIFY(tickwell.traceLines().contains(QStringLiteral("FinishUp save=1")));
    TickwellProcess next(home);
    next.start();
    QVERIFY2(!next.nextRefresh(15000).isEmpty(), qPrintable(next.otherLines().join(u'\n')));
}

QTEST_GUILESS_MAIN(tst_installedProgram)
#include "tst_installedProgram.moc"
