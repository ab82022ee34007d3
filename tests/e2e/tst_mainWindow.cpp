#include "E2eSupport.h"

#include <QDeadlineTimer>
#include <QSet>
#include <QTest>

#include <functional>

namespace {

const QString MainTitle = QStringLiteral("Tickwell");

bool waitUntil(const std::function<bool()>& condition, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(100);
    }
    return true;
}

QStringList tool(const QString& program, const QStringList& arguments) {
    return runTool(program, arguments).split(u'\n', Qt::SkipEmptyParts);
}

quint64 idOf(const QString& text) {
    return text.trimmed().toULongLong(nullptr, 0);
}

bool mainWindowShown(const QString& title = MainTitle) {
    const QString pattern = QLatin1Char('^') + QRegularExpression::escape(title) + QLatin1Char('$');
    return !runTool(QStringLiteral("xdotool"),
                    {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                     QStringLiteral("--name"), pattern})
                .isEmpty();
}

quint64 parentOf(quint64 window) {
    static const QRegularExpression parent(QStringLiteral("Parent window id: (0x[0-9a-f]+)"));
    const QString info =
        runTool(QStringLiteral("xwininfo"),
                {QStringLiteral("-children"), QStringLiteral("-id"), QString::number(window)});
    return idOf(parent.match(info).captured(1));
}

// The program's window that trayer holds: the icon, embedded in the tray.
quint64 trayIconOf(qint64 pid) {
    QSet<quint64> tray;
    for (const QString& id :
         tool(QStringLiteral("xdotool"),
              {QStringLiteral("search"), QStringLiteral("--class"), QStringLiteral("trayer")}))
        tray.insert(idOf(id));
    for (const QString& id :
         tool(QStringLiteral("xdotool"),
              {QStringLiteral("search"), QStringLiteral("--pid"), QString::number(pid)})) {
        for (quint64 w = parentOf(idOf(id)); w != 0; w = parentOf(w)) {
            if (tray.contains(w))
                return idOf(id);
        }
    }
    return 0;
}

// A popup menu of the program on screen: a window of its own that no window manager handles,
// other than the icon in the tray.
bool popupShown(qint64 pid, quint64 icon) {
    for (const QString& id :
         tool(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                          QStringLiteral("--pid"), QString::number(pid)})) {
        if (idOf(id) != icon &&
            runTool(QStringLiteral("xwininfo"), {QStringLiteral("-all"), QStringLiteral("-id"), id})
                .contains(QStringLiteral("Override Redirect State: yes")))
            return true;
    }
    return false;
}

void clickIcon(quint64 icon, const QStringList& click) {
    runTool(QStringLiteral("xdotool"),
            QStringList{QStringLiteral("mousemove"), QStringLiteral("--window"),
                        QString::number(icon), QStringLiteral("8"), QStringLiteral("8"),
                        QStringLiteral("click")} +
                click);
}

void doubleClickIcon(quint64 icon) {
    clickIcon(icon, {QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("--delay"),
                     QStringLiteral("80"), QStringLiteral("1")});
}

void key(const QString& keys) {
    runTool(QStringLiteral("xdotool"), {QStringLiteral("key"), keys});
}

} // namespace

class tst_mainWindow : public QObject {
    Q_OBJECT
private slots:
    void captionFromTheStoredProjectName();
    void iconSitsInTheTrayAndDoubleClickHidesAndShows();
    void rightClickOpensThePopup();
    void titleBarCloseHidesAndAsksNothing();
    void startsHiddenOnlyAtLogon_data();
    void startsHiddenOnlyAtLogon();
    void exitAskedAndConfirmedEndsWithSave();
};

void tst_mainWindow::captionFromTheStoredProjectName() {
    E2eHome home;
    QMap<QString, QString> settings = QuickSettings;
    settings.insert(QStringLiteral("ProjectName"), QStringLiteral("Audit 2026"));
    home.writeSettings(settings);
    TickwellProcess tickwell(home);
    tickwell.start();
    QVERIFY(!waitForWindow(QStringLiteral("Tickwell - Audit 2026"), 15000).isEmpty());
}

void tst_mainWindow::iconSitsInTheTrayAndDoubleClickHidesAndShows() {
    E2eHome home;
    home.writeSettings(QuickSettings);
    TickwellProcess tickwell(home);
    tickwell.start();
    QVERIFY(!waitForWindow(MainTitle, 15000).isEmpty());
    quint64 icon = 0;
    QVERIFY2(
        waitUntil([&] { return (icon = trayIconOf(tickwell.process().processId())) != 0; }, 15000),
        "the icon is not in the tray");

    doubleClickIcon(icon);
    QVERIFY2(waitUntil([] { return !mainWindowShown(); }, 5000), "still shown");
    QTest::qWait(300);
    doubleClickIcon(icon);
    QVERIFY2(waitUntil([] { return mainWindowShown(); }, 5000), "not shown again");
    QVERIFY(!tickwell.nextRefresh().isEmpty());
}

void tst_mainWindow::rightClickOpensThePopup() {
    E2eHome home;
    home.writeSettings(QuickSettings);
    TickwellProcess tickwell(home);
    tickwell.start();
    QVERIFY(!waitForWindow(MainTitle, 15000).isEmpty());
    const qint64 pid = tickwell.process().processId();
    quint64 icon = 0;
    QVERIFY(waitUntil([&] { return (icon = trayIconOf(pid)) != 0; }, 15000));
    QVERIFY(!popupShown(pid, icon));
    clickIcon(icon, {QStringLiteral("3")});
    QVERIFY2(waitUntil([&] { return popupShown(pid, icon); }, 5000), "no popup");
    // Its Hide item, by its key.
    key(QStringLiteral("h"));
    QVERIFY(waitUntil([&] { return !popupShown(pid, icon); }, 5000));
    QVERIFY2(waitUntil([] { return !mainWindowShown(); }, 5000), "Hide did not hide");
}

void tst_mainWindow::titleBarCloseHidesAndAsksNothing() {
    E2eHome home;
    home.writeSettings(QuickSettings);
    TickwellProcess tickwell(home);
    tickwell.start();
    const QString window = waitForWindow(MainTitle, 15000);
    QVERIFY(!window.isEmpty());
    QVERIFY(requestClose(window));
    QVERIFY2(waitUntil([] { return !mainWindowShown(); }, 5000), "still shown");
    // Nothing asked, and it goes on counting.
    QVERIFY(waitForWindow(QStringLiteral("Tickwell closing"), 1500).isEmpty());
    QVERIFY(!tickwell.nextRefresh().isEmpty());
    QCOMPARE(tickwell.process().state(), QProcess::Running);
    QVERIFY(!tickwell.traceLines().join(u'\n').contains(QStringLiteral("FinishUp")));
}

void tst_mainWindow::startsHiddenOnlyAtLogon_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("shown");
    QTest::addRow("at log-on") << QStringList{QStringLiteral("/startup")} << false;
    QTest::addRow("started by hand") << QStringList{} << true;
}

void tst_mainWindow::startsHiddenOnlyAtLogon() {
    QFETCH(QStringList, arguments);
    QFETCH(bool, shown);
    E2eHome home;
    QMap<QString, QString> settings = QuickSettings;
    settings.insert(QStringLiteral("StartHidden"), QStringLiteral("1"));
    settings.insert(QStringLiteral("ProjectName"), QStringLiteral("Hidden start"));
    home.writeSettings(settings);
    const QString title = QStringLiteral("Tickwell - Hidden start");
    TickwellProcess tickwell(home);
    tickwell.start(arguments);
    QVERIFY(!tickwell.nextRefresh(15000).isEmpty());
    quint64 icon = 0;
    QVERIFY(
        waitUntil([&] { return (icon = trayIconOf(tickwell.process().processId())) != 0; }, 15000));
    QTest::qWait(500);
    QCOMPARE(mainWindowShown(title), shown);
    if (shown)
        return;
    // Hidden, not lost: the icon brings it back.
    doubleClickIcon(icon);
    QVERIFY2(waitUntil([&] { return mainWindowShown(title); }, 5000), "not shown from the icon");
}

void tst_mainWindow::exitAskedAndConfirmedEndsWithSave() {
    E2eHome home;
    home.writeSettings(QuickSettings);
    TickwellProcess tickwell(home);
    tickwell.start();
    QVERIFY(!waitForWindow(MainTitle, 15000).isEmpty());
    const qint64 pid = tickwell.process().processId();
    quint64 icon = 0;
    QVERIFY(waitUntil([&] { return (icon = trayIconOf(pid)) != 0; }, 15000));
    clickIcon(icon, {QStringLiteral("3")});
    QVERIFY(waitUntil([&] { return popupShown(pid, icon); }, 5000));
    key(QStringLiteral("e"));
    const QString question = waitForWindow(QStringLiteral("Tickwell closing"), 5000);
    QVERIFY2(!question.isEmpty(), "no exit question");
    // "Leave Tickwell running" is the default; the answer that closes stands before it.
    runTool(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), question});
    key(QStringLiteral("shift+Tab"));
    key(QStringLiteral("space"));
    QVERIFY(tickwell.waitForExit(10000));
    QCOMPARE(tickwell.process().exitCode(), 0);
    QVERIFY2(tickwell.traceLines().contains(QStringLiteral("FinishUp save=1")),
             qPrintable(tickwell.traceLines().join(u'\n')));
}

QTEST_GUILESS_MAIN(tst_mainWindow)
#include "tst_mainWindow.moc"
