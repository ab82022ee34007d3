#include "E2eSupport.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <csignal>
#include <sys/types.h>

using namespace Qt::StringLiterals;

namespace {

const QString MainTitle = u"Tickwell - Options run"_s;

bool shown(const QString& title) {
    return !runTool(u"xdotool"_s, {u"search"_s, u"--onlyvisible"_s, u"--name"_s,
                                   u"^"_s + QRegularExpression::escape(title) + u"$"_s})
                .isEmpty();
}

// Each character as the key xdotool names it.
QStringList keysOf(const QString& text) {
    QStringList keys;
    for (const QChar c : text)
        keys << (c == u'.' ? u"period"_s : QString(c));
    return keys;
}

// Replaces what the focused entry holds with text, then leaves it with Tab.
QStringList retype(const QString& text) {
    return QStringList{u"Home"_s, u"shift+End"_s} + keysOf(text) + QStringList{u"Tab"_s};
}

QString readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The program in a folder whose name has a space, as some installations have.
QString copyProgram(const E2eHome& home) {
    const QString folder = home.path() + u"/My Apps"_s;
    QDir().mkpath(folder);
    const QString copy = folder + u"/tickwell"_s;
    if (!QFile::copy(qEnvironmentVariable("TICKWELL_BINARY"), copy))
        qFatal("cannot copy the program into %s", qPrintable(folder));
    return copy;
}

// The process that holds the single-instance lock: the program started by the desktop.
qint64 lockHolder(const E2eHome& home) {
    const QString lock = readFile(home.path() + u"/runtime/tickwell.lock"_s);
    return lock.section(u'\n', 0, 0).toLongLong();
}

bool ended(qint64 pid) {
    return ::kill(pid_t(pid), 0) != 0;
}

} // namespace

class tst_options : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void optionsSetWithRealKeys();
    void startsHiddenAtTheNextLogon();
    void optionsPasswordAskedAfterRestart();

private:
    // Starts the program from its folder and chooses Tools > Options; the main window's id.
    QString startAndChooseOptions(TickwellProcess& tickwell);

    std::unique_ptr<E2eHome> m_home;
    QString m_program;
};

void tst_options::initTestCase() {
    m_home = std::make_unique<E2eHome>();
    QMap<QString, QString> settings = QuickSettings;
    settings.insert(u"ProjectName"_s, u"Options run"_s);
    m_home->writeSettings(settings);
    m_program = copyProgram(*m_home);
}

QString tst_options::startAndChooseOptions(TickwellProcess& tickwell) {
    tickwell.process().setProgram(m_program);
    tickwell.start();
    const QString main = waitForWindow(MainTitle, 15000);
    if (!main.isEmpty())
        pressKeys(main, {u"alt+t"_s, u"o"_s});
    return main;
}

void tst_options::optionsSetWithRealKeys() {
    TickwellProcess tickwell(*m_home);
    const QString main = startAndChooseOptions(tickwell);
    QVERIFY(!main.isEmpty());
    const QString options = waitForWindow(u"Options"_s, 10000);
    QVERIFY2(!options.isEmpty(), "no options dialog");

    // Timing: letters and the minus sign refused, each entry corrected as it is left.
    pressKeys(options, QStringList{u"ctrl+Tab"_s, u"Tab"_s} + retype(u"12.5x-"_s) +
                           retype(u"0.5"_s) + retype(u"0.125"_s));
    // Three more pages round to General: run at log-on, start hidden.
    pressKeys(options, {u"ctrl+Tab"_s, u"ctrl+Tab"_s, u"ctrl+Tab"_s, u"Tab"_s, u"space"_s, u"Tab"_s,
                        u"space"_s});
    // Security: a new options password, Enter runs its Change, then the prompt confirms it.
    pressKeys(options, QStringList{u"ctrl+Tab"_s, u"ctrl+Tab"_s, u"ctrl+Tab"_s} +
                           keysOf(u"secret1"_s) + QStringList{u"Return"_s});
    const QString confirm = waitForWindow(u"Confirm password"_s, 10000);
    QVERIFY2(!confirm.isEmpty(), "no confirmation prompt");
    pressKeys(confirm, keysOf(u"secret1"_s) + QStringList{u"Return"_s});
    const QString changed = waitForWindow(u"Password changed"_s, 10000);
    QVERIFY2(!changed.isEmpty(), "not said");
    pressKeys(changed, {u"Return"_s});
    QVERIFY(waitUntil([] { return !shown(u"Password changed"_s); }, 5000));
    pressKeys(options, {u"alt+o"_s});
    QVERIFY(waitUntil([] { return !shown(u"Options"_s); }, 5000));

    const QMap<QString, QString> stored = m_home->hiveSection(QString());
    QCOMPARE(stored.value(u"IdlePeriod"_s), u"12000"_s);
    QCOMPARE(stored.value(u"SaveInterval"_s), u"1"_s);
    QCOMPARE(stored.value(u"RefreshInterval"_s), u"120"_s);
    QCOMPARE(stored.value(u"StartHidden"_s), u"1"_s);
    QCOMPARE(m_home->hiveSection(u"PSec"_s).value(u"Options"_s).size(), 3 * (7 + 4));
    const QString entry = readFile(m_home->path() + u"/config/autostart/Tickwell.desktop"_s);
    QVERIFY2(entry.contains(u"\nExec=\""_s + m_program + u"\" /Startup\n"_s), qPrintable(entry));

    tickwell.process().terminate();
    QVERIFY(tickwell.waitForExit(10000));
}

// The desktop starts what the autostart entry says, as a session does at log-on.
void tst_options::startsHiddenAtTheNextLogon() {
    const QString entry = m_home->path() + u"/config/autostart/Tickwell.desktop"_s;
    QVERIFY(QFile::exists(entry));
    const QString trace = m_home->path() + u"/logon-trace.log"_s;
    QProcess launcher;
    launcher.setProcessEnvironment(m_home->environment());
    launcher.setStandardErrorFile(trace);
    launcher.start(u"gio"_s, {u"launch"_s, entry});
    QVERIFY(launcher.waitForFinished(10000));
    QCOMPARE(launcher.exitCode(), 0);
    QVERIFY2(waitUntil([&] { return readFile(trace).count(u"refresh"_s) >= 3; }, 15000),
             qPrintable(readFile(trace)));
    const qint64 pid = lockHolder(*m_home);
    QVERIFY(pid > 0);
    QVERIFY2(!shown(MainTitle), "shown at log-on");
    ::kill(pid_t(pid), SIGTERM);
    QVERIFY(waitUntil([pid] { return ended(pid); }, 10000));
}

void tst_options::optionsPasswordAskedAfterRestart() {
    TickwellProcess tickwell(*m_home);
    const QString main = startAndChooseOptions(tickwell);
    QVERIFY(!main.isEmpty());
    const QString prompt = waitForWindow(u"Enter password"_s, 10000);
    QVERIFY2(!prompt.isEmpty(), "no password asked");
    // Six wrong entries, each answered Yes (the default); the seventh brings the wait.
    for (int attempt = 1; attempt <= 6; ++attempt) {
        pressKeys(prompt, keysOf(u"nope"_s) + QStringList{u"Return"_s});
        const QString again = waitForWindow(u"Invalid password"_s, 10000);
        QVERIFY2(!again.isEmpty(), qPrintable(u"attempt %1 not refused"_s.arg(attempt)));
        pressKeys(again, {u"Return"_s});
        QVERIFY(waitUntil([] { return !shown(u"Invalid password"_s); }, 5000));
    }
    pressKeys(prompt, keysOf(u"nope"_s) + QStringList{u"Return"_s});
    const QString wait = waitForWindow(u"Too many invalid passwords!"_s, 10000);
    QVERIFY2(!wait.isEmpty(), "no wait after seven wrong entries");
    QVERIFY(!shown(u"Invalid password"_s));
    pressKeys(wait, {u"Return"_s}); // its button ends the wait, and the prompt with it
    QVERIFY(waitUntil([] { return !shown(u"Enter password"_s); }, 5000));
    QVERIFY(!shown(u"Options"_s));

    pressKeys(main, {u"alt+t"_s, u"o"_s});
    const QString next = waitForWindow(u"Enter password"_s, 10000);
    QVERIFY(!next.isEmpty());
    pressKeys(next, keysOf(u"secret1"_s) + QStringList{u"Return"_s});
    const QString options = waitForWindow(u"Options"_s, 10000);
    QVERIFY2(!options.isEmpty(), "the right password did not open the options");
    pressKeys(options, {u"Escape"_s});
    QVERIFY(waitUntil([] { return !shown(u"Options"_s); }, 5000));
    tickwell.process().terminate();
    QVERIFY(tickwell.waitForExit(10000));
}

QTEST_MAIN(tst_options)
#include "tst_options.moc"
