#include "E2eSupport.h"
#include "FakeTime.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString WarningTitle = u"Clock has changed"_s;

// Waits for a refresh that finds the clocks apart; its values, or nothing.
QMap<QString, double> refreshWithDifference(TickwellProcess& tickwell) {
    for (int i = 0; i < 50; ++i) {
        const QMap<QString, double> refresh = tickwell.nextRefresh();
        if (refresh.isEmpty() || refresh.value(u"ClockDifference"_s) != 0)
            return refresh;
    }
    return {};
}

QStringList windowsTitled(const QString& title) {
    const QString ids = runTool(u"xdotool"_s, {u"search"_s, u"--onlyvisible"_s, u"--name"_s,
                                               u'^' + QRegularExpression::escape(title) + u'$'});
    return ids.isEmpty() ? QStringList() : ids.split(u'\n');
}

// Through the X server's own keyboard: a key sent to a window that closes on the press would
// never see its release, and the server would repeat it into the next window.
void sendKey(const QString& window, const QString& key) {
    runTool(u"xdotool"_s, {u"windowfocus"_s, u"--sync"_s, window});
    runTool(u"xdotool"_s, {u"key"_s, key});
}

// An offset as libfaketime reads it: always with its sign.
QString signedSeconds(qint64 seconds) {
    return (seconds < 0 ? u"-"_s : u"+"_s) + QString::number(qAbs(seconds));
}

} // namespace

class tst_clockJump : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void smallJumpIsSlewed();
    void largeJumpWarnsOnce();

private:
    void startWithClockAhead(int seconds);

    std::unique_ptr<E2eHome> m_home;
    std::unique_ptr<TickwellProcess> m_tickwell;
    QString m_offsetFile;
    // Seconds from now to noon today: the program runs at noon, so that no jump crosses
    // midnight and starts a new day, whenever the test runs.
    qint64 m_toNoon = 0;
};

void tst_clockJump::init() {
    m_home = std::make_unique<E2eHome>();
    m_home->writeSettings(QuickSettings);
    m_offsetFile = m_home->path() + u"/faketime.rc"_s;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    m_toNoon = now.secsTo(QDateTime(now.date(), QTime(12, 0), Qt::UTC));
    QVERIFY(writeOffset(m_offsetFile, signedSeconds(m_toNoon)));
    m_tickwell = std::make_unique<TickwellProcess>(*m_home);
    m_tickwell->process().setProcessEnvironment(offsetBy(m_home->environment(), m_offsetFile));
}

void tst_clockJump::cleanup() {
    m_tickwell.reset();
    m_home.reset();
}

// Runs the program with the clocks in step, then moves its wall clock on while the tick
// stays steady.
void tst_clockJump::startWithClockAhead(int seconds) {
    m_tickwell->start();
    const QMap<QString, double> first = m_tickwell->nextRefresh(15000);
    QVERIFY2(!first.isEmpty(), qPrintable(m_tickwell->otherLines().join(u'\n')));
    QCOMPARE(first.value(u"ClockDifference"_s), 0.0);
    QVERIFY(writeOffset(m_offsetFile, signedSeconds(m_toNoon + seconds)));
}

// The clocks are read a millisecond apart at most, so a jump of whole seconds is found within
// a second of its size; where 900 s lies exactly, the unit tests show.
void tst_clockJump::smallJumpIsSlewed() {
    startWithClockAhead(850);
    const QMap<QString, double> found = refreshWithDifference(*m_tickwell);
    QVERIFY2(qAbs(found.value(u"ClockDifference"_s) + 850) <= 1,
             qPrintable(m_tickwell->traceLines().join(u'\n')));
    // The wall clock ran ahead: the refreshes that follow count a little more than the tick.
    QMap<QString, double> later;
    for (int i = 0; i < 5; ++i)
        later = m_tickwell->nextRefresh();
    QVERIFY2(later.value(u"SlewCompensation"_s) < 0,
             qPrintable(m_tickwell->traceLines().join(u'\n')));
    QCOMPARE(later.value(u"TotalToday"_s), later.value(u"TotalTicks"_s));
    QVERIFY(windowsTitled(WarningTitle).isEmpty());
    QVERIFY(waitForWindow(WarningTitle, 1500).isEmpty());
}

void tst_clockJump::largeJumpWarnsOnce() {
    startWithClockAhead(950);
    const QMap<QString, double> found = refreshWithDifference(*m_tickwell);
    const double difference = found.value(u"ClockDifference"_s);
    QVERIFY2(qAbs(difference + 950) <= 1, qPrintable(m_tickwell->traceLines().join(u'\n')));
    const QString window = waitForWindow(WarningTitle, 10000);
    QVERIFY2(!window.isEmpty(), "no clock warning");

    // No slewing while the difference lasts, and no second window.
    QMap<QString, double> later;
    for (int i = 0; i < 5; ++i)
        later = m_tickwell->nextRefresh();
    QCOMPARE(later.value(u"SlewCompensation"_s), 0.0);
    QVERIFY(qAbs(later.value(u"ClockDifference"_s) - difference) <= 1);
    QCOMPARE(windowsTitled(WarningTitle).size(), 1);
    QVERIFY(later.value(u"TotalTicks"_s) > 1000);

    // Reset counters: the counting since start-up begins again, in step with the wall clock.
    sendKey(window, u"alt+r"_s);
    QMap<QString, double> reset;
    for (int i = 0; i < 25; ++i) {
        reset = m_tickwell->nextRefresh();
        if (reset.value(u"TotalTicks"_s) < later.value(u"TotalTicks"_s))
            break;
    }
    QVERIFY2(reset.value(u"TotalTicks"_s) < later.value(u"TotalTicks"_s),
             qPrintable(m_tickwell->traceLines().join(u'\n')));
    QCOMPARE(reset.value(u"ClockDifference"_s), 0.0);
    QVERIFY(reset.value(u"TotalToday"_s) > later.value(u"TotalToday"_s));
    QCOMPARE(windowsTitled(WarningTitle).size(), 1);

    sendKey(window, u"Escape"_s);
    QTRY_VERIFY_WITH_TIMEOUT(windowsTitled(WarningTitle).isEmpty(), 10000);
    QVERIFY(!m_tickwell->nextRefresh().isEmpty());
}

QTEST_GUILESS_MAIN(tst_clockJump)
#include "tst_clockJump.moc"
