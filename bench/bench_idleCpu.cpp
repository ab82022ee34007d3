// What Tickwell costs while the user does nothing, against the floor of any tray program: a
// bare Qt Widgets program with a tray icon and a one-second timer that sets its tip. Shown,
// Tickwell is also set against the same program showing a window of digits that change every
// second, the floor of any program that shows a running time. Tickwell hidden to the tray
// (started at log-on with "StartHidden"), the same saving its counters once a day instead of
// every minute (what the refresh alone costs), Tickwell with its window shown and both bare
// programs run side by side, each on an X server and tray host of its own, so that the
// machine's load weighs on all alike; the order of their starts turns with each round.
// Processor time is the scheduler's own accounting of every thread (nanoseconds), memory the
// resident set at the end of a round.
//   bench_idleCpu [seconds per round] [rounds]   (default 60 and 3)
// TICKWELL_BENCH_BINARY names another build of Tickwell to measure, an earlier one say.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include "BenchSupport.h"

#include <memory>
#include <vector>

namespace {

// Nanoseconds on a processor of all the threads of a process so far; -1 once it has ended.
double processorNanoseconds(qint64 pid) {
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    if (!tasks.exists())
        return -1;
    double sum = 0;
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(tasks.filePath(task) + QStringLiteral("/schedstat"));
        if (stat.open(QIODevice::ReadOnly))
            sum += stat.readAll().split(' ').value(0).toDouble();
    }
    return sum;
}

// Resident memory in MiB.
double residentMiB(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return -1;
}

// An X server and a tray host of the program's own.
class Desk {
public:
    bool start() {
        m_xvfb.setProgram(QStringLiteral("Xvfb"));
        m_xvfb.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"),
                             QStringLiteral("-screen"), QStringLiteral("0"),
                             QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                             QStringLiteral("tcp"), QStringLiteral("+extension"),
                             QStringLiteral("MIT-SCREEN-SAVER")});
        m_xvfb.setStandardErrorFile(QProcess::nullDevice());
        m_xvfb.start();
        if (!m_xvfb.waitForReadyRead(20000))
            return false;
        m_display = QStringLiteral(":") + QString::fromLatin1(m_xvfb.readLine().trimmed());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), m_display);
        m_trayer.setProcessEnvironment(env);
        m_trayer.setStandardOutputFile(QProcess::nullDevice());
        m_trayer.setStandardErrorFile(QProcess::nullDevice());
        m_trayer.start(QStringLiteral("trayer"),
                       {QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"),
                        QStringLiteral("right"), QStringLiteral("--widthtype"),
                        QStringLiteral("request"), QStringLiteral("--height"),
                        QStringLiteral("24")});
        if (!m_trayer.waitForStarted(10000))
            return false;
        // Until the tray host owns the tray, a program would find no tray to sit in.
        QThread::sleep(1);
        return true;
    }
    QString display() const { return m_display; }
    ~Desk() {
        for (QProcess* process : {&m_trayer, &m_xvfb}) {
            process->terminate();
            process->waitForFinished(5000);
        }
    }

private:
    QProcess m_xvfb;
    QProcess m_trayer;
    QString m_display;
};

// A private home with a data file from the template, so that Tickwell starts without asking;
// settings are more lines of the program's key.
void prepareHome(const QString& home, const QByteArray& settings) {
    for (const char* sub : {"config/tickwell", "data", "state", "runtime"})
        QDir(home).mkpath(QString::fromLatin1(sub));
    QFile::setPermissions(home + QStringLiteral("/runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString dataFile = home + QStringLiteral("/data.twd");
    QFile::copy(QStringLiteral(TICKWELL_TEMPLATE), dataFile);
    QFile::setPermissions(dataFile, QFile::ReadOwner | QFile::WriteOwner);
    QFile hive(home + QStringLiteral("/config/tickwell/user.reg"));
    if (!hive.open(QIODevice::WriteOnly))
        return;
    hive.write("Windows Registry Editor Version 5.00\n\n"
               "[HKEY_CURRENT_USER\\Software\\Larchmere\\Tickwell]\n"
               "\"StartHidden\"=\"1\"\n\"DatabasePath\"=\"" +
               dataFile.toUtf8() + "\"\n" + settings);
}

// One program of a round on its own desk.
struct Contender {
    QString name;
    QString program;
    QStringList arguments;
    QByteArray settings;
    Desk desk;
    QTemporaryDir home;
    QProcess process;
    double cpuBefore = -1;
    double cpu = -1;
    double memory = -1;

    bool start() {
        if (!desk.start())
            return false;
        prepareHome(home.path(), settings);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), desk.display());
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/data"));
        env.insert(QStringLiteral("XDG_STATE_HOME"), home.path() + QStringLiteral("/state"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path() + QStringLiteral("/runtime"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("TICKWELL_TRACE"));
        env.remove(QStringLiteral("TICKWELL_REGISTRY_DIR"));
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(program, arguments);
        return process.waitForStarted(10000);
    }
    void settle() { cpuBefore = processorNanoseconds(process.processId()); }
    void measure(int seconds) {
        const double after = processorNanoseconds(process.processId());
        cpu = cpuBefore < 0 || after < 0 ? -1 : (after - cpuBefore) / (seconds * 1e9) * 100.0;
        memory = residentMiB(process.processId());
        process.terminate();
        process.waitForFinished(10000);
    }
};

struct Plan {
    QString name;
    QString program;
    QStringList arguments;
    QByteArray settings;
    // The plans whose processor time and memory this one's are set against.
    std::vector<std::size_t> against;
};

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    for (const QString& tool : {QStringLiteral("Xvfb"), QStringLiteral("trayer")}) {
        if (QStandardPaths::findExecutable(tool).isEmpty()) {
            out << "bench_idleCpu needs " << tool << '\n';
            return 1;
        }
    }
    const int seconds = argc > 1 ? qMax(1, QString::fromLocal8Bit(argv[1]).toInt()) : 60;
    const int rounds = argc > 2 ? qMax(1, QString::fromLocal8Bit(argv[2]).toInt()) : 3;
    const QString tickwell =
        qEnvironmentVariable("TICKWELL_BENCH_BINARY", QStringLiteral(TICKWELL_BINARY_PATH));
    const std::vector<Plan> plans{
        {QStringLiteral("bare Qt tray program"), QStringLiteral(BARE_TRAY_PATH), {}, {}, {}},
        {QStringLiteral("bare Qt tray program with a window of ticking digits"),
         QStringLiteral(BARE_TRAY_PATH),
         {QStringLiteral("--window")},
         {},
         {0}},
        {QStringLiteral("Tickwell hidden"), tickwell, {QStringLiteral("/startup")}, {}, {0}},
        // The refresh alone: the periodic save comes once a day instead of every minute (only
        // the end of an hour still saves).
        {QStringLiteral("Tickwell hidden, saving once a day"),
         tickwell,
         {QStringLiteral("/startup")},
         "\"SaveInterval\"=\"86400\"\n",
         {0}},
        {QStringLiteral("Tickwell shown"), tickwell, {}, {}, {0, 1}},
    };
    // For each plan and each plan it is set against, the rounds' figures.
    std::vector<std::vector<std::vector<double>>> cpuRatios(plans.size()),
        memoryDifferences(plans.size());
    std::vector<std::vector<double>> cpus(plans.size()), memories(plans.size());
    for (std::size_t i = 0; i < plans.size(); ++i) {
        cpuRatios[i].resize(plans[i].against.size());
        memoryDifferences[i].resize(plans[i].against.size());
    }
    for (int round = 0; round < rounds; ++round) {
        std::vector<std::unique_ptr<Contender>> contenders;
        for (std::size_t i = 0; i < plans.size(); ++i) {
            // The order of the starts turns, so that none always starts on the busiest machine.
            const Plan& plan = plans[(i + static_cast<std::size_t>(round)) % plans.size()];
            auto contender = std::make_unique<Contender>();
            contender->name = plan.name;
            contender->program = plan.program;
            contender->arguments = plan.arguments;
            contender->settings = plan.settings;
            if (!contender->start()) {
                out << "could not start " << plan.name << " on a desk of its own\n";
                return 1;
            }
            contenders.push_back(std::move(contender));
        }
        // Past the start and the first saves.
        QThread::sleep(5);
        for (auto& contender : contenders)
            contender->settle();
        QThread::sleep(static_cast<unsigned long>(seconds));
        for (auto& contender : contenders)
            contender->measure(seconds);
        const auto byName = [&](const QString& name) -> const Contender& {
            for (auto& contender : contenders) {
                if (contender->name == name)
                    return *contender;
            }
            return *contenders.front();
        };
        for (std::size_t i = 0; i < plans.size(); ++i) {
            const Contender& contender = byName(plans[i].name);
            cpus[i].push_back(contender.cpu);
            memories[i].push_back(contender.memory);
            for (std::size_t a = 0; a < plans[i].against.size(); ++a) {
                const Contender& floor = byName(plans[plans[i].against[a]].name);
                cpuRatios[i][a].push_back(floor.cpu > 0 ? contender.cpu / floor.cpu : 0.0);
                memoryDifferences[i][a].push_back(contender.memory - floor.memory);
            }
        }
    }
    out << "idle cost over " << rounds << " rounds of " << seconds
        << " s without input, medians (processor time in % of one core, resident MiB):\n";
    for (std::size_t i = 0; i < plans.size(); ++i) {
        out << "  " << plans[i].name << ": cpu " << median(cpus[i]) << " %, memory "
            << median(memories[i]) << " MiB\n";
        for (std::size_t a = 0; a < plans[i].against.size(); ++a) {
            out << "    against the " << plans[plans[i].against[a]].name << ": cpu ratio "
                << median(cpuRatios[i][a]) << ", memory +" << median(memoryDifferences[i][a])
                << " MiB\n";
        }
    }
    return 0;
}
