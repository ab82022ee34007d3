/*
 * End-to-end checks of the running program's main window, tray icon, popup menu, exit question and
 * second start on an X display, driven from outside through xdotool and the E2eSupport helpers.
 * Each test builds a RunningTickwell, which writes settings into a home of its own and starts the
 * program there. Its started() must succeed before the icon or popup can be used. The tests then
 * poll window titles, popups and trace lines with waitUntil until a state appears or a timeout
 * passes.
 */
#include "E2eSupport.h"
#include "PrivateXServer.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTest>

#include <functional>

namespace {

const QString MainTitle = QStringLiteral("Tickwell");

bool mainWindowShown(const QString& title = MainTitle) {
    // The title is escaped and anchored so that only an exact name matches: "Tickwell" gives
    // "^Tickwell$", which does not match "Tickwell - Audit 2026" or "Tickwell closing".
    const QString pattern = QLatin1Char('^') + QRegularExpression::escape(title) + QLatin1Char('$');
    // Shown means xdotool's search of visible windows printed at least one window.
    return !runTool(QStringLiteral("xdotool"),
                    {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                     QStringLiteral("--name"), pattern})
                .isEmpty();
}

QString copyProgram(const QString& folder) {
    const QString copy = folder + QStringLiteral("/tickwell");
    // The folder is made first because QFile::copy creates no folders, and it returns false when
    // the target already exists.
    QDir().mkpath(folder);
    // A failed copy ends the whole test run with qFatal, not just the current test.
    if (!QFile::copy(qEnvironmentVariable("TICKWELL_BINARY"), copy))
        qFatal("cannot copy the program into %s", qPrintable(folder));
    return copy;
}

// Whether the program has loaded fonts: the font configuration's caches and the font files are
// mapped into it from then on.
bool fontsLoaded(qint64 pid) {
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    if (!maps.open(QIODevice::ReadOnly))
        qFatal("cannot read the maps of process %lld", pid);
    // The whole map is read and searched for path fragments, so any mapped file under a fontconfig
    // or fonts folder counts as loaded fonts.
    const QByteArray mapped = maps.readAll();
    return mapped.contains("/fontconfig/") || mapped.contains("/fonts/");
}

void key(const QString& keys) {
    // No window is named, so the keys go to whichever window has the keyboard focus; after
    // openPopup that is the popup.
    runTool(QStringLiteral("xdotool"), {QStringLiteral("key"), keys});
}

// The program started in a home of its own, with its icon found in the tray.
class RunningTickwell {
public:
    // With a program folder, a copy of the program in that folder below the home runs.
    explicit RunningTickwell(const QMap<QString, QString>& extraSettings = {},
                             const QStringList& arguments = {}, const QString& programFolder = {})
        : tickwell(home) {
        QMap<QString, QString> settings = QuickSettings;
        // Extra settings overwrite the quick settings of the same name.
        settings.insert(extraSettings);
        home.writeSettings(settings);
        // Only the copy's location changes; its home, settings and arguments stay the same.
        if (!programFolder.isEmpty())
            tickwell.process().setProgram(copyProgram(home.path() + u'/' + programFolder));
        tickwell.start(arguments);
    }

    // Waits for the first refresh and the icon; false when either does not come.
    bool started() {
        if (tickwell.nextRefresh(15000).isEmpty())
            return false;
        // The lambda stores the first tray icon of this process in icon on each poll; value(0)
        // yields 0 while the tray lists none, so polling goes on.
        return waitUntil([this] { return (icon = trayIconsOf(pid()).value(0)) != 0; }, 15000);
    }
    qint64 pid() { return tickwell.process().processId(); }
    bool openPopup() {
        // Button 3 is a right click.
        clickTrayIcon(icon, {QStringLiteral("3")});
        return waitUntil([this] { return shownPopup(pid()) != 0; }, 5000);
    }

    // home is declared before tickwell, so it is built first and is already complete when the
    // constructor hands it to tickwell.
    E2eHome home;
    TickwellProcess tickwell;
    // Stays 0 until started() finds the icon, so the icon actions need started() to have succeeded
    // first.
    quint64 icon = 0;
};

} // namespace

class tst_mainWindow : public QObject {
    Q_OBJECT
private slots:
    void captionFromTheStoredProjectName();
    void iconSitsInTheTrayAndDoubleClickHidesAndShows();
    void rightClickOpensThePopup();
    void popupFollowsTheWindowManager();
    void titleBarCloseHidesAndAsksNothing();
    void startsHiddenOnlyAtLogon_data();
    void startsHiddenOnlyAtLogon();
    void exitAskedAndConfirmedEndsWithSave();
    void secondStartBringsTheWindowForward_data();
    void secondStartBringsTheWindowForward();
    void windowComesBackWhenTheTrayHostEnds();
};

void tst_mainWindow::captionFromTheStoredProjectName() {
    RunningTickwell running({{QStringLiteral("ProjectName"), QStringLiteral("Audit 2026")}});
    // The stored project name shows in the caption after "Tickwell - ".
    QVERIFY(!waitForWindow(QStringLiteral("Tickwell - Audit 2026"), 15000).isEmpty());
}

void tst_mainWindow::iconSitsInTheTrayAndDoubleClickHidesAndShows() {
    RunningTickwell running;
    QVERIFY2(running.started(), "not started, or the icon is not in the tray");
    QVERIFY(waitUntil([] { return mainWindowShown(); }, 5000));
    doubleClickTrayIcon(running.icon);
    QVERIFY2(waitUntil([] { return !mainWindowShown(); }, 5000), "still shown");
    QTest::qWait(300);
    doubleClickTrayIcon(running.icon);
    QVERIFY2(waitUntil([] { return mainWindowShown(); }, 5000), "not shown again");
    // A refresh still arrives after hiding and showing, so counting went on throughout.
    QVERIFY(!running.tickwell.nextRefresh().isEmpty());
}

void tst_mainWindow::rightClickOpensThePopup() {
    RunningTickwell running;
    QVERIFY(running.started());
    QVERIFY(waitUntil([] { return mainWindowShown(); }, 5000));
    // No popup before the right click, so the popup found next was opened by it.
    QVERIFY(!shownPopup(running.pid()));
    QVERIFY2(running.openPopup(), "no popup");
    // Its Hide item, by its key.
    key(QStringLiteral("h"));
    // Choosing an item closes the popup before the window is checked.
    QVERIFY(waitUntil([&] { return !shownPopup(running.pid()); }, 5000));
    QVERIFY2(waitUntil([] { return !mainWindowShown(); }, 5000), "Hide did not hide");
}

// Minimised and restored by a window manager, as its title bar or a taskbar does, the popup's
// Hide/Show item names what it will do: its key is the one of that name.
void tst_mainWindow::popupFollowsTheWindowManager() {
    WindowManager manager;
    // The minimise and activate requests below are acted on by a window manager, so this test
    // starts its own.
    QVERIFY2(manager.started(), "no window manager");
    RunningTickwell running;
    QVERIFY(running.started());
    const QString window = waitForWindow(MainTitle, 15000);
    QVERIFY(!window.isEmpty());
    const auto minimise = [&] {
        runTool(QStringLiteral("xdotool"), {QStringLiteral("windowminimize"), window});
        // True when the window stops being shown within five seconds.
        return waitUntil([] { return !mainWindowShown(); }, 5000);
    };

    QVERIFY2(minimise(), "not minimised");
    QVERIFY(running.openPopup());
    key(QStringLiteral("s"));
    QVERIFY2(waitUntil([] { return mainWindowShown(); }, 5000), "the popup offered no Show");

    QVERIFY2(minimise(), "not minimised again");
    // Restored by the window manager, not through the popup, so the popup's next item must read
    // Hide.
    runTool(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), window});
    QVERIFY2(waitUntil([] { return mainWindowShown(); }, 5000), "not restored");
    QTest::qWait(300);
    QVERIFY(running.openPopup());
    key(QStringLiteral("h"));
    QVERIFY2(waitUntil([] { return !mainWindowShown(); }, 5000), "the popup offered no Hide");
    QVERIFY(!running.tickwell.nextRefresh().isEmpty());
}

void tst_mainWindow::titleBarCloseHidesAndAsksNothing() {
    RunningTickwell running;
    QVERIFY(running.started());
    const QString window = waitForWindow(MainTitle, 15000);
    QVERIFY(!window.isEmpty());
    QVERIFY(requestClose(window));
    QVERIFY2(waitUntil([] { return !mainWindowShown(); }, 5000), "still shown");
    // Nothing asked, and it goes on counting.
    QVERIFY(waitForWindow(QStringLiteral("Tickwell closing"), 1500).isEmpty());
    QVERIFY(!running.tickwell.nextRefresh().isEmpty());
    QCOMPARE(running.tickwell.process().state(), QProcess::Running);
    // No FinishUp trace line means the program ran no closing step.
    QVERIFY(!running.tickwell.traceLines().join(u'\n').contains(QStringLiteral("FinishUp")));
}

void tst_mainWindow::startsHiddenOnlyAtLogon_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("programFolder");
    QTest::addColumn<bool>("shown");
    // Only the /startup argument counts as log-on; a program folder named Startup, in the third
    // row, must not.
    QTest::addRow("at log-on") << QStringList{QStringLiteral("/startup")} << QString() << false;
    QTest::addRow("started by hand") << QStringList{} << QString() << true;
    QTest::addRow("by hand from a folder named Startup")
        << QStringList{} << QStringLiteral("Startup") << true;
}

void tst_mainWindow::startsHiddenOnlyAtLogon() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, programFolder);
    QFETCH(bool, shown);
    RunningTickwell running({{QStringLiteral("StartHidden"), QStringLiteral("1")},
                             {QStringLiteral("ProjectName"), QStringLiteral("Hidden start")}},
                            arguments, programFolder);
    const QString title = QStringLiteral("Tickwell - Hidden start");
    QVERIFY(running.started());
    // The pause lets a late show of the window appear before its absence is checked.
    QTest::qWait(500);
    QCOMPARE(mainWindowShown(title), shown);
    // A window that has never been shown has measured no text.
    QCOMPARE(fontsLoaded(running.pid()), shown);
    if (shown)
        return;
    // Hidden, not lost: the icon brings it back.
    doubleClickTrayIcon(running.icon);
    QVERIFY2(waitUntil([&] { return mainWindowShown(title); }, 5000), "not shown from the icon");
    QVERIFY(fontsLoaded(running.pid()));
}

void tst_mainWindow::exitAskedAndConfirmedEndsWithSave() {
    RunningTickwell running;
    QVERIFY(running.started());
    QVERIFY(running.openPopup());
    key(QStringLiteral("e"));
    const QString question = waitForWindow(QStringLiteral("Tickwell closing"), 5000);
    QVERIFY2(!question.isEmpty(), "no exit question");
    // "Leave Tickwell running" is the default; the answer that closes stands before it.
    pressKeys(question, {QStringLiteral("shift+Tab"), QStringLiteral("space")});
    // The confirmed answer must end the process with exit code 0 and a FinishUp trace that saved.
    QVERIFY(running.tickwell.waitForExit(10000));
    QCOMPARE(running.tickwell.process().exitCode(), 0);
    QVERIFY2(running.tickwell.traceLines().contains(QStringLiteral("FinishUp save=1")),
             qPrintable(running.tickwell.traceLines().join(u'\n')));
}

void tst_mainWindow::secondStartBringsTheWindowForward_data() {
    QTest::addColumn<bool>("startHidden"); // or hidden from the icon
    QTest::addRow("started hidden") << true;
    QTest::addRow("hidden from its icon") << false;
}

// Started again, the program says it runs already, ends, and the running one comes forward.
void tst_mainWindow::secondStartBringsTheWindowForward() {
    QFETCH(bool, startHidden);
    QMap<QString, QString> settings{{QStringLiteral("ProjectName"), QStringLiteral("Again")}};
    if (startHidden)
        settings.insert(QStringLiteral("StartHidden"), QStringLiteral("1"));
    // Both rows pass /startup; without StartHidden the window first shows, and the double-click
    // below hides it.
    RunningTickwell running(settings, {QStringLiteral("/startup")});
    const QString title = QStringLiteral("Tickwell - Again");
    QVERIFY(running.started());
    if (!startHidden)
        doubleClickTrayIcon(running.icon);
    QVERIFY2(waitUntil([&] { return !mainWindowShown(title); }, 5000), "not hidden");
    // The home's files before the second start; the end compares them again, so the second start
    // must write nothing there.
    const QMap<QString, QByteArray> before = running.home.snapshot();

    // The second process shares the first one's home.
    TickwellProcess second(running.home);
    second.start();
    const QString message = waitForWindow(QStringLiteral("Tickwell is already running"), 15000);
    QVERIFY2(!message.isEmpty(), "no message from the second start");
    // Still hidden while the message is up: it would cover the message.
    QVERIFY(!mainWindowShown(title));
    // Return dismisses the message, after which the second process must end with code 0.
    pressKeys(message, {QStringLiteral("Return")});
    QVERIFY(second.waitForExit(10000));
    QCOMPARE(second.process().exitCode(), 0);

    QVERIFY2(waitUntil([&] { return mainWindowShown(title); }, 5000), "not brought forward");
    const QString window = waitForWindow(title, 5000);
    // Shown is not enough: the focused window must be the same window as the titled one, both read
    // through windowIdOf.
    QVERIFY2(waitUntil(
                 [&] {
                     return windowIdOf(runTool(QStringLiteral("xdotool"),
                                               {QStringLiteral("getwindowfocus")})) ==
                            windowIdOf(window);
                 },
                 5000),
             "brought forward without the focus");
    QCOMPARE(running.home.snapshot(), before);
    // The first program keeps running after the second one ends.
    QCOMPARE(running.tickwell.process().state(), QProcess::Running);
}

// Hidden at log-on, the window comes back, minimised, when the tray host ends: the desktop's
// news of it reaches the program. On a display of the test's own, with a tray host of its own,
// so that the other tests keep theirs.
void tst_mainWindow::windowComesBackWhenTheTrayHostEnds() {
    const PrivateXServer server;
    if (server.display().isEmpty())
        QSKIP("Xvfb did not start");
    // DISPLAY is switched for this test so that the tools and the program started below use the
    // private server; the scope guard restores it on every way out, including a failed check.
    const QByteArray testDisplay = qgetenv("DISPLAY");
    qputenv("DISPLAY", server.display());
    const auto restoreDisplay = qScopeGuard([&] { qputenv("DISPLAY", testDisplay); });
    QProcess trayHost;
    trayHost.start(QStringLiteral("trayer"),
                   {QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"),
                    QStringLiteral("right"), QStringLiteral("--widthtype"),
                    QStringLiteral("request")});
    // The program starts only once trayer's window exists, so its icon finds a tray host.
    QVERIFY(waitUntil(
        [] {
            return !runTool(QStringLiteral("xdotool"),
                            {QStringLiteral("search"), QStringLiteral("--class"),
                             QStringLiteral("trayer")})
                        .isEmpty();
        },
        10000));
    RunningTickwell running({{QStringLiteral("StartHidden"), QStringLiteral("1")},
                             {QStringLiteral("ProjectName"), QStringLiteral("Tray host ends")}},
                            {QStringLiteral("/startup")});
    const QString title = QStringLiteral("Tickwell - Tray host ends");
    QVERIFY(running.started());
    QTest::qWait(500);
    QVERIFY(!mainWindowShown(title));
    // Ending the tray host is the only event; the hidden window must then show within five
    // seconds.
    trayHost.kill();
    trayHost.waitForFinished(5000);
    QVERIFY2(waitUntil([&] { return mainWindowShown(title); }, 5000),
             "the window stayed out of reach");
}

// No application object runs in the test process; the program runs as a separate process and is
// only observed from outside.
QTEST_GUILESS_MAIN(tst_mainWindow)
#include "tst_mainWindow.moc"
