// What a team database costs. 50 computers save their hour every second into one PostgreSQL
// server (open, two updates in one transaction, close, as a save does): statements a second and
// the latency of one save, median and 99th percentile, against the same saves of 50 computers
// into a local data file each. Then the replay of a day of spooled hours (a save a minute) once
// the server answers again. It needs the server scripts/test starts (TICKWELL_TEST_PG_URL).
// The savers run for 10 seconds; --full runs them for a whole minute.

#include "BenchSupport.h"
#include "DataSupport.h"
#include "ServerSupport.h"

#include "platform/Connection.h"
#include "platform/Spool.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

constexpr int computers = 50;
constexpr int daySaves = 24 * 60;
const QString database = u"tickwell bench"_s;

QString connectionStringFor(const QString& source) {
    return u"Provider=Microsoft.Jet.OLEDB.4.0; Data Source="_s + source +
           u"; Jet OLEDB:Database Password = "_s;
}

// Sets one hour column of computer's row in table, making the row when there is none, as a save
// does.
bool writeHour(Connection& cn, const QString& table, int hour, const QVariantList& key,
               qint64 seconds) {
    const QString update = u"UPDATE %1 SET H%2 = ? WHERE ActiveDay = ? AND UserName = ? AND "
                           "ComputerName = ?"_s.arg(table)
                               .arg(hour);
    qint64 changed = 0;
    if (!cn.Execute(update, QVariantList{seconds} + key, &changed))
        return false;
    return changed > 0 ||
           (cn.Execute(
                u"INSERT INTO %1 (ActiveDay, UserName, ComputerName) VALUES (?, ?, ?)"_s.arg(table),
                key) &&
            cn.Execute(update, QVariantList{seconds} + key));
}

// One save of the hour: both tables in one transaction.
bool save(Connection& cn, const QString& source, int hour, const QVariantList& key,
          qint64 seconds) {
    if (!cn.Open(connectionStringFor(source), {}, {}, -1) || !cn.BeginTrans())
        return false;
    const bool done = writeHour(cn, u"Activity"_s, hour, key, seconds) &&
                      writeHour(cn, u"RunningTime"_s, hour, key, seconds) && cn.CommitTrans();
    cn.Close();
    return done;
}

struct Figures {
    double statementsPerSecond = 0;
    double medianMs = 0;
    double p99Ms = 0;
    int failed = 0;
};

// Each computer saves once a second for the run's length; source gives each its data source.
Figures saveEverySecond(int seconds, const std::function<QString(int)>& source) {
    std::mutex lock;
    std::vector<double> latencies;
    std::atomic<int> failed{0};
    std::vector<std::thread> savers;
    QElapsedTimer run;
    run.start();
    for (int c = 0; c < computers; ++c) {
        savers.emplace_back([&, c] {
            const QString computer = u"pc-%1"_s.arg(c);
            for (int s = 0; s < seconds; ++s) {
                QElapsedTimer one;
                one.start();
                Connection cn;
                cn.SetSpoolAllowed(false);
                if (!save(cn, source(c), 10, {qint64(1), u"user"_s, computer}, s))
                    ++failed;
                const double ms = double(one.nsecsElapsed()) / 1e6;
                {
                    const std::lock_guard guard(lock);
                    latencies.push_back(ms);
                }
                const qint64 next = qint64(s + 1) * 1000 - run.elapsed();
                if (next > 0)
                    QThread::msleep(quint64(next));
            }
        });
    }
    for (std::thread& saver : savers)
        saver.join();
    std::sort(latencies.begin(), latencies.end());
    Figures figures;
    figures.statementsPerSecond = double(latencies.size()) * 2 / (double(run.elapsed()) / 1000);
    figures.medianMs = latencies[latencies.size() / 2];
    figures.p99Ms = latencies[latencies.size() * 99 / 100];
    figures.failed = failed;
    return figures;
}

void print(const QString& name, const Figures& f) {
    QTextStream(stdout) << name << ": " << QString::number(f.statementsPerSecond, 'f', 0)
                        << " updates/s, save median " << QString::number(f.medianMs, 'f', 2)
                        << " ms, p99 " << QString::number(f.p99Ms, 'f', 2) << " ms, " << f.failed
                        << " failed\n";
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (TestServer::adminUrl().isEmpty()) {
        QTextStream(stdout) << "TICKWELL_TEST_PG_URL is not set: scripts/test starts the "
                               "PostgreSQL server this benchmark needs\n";
        return 0;
    }
    const int seconds = app.arguments().contains(u"--full"_s) ? 60 : 10;
    if (!TestServer::makeDatabase(database, true))
        return 1;
    const QString url = TestServer::urlOf(database);
    QTemporaryDir dir;
    const TempStateHome state;
    std::vector<QString> files;
    for (int c = 0; c < computers; ++c) {
        files.push_back(dir.filePath(u"pc-%1.twd"_s.arg(c)));
        copyTemplate(files.back());
    }
    const Figures server = saveEverySecond(seconds, [&](int) { return url; });
    const Figures local = saveEverySecond(seconds, [&](int c) { return files[size_t(c)]; });
    QTextStream(stdout) << computers << " computers saving every second for " << seconds << " s\n";
    print(u"team database"_s, server);
    print(u"local data files"_s, local);
    QTextStream(stdout) << "save median ratio server/local: "
                        << QString::number(server.medianMs / local.medianMs, 'f', 2) << '\n';

    // A day of saves, a minute apart, spooled while the server was away.
    if (!TestServer::stop())
        return 1;
    Connection::setServerRetryMs(24 * 3600 * 1000);
    for (int m = 0; m < daySaves; ++m) {
        Connection cn;
        if (!save(cn, url, m / 60, {qint64(2), u"user"_s, u"laptop"_s}, (m % 60 + 1) * 60))
            return 1;
    }
    Connection::setServerRetryMs(0);
    if (!TestServer::start())
        return 1;
    const qint64 journal =
        sqliteShell(Spool::Path(url), u"SELECT count(*) FROM SpooledStatements"_s)
            .trimmed()
            .toLongLong();
    QElapsedTimer replay;
    replay.start();
    Connection cn;
    const bool replayed = cn.Open(connectionStringFor(url), {}, {}, -1) && !cn.Spooling();
    QTextStream(stdout) << "replay of a day of spooled saves (" << journal << " statements): "
                        << QString::number(double(replay.nsecsElapsed()) / 1e6, 'f', 1) << " ms"
                        << (replayed ? "" : " (failed)") << '\n';
    return 0;
}
