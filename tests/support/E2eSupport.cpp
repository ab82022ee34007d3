/*
 * Helpers for end-to-end tests that run the program as a child process in a throwaway home under
 * an X display. E2eHome builds the folder tree, the user registry file and, unless told otherwise,
 * a copy of the data file template, and supplies the environment that points the program at them.
 * TickwellProcess starts the program with that environment and splits its standard error into
 * trace lines and other lines; waitForTrace and the next... calls consume trace lines in arrival
 * order through a shared position. WindowManager starts a window manager, and the free functions
 * drive the desktop through xdotool, xwininfo and xprop: finding windows, tray icons and popups,
 * clicking, typing and waiting.
 */
#include "E2eSupport.h"
#include "FakeTime.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QThread>

#include <algorithm>

namespace {

// Trace lines on standard error begin with this prefix; it is stripped before a line is stored.
const QString TracePrefix = QStringLiteral("tickwell-trace ");

// Backslashes are doubled before quotes are escaped, so the backslash added for a quote is not
// doubled again: C:\x"y becomes C:\\x\"y.
QString regText(const QString& text) {
    QString escaped = text;
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    escaped.replace(QLatin1Char('"'), QLatin1String("\\\""));
    return escaped;
}

void writeText(const QString& path, const QString& text) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    file.write(text.toUtf8());
}

// The text of a quoted registry string: \\ and \" stand for themselves.
QString unescaped(const QString& quoted) {
    QString text;
    for (qsizetype i = 0; i < quoted.size(); ++i)
        text += quoted.at(i) == u'\\' && i + 1 < quoted.size() ? quoted.at(++i) : quoted.at(i);
    return text;
}

QMap<QString, double> traceValues(const QString& line) {
    QMap<QString, double> values;
    // Every name=number pair on the line is taken, negatives and decimals included: "refresh
    // idle=12.5 gap=-3" gives idle 12.5 and gap -3. A repeated name keeps its last value.
    static const QRegularExpression pair(QStringLiteral("(\\w+)=(-?[0-9.]+)"));
    for (const QRegularExpressionMatch& m : pair.globalMatch(line))
        values[m.captured(1)] = m.captured(2).toDouble();
    return values;
}

void pause(int ms) {
    // Events are handled first so readyRead signals get delivered, then the thread sleeps, so one
    // call can take up to about twice ms.
    QCoreApplication::processEvents(QEventLoop::AllEvents, ms);
    QThread::msleep(static_cast<unsigned long>(ms));
}

QStringList tool(const QString& program, const QStringList& arguments) {
    return runTool(program, arguments).split(u'\n', Qt::SkipEmptyParts);
}

quint64 parentOf(quint64 window) {
    // If the line is missing, the empty capture converts to 0, which ends the parent walk in
    // trayIconsOf.
    static const QRegularExpression parent(QStringLiteral("Parent window id: (0x[0-9a-f]+)"));
    const QString info =
        runTool(QStringLiteral("xwininfo"),
                {QStringLiteral("-children"), QStringLiteral("-id"), QString::number(window)});
    return windowIdOf(parent.match(info).captured(1));
}

QList<quint64> windowsOf(qint64 pid, bool onlyVisible) {
    QStringList arguments{QStringLiteral("search"), QStringLiteral("--pid"), QString::number(pid)};
    // --onlyvisible must follow search directly, before --pid.
    if (onlyVisible)
        arguments.insert(1, QStringLiteral("--onlyvisible"));
    QList<quint64> ids;
    for (const QString& id : tool(QStringLiteral("xdotool"), arguments))
        ids << windowIdOf(id);
    return ids;
}

} // namespace

quint64 windowIdOf(const QString& text) {
    // Base 0 accepts both the 0x form xwininfo prints and the decimal form xdotool prints; text
    // that does not parse gives 0.
    return text.trimmed().toULongLong(nullptr, 0);
}

QList<quint64> trayIconsOf(qint64 pid) {
    QSet<quint64> tray;
    for (const QString& id :
         tool(QStringLiteral("xdotool"),
              {QStringLiteral("search"), QStringLiteral("--class"), QStringLiteral("trayer")}))
        tray.insert(windowIdOf(id));
    QList<quint64> icons;
    // A window of the process counts as a tray icon when any window up its parent chain is one of
    // the tray windows found above.
    for (const quint64 window : windowsOf(pid, false)) {
        for (quint64 w = parentOf(window); w != 0; w = parentOf(w)) {
            if (tray.contains(w)) {
                icons << window;
                break;
            }
        }
    }
    // Window ids are handed out in order: the oldest icon has the lowest.
    std::sort(icons.begin(), icons.end());
    return icons;
}

void clickTrayIcon(quint64 icon, const QStringList& click) {
    // Points at 8,8 inside the icon, then clicks with the given arguments; doubleClickTrayIcon
    // passes two clicks of button 1, 80 ms apart.
    runTool(QStringLiteral("xdotool"),
            QStringList{QStringLiteral("mousemove"), QStringLiteral("--window"),
                        QString::number(icon), QStringLiteral("8"), QStringLiteral("8"),
                        QStringLiteral("click")} +
                click);
}

void doubleClickTrayIcon(quint64 icon) {
    clickTrayIcon(icon, {QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("--delay"),
                         QStringLiteral("80"), QStringLiteral("1")});
}

quint64 shownPopup(qint64 pid) {
    const QList<quint64> icons = trayIconsOf(pid);
    // A popup is a visible window of the process that is not a tray icon and has override-redirect
    // set; the first one found is returned, 0 when there is none.
    for (const quint64 window : windowsOf(pid, true)) {
        if (!icons.contains(window) &&
            runTool(QStringLiteral("xwininfo"),
                    {QStringLiteral("-all"), QStringLiteral("-id"), QString::number(window)})
                .contains(QStringLiteral("Override Redirect State: yes")))
            return window;
    }
    return 0;
}

void clickPopupItem(quint64 popup, int index, int count) {
    static const QRegularExpression size(QStringLiteral("WIDTH=(\\d+)\\s+HEIGHT=(\\d+)"));
    const QRegularExpressionMatch m = size.match(
        runTool(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"),
                                            QStringLiteral("--shell"), QString::number(popup)}));
    // If getwindowgeometry prints no size, both values become 0.
    const int width = m.captured(1).toInt();
    const int height = m.captured(2).toInt();
    // Items of a menu without separators share its height alike.
    const int y = height * (2 * index + 1) / (2 * count);
    runTool(QStringLiteral("xdotool"),
            {QStringLiteral("mousemove"), QStringLiteral("--window"), QString::number(popup),
             QString::number(width / 2), QString::number(y), QStringLiteral("click"),
             QStringLiteral("1")});
}

E2eHome::E2eHome(DataFile provided) : m_dataFile(provided) {
    for (const char* sub : {"config", "data", "state", "runtime", "documents"})
        QDir(m_dir.path()).mkpath(QString::fromLatin1(sub));
    // Owner-only access for the runtime folder, as the XDG runtime folder is expected to be.
    QFile::setPermissions(m_dir.path() + QStringLiteral("/runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The documents folder is given relative to $HOME, so it resolves inside the temporary home.
    writeText(m_dir.path() + QStringLiteral("/config/user-dirs.dirs"),
              QStringLiteral("XDG_DOCUMENTS_DIR=\"$HOME/documents\"\n"));
    // With Missing, neither the data file nor the registry file is written.
    if (m_dataFile == DataFile::Missing)
        return;
    // The built template, also for an installed program whose tree is under test.
    const QString templateFile = QStringLiteral(TICKWELL_TEMPLATE);
    QDir().mkpath(QFileInfo(dataFile()).path());
    if (!QFile::copy(templateFile, dataFile()))
        qFatal("cannot copy the data file template %s", qPrintable(templateFile));
    writeSettings({});
}

QString E2eHome::dataFile() const {
    return m_dir.path() + QStringLiteral("/documents/Tickwell/data.twd");
}

QString E2eHome::userHive() const {
    return m_dir.path() + QStringLiteral("/config/tickwell/user.reg");
}

QProcessEnvironment E2eHome::environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), m_dir.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.path() + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), m_dir.path() + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_STATE_HOME"), m_dir.path() + QStringLiteral("/state"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.path() + QStringLiteral("/runtime"));
    // Points at a folder that is never created, so no system-wide configuration folder of the host
    // is searched.
    env.insert(QStringLiteral("XDG_CONFIG_DIRS"), m_dir.path() + QStringLiteral("/etc"));
    env.insert(QStringLiteral("TICKWELL_TRACE"), QStringLiteral("1"));
    // Removed so values from the test runner's own environment do not carry over to the program.
    env.remove(QStringLiteral("TICKWELL_REGISTRY_DIR"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    return env;
}

void E2eHome::writeSettings(const QMap<QString, QString>& values) const {
    QMap<QString, QString> all = values;
    // Rewrites the whole hive, dropping sections added by writeSection, so that must come
    // afterwards. For Provided, DatabasePath is added unless the caller set one.
    if (m_dataFile == DataFile::Provided && !all.contains(QStringLiteral("DatabasePath")))
        all.insert(QStringLiteral("DatabasePath"), dataFile());
    QDir().mkpath(QFileInfo(userHive()).path());
    QString text = QStringLiteral("Windows Registry Editor Version 5.00\n\n"
                                  "[HKEY_CURRENT_USER\\Software\\Larchmere\\Tickwell]\n");
    for (auto it = all.cbegin(); it != all.cend(); ++it)
        text += QStringLiteral("\"%1\"=\"%2\"\n").arg(regText(it.key()), regText(it.value()));
    writeText(userHive(), text);
}

void E2eHome::writeSection(const QString& section, const QMap<QString, QString>& values) const {
    // Appends a subkey section after what writeSettings wrote.
    QFile file(userHive());
    if (!file.open(QIODevice::Append))
        qFatal("cannot write %s", qPrintable(userHive()));
    QString text =
        QStringLiteral("\n[HKEY_CURRENT_USER\\Software\\Larchmere\\Tickwell\\%1]\n").arg(section);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        text += QStringLiteral("\"%1\"=\"%2\"\n").arg(regText(it.key()), regText(it.value()));
    file.write(text.toUtf8());
}

QMap<QString, QString> E2eHome::hiveSection(const QString& section) const {
    QFile file(userHive());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The empty section is the application key itself.
    const QString key = QStringLiteral("HKEY_CURRENT_USER\\Software\\Larchmere\\Tickwell");
    // The header is compared case-insensitively, as registry key names are.
    const QString header = u'[' + (section.isEmpty() ? key : key + u'\\' + section) + u']';
    // The name may hold escaped characters; the value runs greedily to the last quote on the line.
    static const QRegularExpression value(QStringLiteral("^\"((?:[^\"\\\\]|\\\\.)*)\"=\"(.*)\"$"));
    QMap<QString, QString> values;
    bool inSection = false;
    // A bracketed line switches inSection on or off; values count only inside the matching
    // section, and a repeated name keeps its last value.
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1Char('[')))
            inSection = line.compare(header, Qt::CaseInsensitive) == 0;
        const QRegularExpressionMatch m = value.match(line);
        if (inSection && m.hasMatch())
            values[unescaped(m.captured(1))] = unescaped(m.captured(2));
    }
    return values;
}

QMap<QString, QByteArray> E2eHome::snapshot() const {
    QMap<QString, QByteArray> files;
    // Recursive and including hidden files; an unreadable file gets a marker, so comparing two
    // snapshots still notices it.
    QDirIterator it(m_dir.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        files[path] = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }
    return files;
}

TickwellProcess::TickwellProcess(const E2eHome& home) {
    m_process.setProcessEnvironment(home.environment());
    m_process.setProgram(qEnvironmentVariable("TICKWELL_BINARY"));
    // Standard error is parsed as it arrives, but only while an event loop or a waitFor call runs.
    QObject::connect(&m_process, &QProcess::readyReadStandardError, [this] { readTrace(); });
}

TickwellProcess::~TickwellProcess() {
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

void TickwellProcess::start(const QStringList& arguments) {
    m_process.setArguments(arguments);
    m_process.start();
    // A failed start is not reported here; later waits then find the process not running.
    m_process.waitForStarted(10000);
}

void TickwellProcess::readTrace() {
    // Data may stop mid-line; the unfinished tail waits in m_pending until its newline arrives.
    m_pending += QString::fromLocal8Bit(m_process.readAllStandardError());
    qsizetype newline = 0;
    while ((newline = m_pending.indexOf(QLatin1Char('\n'))) >= 0) {
        const QString line = m_pending.left(newline);
        m_pending.remove(0, newline + 1);
        if (line.startsWith(TracePrefix))
            m_lines << line.mid(TracePrefix.size());
        else if (!line.isEmpty())
            m_otherLines << line;
    }
}

bool TickwellProcess::waitForTrace(const std::function<bool(const QString&)>& predicate,
                                   int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        // Polls in 50 ms steps. Lines read in the last step are still checked before the deadline
        // or the exit ends the wait. m_seen persists across calls, so each line is offered to a
        // predicate at most once.
        m_process.waitForReadyRead(50);
        readTrace();
        while (m_seen < m_lines.size()) {
            if (predicate(m_lines.at(m_seen++)))
                return true;
        }
        if (deadline.hasExpired() || m_process.state() == QProcess::NotRunning)
            return false;
    }
}

QMap<QString, double> TickwellProcess::nextRefresh(int timeoutMs) {
    return nextValues(QStringLiteral("refresh "), timeoutMs);
}

QMap<QString, double> TickwellProcess::nextStopwatch(const QString& keyName, int timeoutMs) {
    // The trailing space keeps key "a" from matching a line for key "ab".
    return nextValues(QStringLiteral("stopwatch ") + keyName + u' ', timeoutMs);
}

QMap<QString, double> TickwellProcess::nextValues(const QString& prefix, int timeoutMs) {
    // Only a line that comes after this call counts.
    readTrace();
    // Skips every line that arrived before this call.
    m_seen = m_lines.size();
    QString found;
    waitForTrace(
        [&](const QString& line) {
            if (!line.startsWith(prefix))
                return false;
            found = line;
            return true;
        },
        timeoutMs);
    // With no match in time, found stays empty and so does the map.
    return traceValues(found);
}

QMap<QString, double> TickwellProcess::lastRefresh() const {
    // Searches newest first and includes lines already consumed by waits.
    for (auto line = m_lines.crbegin(); line != m_lines.crend(); ++line) {
        if (line->startsWith(QLatin1String("refresh ")))
            return traceValues(*line);
    }
    return {};
}

bool TickwellProcess::waitForExit(int timeoutMs) {
    const bool finished =
        m_process.state() == QProcess::NotRunning || m_process.waitForFinished(timeoutMs);
    readTrace();
    // Once the process has ended, a final line without a newline is completed here, so the second
    // readTrace stores it.
    m_pending += QLatin1Char('\n');
    readTrace();
    return finished;
}

WindowManager::WindowManager() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), m_home.path());
    m_process.setProcessEnvironment(env);
    // The manager's error output goes straight to the test's own standard error.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    m_process.waitForStarted(10000);
}

WindowManager::~WindowManager() {
    m_process.terminate();
    // Asks politely first and kills only after 5 seconds without an exit.
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

bool WindowManager::started(int timeoutMs) {
    static const QRegularExpression check(QStringLiteral("window id # (0x[0-9a-f]+)"));
    QDeadlineTimer deadline(timeoutMs);
    while (m_process.state() == QProcess::Running && !deadline.hasExpired()) {
        // A manager that ended before may have left its mark on the root window: the window it
        // names must be there and be ours.
        const QString id = check
                               .match(runTool(QStringLiteral("xprop"),
                                              {QStringLiteral("-root"),
                                               QStringLiteral("_NET_SUPPORTING_WM_CHECK")}))
                               .captured(1);
        // The supporting window must answer with the expected manager name, or a mark left by an
        // earlier manager would pass.
        if (!id.isEmpty() && runTool(QStringLiteral("xprop"),
                                     {QStringLiteral("-id"), id, QStringLiteral("_NET_WM_NAME")})
                                 .contains(QStringLiteral("Openbox")))
            return true;
        pause(100);
    }
    return false;
}

QString runTool(const QString& program, const QStringList& arguments, int timeoutMs) {
    QProcess tool;
    tool.start(program, arguments);
    // On timeout the tool is killed, and whatever it had printed is still returned.
    if (!tool.waitForFinished(timeoutMs))
        tool.kill();
    return QString::fromLocal8Bit(tool.readAllStandardOutput()).trimmed();
}

QString waitForWindow(const QString& title, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    // Anchored and escaped so the title matches whole and literally: "Save" does not match "Save
    // as".
    const QString pattern = QLatin1Char('^') + QRegularExpression::escape(title) + QLatin1Char('$');
    while (!deadline.hasExpired()) {
        const QString ids = runTool(QStringLiteral("xdotool"),
                                    {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                     QStringLiteral("--name"), pattern});
        if (!ids.isEmpty())
            return ids.split(QLatin1Char('\n')).constFirst();
        pause(100);
    }
    return {};
}

void nudgeMouse() {
    static int step = 0;
    // A function-local counter shared by every caller moves the pointer to x = 300, 305, ... 395,
    // then back to 300, so each call is a real movement.
    step = (step + 1) % 20;
    runTool(QStringLiteral("xdotool"),
            {QStringLiteral("mousemove"), QString::number(300 + step * 5), QString::number(300)});
}

void giveInputFor(int ms) {
    // Rounds up to 150 ms steps: ms 400 gives nudges at 0, 150 and 300.
    for (int waited = 0; waited < ms; waited += 150) {
        nudgeMouse();
        pause(150);
    }
}

void pressKeys(const QString& window, const QStringList& keys) {
    // --sync waits until the window has focus, so the first key is not lost.
    runTool(QStringLiteral("xdotool"),
            {QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    for (const QString& key : keys) {
        runTool(QStringLiteral("xdotool"), {QStringLiteral("key"), key});
        pause(150);
    }
}

bool waitUntil(const std::function<bool()>& condition, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    // The condition is checked before the deadline, so one that is already true passes even with a
    // timeout of 0.
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        pause(100);
    }
    return true;
}

void makeDataFileInDialog(const E2eHome& home, const QString& dialog) {
    pressKeys(dialog, CancelToNew + QStringList{QStringLiteral("space")});
    // The Tickwell folder in the documents folder is missing: the program asks to make it.
    const QString question = waitForWindow(QStringLiteral("Tickwell"), 15000);
    // A failed QVERIFY2 returns only from this function; the caller must check
    // QTest::currentTestFailed() to stop too.
    QVERIFY2(!question.isEmpty(), "no question about the folder");
    pressKeys(question, {QStringLiteral("Return")});
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(home.dataFile()), 10000);
    pressKeys(dialog, {QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("space")});
}

int hourOn5December(const E2eHome& home, const QString& table, int hour) {
    bool ok = false;
    // No row or a NULL gives output that toInt rejects, so the result is -1.
    const int seconds =
        runTool(QStringLiteral("sqlite3"),
                {home.dataFile(),
                 QStringLiteral("SELECT H%1 FROM %2 WHERE ActiveDay = 9835").arg(hour).arg(table)})
            .toInt(&ok);
    return ok ? seconds : -1;
}

bool countAcrossEleven(const E2eHome& home, TickwellProcess& tickwell) {
    // Starts the program with the fake-clock environment from startingAt instead of the plain home
    // environment.
    tickwell.process().setProcessEnvironment(
        startingAt(home.environment(), QStringLiteral("2026-12-05 10:59:50")));
    tickwell.start();
    // A first refresh trace line shows the program is running.
    if (tickwell.nextRefresh(15000).isEmpty())
        return false;
    // The hour's change writes the hour that ended at once.
    QDeadlineTimer deadline(30000);
    // Waits for hour 10's stored value to turn positive, moving the mouse between checks so the
    // program keeps getting input.
    while (hourOn5December(home, QStringLiteral("RunningTime"), 10) <= 0) {
        if (deadline.hasExpired())
            return false;
        nudgeMouse();
        pause(200);
    }
    return true;
}
