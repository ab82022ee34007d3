// The processor time the whole program takes while the user does nothing, as a percentage of
// one core: the real binary, hidden to the tray (started at log-on with "StartHidden"), against
// the same program with its window shown. Needs an X display (DISPLAY) and, for hiding to the
// tray, a tray host; without one the hidden window is minimised instead.
//   bench_idleCpu [seconds]   (default 60 for each of the two runs)
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <unistd.h>

namespace {

// User and system time of a process so far, in seconds.
double processorSeconds(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    // The name in brackets may hold spaces; the fields count from after it.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    const double ticks = fields.value(11).toDouble() + fields.value(12).toDouble();
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// A data file from the template, so that the program starts without asking for one.
void prepareHome(const QString& home) {
    const QString dataFile = home + QStringLiteral("/data.twd");
    QFile::copy(QStringLiteral(TICKWELL_TEMPLATE), dataFile);
    QFile::setPermissions(dataFile, QFile::ReadOwner | QFile::WriteOwner);
    QDir().mkpath(home + QStringLiteral("/config/tickwell"));
    QFile hive(home + QStringLiteral("/config/tickwell/user.reg"));
    if (!hive.open(QIODevice::WriteOnly))
        return;
    hive.write("Windows Registry Editor Version 5.00\n\n"
               "[HKEY_CURRENT_USER\\Software\\Larchmere\\Tickwell]\n"
               "\"StartHidden\"=\"1\"\n\"DatabasePath\"=\"" +
               dataFile.toUtf8() + "\"\n");
}

// Percentage of one core over `seconds`, after the start has settled.
double idlePercentage(bool hidden, int seconds) {
    QTemporaryDir home;
    prepareHome(home.path());
    for (const char* sub : {"data", "state", "runtime"})
        QDir(home.path()).mkpath(QString::fromLatin1(sub));
    QFile::setPermissions(home.path() + QStringLiteral("/runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_STATE_HOME"), home.path() + QStringLiteral("/state"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path() + QStringLiteral("/runtime"));
    env.remove(QStringLiteral("TICKWELL_TRACE"));
    env.remove(QStringLiteral("TICKWELL_REGISTRY_DIR"));
    QProcess tickwell;
    tickwell.setProcessEnvironment(env);
    tickwell.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    tickwell.start(QStringLiteral(TICKWELL_BINARY_PATH),
                   hidden ? QStringList{QStringLiteral("/startup")} : QStringList{});
    if (!tickwell.waitForStarted(10000))
        return -1;
    QThread::sleep(3);
    const qint64 pid = tickwell.processId();
    const double before = processorSeconds(pid);
    QThread::sleep(static_cast<unsigned long>(seconds));
    const double after = processorSeconds(pid);
    tickwell.terminate();
    tickwell.waitForFinished(10000);
    return before < 0 || after < 0 ? -1 : (after - before) / seconds * 100.0;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        out << "bench_idleCpu needs an X display (DISPLAY)\n";
        return 1;
    }
    const int seconds = argc > 1 ? qMax(1, QString::fromLocal8Bit(argv[1]).toInt()) : 60;
    const double hidden = idlePercentage(true, seconds);
    const double shown = idlePercentage(false, seconds);
    out << "idle processor time over " << seconds << " s, % of one core:\n"
        << "  window hidden: " << hidden << " %\n"
        << "  window shown (baseline): " << shown << " %\n"
        << "  ratio hidden/shown: " << (shown > 0 ? hidden / shown : 0.0) << '\n';
    return 0;
}
