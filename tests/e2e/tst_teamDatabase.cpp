#include "DataSupport.h"
#include "E2eSupport.h"
#include "FakeTime.h"
#include "ServerSupport.h"

#include <QTest>

#include <csignal>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const QString Database = u"tickwell e2e"_s;

// 5 December 2026, the fake clock's day, counted from 1 January 2000.
constexpr int Day = 9835;

// The real program as a computer of its own: a UTS namespace with its own host name, which is
// the computer name every row is keyed by. Its wall clock starts just before 10:00.
void startAs(TickwellProcess& tickwell, const E2eHome& home, const QString& computer) {
    QProcess& process = tickwell.process();
    process.setProcessEnvironment(startingAt(home.environment(), u"2026-12-05 09:59:35"_s));
    process.setProgram(u"unshare"_s);
    tickwell.start({u"--uts"_s, u"sh"_s, u"-c"_s, u"hostname \"$1\" && exec \"$2\""_s, u"sh"_s,
                    computer, qEnvironmentVariable("TICKWELL_BINARY")});
}

// The seconds the server holds for the computer's day in table.
int secondsOf(const QString& table, const QString& computer) {
    return TestServer::psql(Database,
                            u"SELECT coalesce(sum(H9 + H10), -1) FROM %1 WHERE ActiveDay = %2 "
                            "AND ComputerName = '%3'"_s.arg(table)
                                .arg(Day)
                                .arg(computer))
        .toInt();
}

} // namespace

class tst_teamDatabase : public QObject {
    Q_OBJECT
private slots:
    void twoComputersKeepEverySecondThroughAnOutage();
};

// Two computers count across 10:00 into one server; the server is stopped in the middle and
// started again. Each computer's day then holds every second it counted, in both tables.
void tst_teamDatabase::twoComputersKeepEverySecondThroughAnOutage() {
    if (TestServer::adminUrl().isEmpty())
        QSKIP("TICKWELL_TEST_PG_URL is not set: scripts/test starts the PostgreSQL server");
    if (::geteuid() != 0)
        QSKIP("a host name of its own for each computer needs a UTS namespace, made as root");
    QVERIFY(TestServer::makeDatabase(Database, true));
    const QStringList computers{u"desk-a"_s, u"desk-b"_s};
    std::vector<std::unique_ptr<E2eHome>> homes;
    std::vector<std::unique_ptr<TickwellProcess>> programs;
    for (const QString& computer : computers) {
        homes.push_back(std::make_unique<E2eHome>(E2eHome::DataFile::Missing));
        homes.back()->writeSettings(quickSettingsWith(
            {{u"DatabasePath"_s, TestServer::urlOf(Database)}, {u"SaveInterval"_s, u"2"_s}}));
        programs.push_back(std::make_unique<TickwellProcess>(*homes.back()));
        startAs(*programs.back(), *homes.back(), computer);
    }
    for (auto& tickwell : programs)
        QVERIFY2(!tickwell->nextRefresh(20000).isEmpty(),
                 qPrintable(tickwell->otherLines().join(u'\n')));
    QTRY_VERIFY_WITH_TIMEOUT(secondsOf(u"RunningTime"_s, computers[1]) > 0, 20000);
    std::vector<double> countedBefore;
    for (auto& tickwell : programs)
        countedBefore.push_back(tickwell->nextRefresh(10000).value(u"TotalToday"_s) / 1000);

    QVERIFY(TestServer::stop());
    QTest::qWait(15000);
    QVERIFY(TestServer::start());
    // Past the 10:00 boundary and past the wait before the server is asked again.
    QTest::qWait(35000);

    std::vector<double> counted;
    for (auto& tickwell : programs) {
        const QMap<QString, double> last = tickwell->nextRefresh(10000);
        QVERIFY(!last.isEmpty());
        counted.push_back(last.value(u"TotalToday"_s) / 1000);
        ::kill(static_cast<pid_t>(tickwell->process().processId()), SIGTERM);
    }
    for (auto& tickwell : programs)
        QVERIFY(tickwell->waitForExit(15000));
    for (qsizetype i = 0; i < computers.size(); ++i) {
        const int running = secondsOf(u"RunningTime"_s, computers[i]);
        // What the last refresh showed is in the server, and at most the one refresh interval
        // more that the end's save counted.
        QVERIFY2(running >= int(counted[size_t(i)]) && running <= int(counted[size_t(i)]) + 1,
                 qPrintable(u"%1: %2 s stored, %3 s counted"_s.arg(computers[i])
                                .arg(running)
                                .arg(counted[size_t(i)])));
        // The 50 s waited through the outage and after it were counted, one refresh aside.
        QVERIFY2(
            counted[size_t(i)] >= countedBefore[size_t(i)] + 49,
            qPrintable(u"%1: %2 s counted before the outage, %3 s at the end"_s.arg(computers[i])
                           .arg(countedBefore[size_t(i)])
                           .arg(counted[size_t(i)])));
        QCOMPARE(TestServer::psql(Database, u"SELECT count(*) FROM RunningTime WHERE ComputerName "
                                            "= '%1' AND H9 > 0 AND H10 > 0"_s.arg(computers[i])),
                 u"1"_s);
        QVERIFY(secondsOf(u"Activity"_s, computers[i]) >= 0);
        // The outage went through the spool, and the spool went to the server.
        const QStringList spools = QDir(homes[size_t(i)]->path() + u"/state/tickwell"_s)
                                       .entryList({u"spool-*.twd"_s}, QDir::Files);
        QCOMPARE(spools.size(), 1);
        QCOMPARE(sqliteShell(homes[size_t(i)]->path() + u"/state/tickwell/"_s + spools[0],
                             u"SELECT count(*) FROM SpooledStatements"_s)
                     .trimmed(),
                 u"0"_s);
    }
}

QTEST_MAIN(tst_teamDatabase)
#include "tst_teamDatabase.moc"
