#include "MainWindowFixture.h"

#include "platform/IdleTracker.h"

#include <QScopeGuard>

// What the main window does when idle detection goes: the notice waits for the user while
// the refreshes go on, and the user line and the tip say that active time is not being
// detected.
class tst_idleDetection : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void detectedSaysNothing();
    void noticeNeverHoldsUpTheRefresh();

private:
    // The fixture's clock, reading the latest input through the real idle tracker.
    class TrackerClock : public FakeClock {
    public:
        quint32 IdleTrackerGetLastTickCount() override { return ::IdleTrackerGetLastTickCount(); }
        QString IdleSourceName() override { return IdleTrackerSourceName(); }
    };

    QString userLine() const {
        return m_fixture->child<QLabel>(QStringLiteral("lblUserName"))->text();
    }
    QString tip() const { return TipFieldText(TrayIconData.szTip); }
    // Moves the clock on and waits for a refresh to count it.
    bool refreshed() {
        const double before = HourTotalTicks;
        m_clock->advance(1000);
        return QTest::qWaitFor([&] { return HourTotalTicks > before; }, 5000);
    }

    std::unique_ptr<MainWindowFixture> m_fixture;
    std::unique_ptr<TrackerClock> m_clock;
    std::optional<quint64> m_answer = 0; // what the idle source says; nothing: no answer
};

void tst_idleDetection::init() {
    m_fixture = std::make_unique<MainWindowFixture>();
    m_clock = std::make_unique<TrackerClock>();
    m_clock->tick = m_fixture->clock.tick;
    m_clock->lastInputQuery = false;
    m_answer = 0;
    auto chooser = std::make_unique<IdleSourceChooser>(
        QList<IdleSourceKind>{IdleSourceKind::GnomeIdleMonitor},
        [this](IdleSourceKind) {
            return std::make_unique<ScriptedIdleSource>(QStringLiteral("GNOME idle monitor"),
                                                        [this] { return m_answer; });
        },
        [this] { return m_clock->tick; }, [](const QString&) {});
    QVERIFY(chooser->choose());
    IdleTrackerInstall(std::move(chooser));
    QVERIFY(!IdleTrackerSourceName().isEmpty());
    InitIdleTracker();
    TakeClockReferences();
    RoutePlatformNotices();
    RefreshInterval = 20;
    // Shown, as the user line is made with the window.
    m_fixture->loadShown();
}

void tst_idleDetection::cleanup() {
    m_fixture.reset();
    m_clock.reset();
    IdleTrackerTerm();
    IdleTrackerSetNoticeHandler(nullptr);
    IdleTrackerSetLogHandler(nullptr);
}

void tst_idleDetection::detectedSaysNothing() {
    QVERIFY(refreshed());
    QVERIFY(!userLine().contains(QStringLiteral("not being detected")));
    QVERIFY(!tip().contains(QStringLiteral("not detected")));
    QVERIFY(m_fixture->messages.isEmpty());
}

// The source stops answering, and a minute later the notice comes up: shown outside the
// refresh, which goes on counting while it is up, hour counters and all.
void tst_idleDetection::noticeNeverHoldsUpTheRefresh() {
    MainWindowFixture& f = *m_fixture;
    int notices = 0;
    bool insideRefresh = true;
    bool countedMeanwhile = false;
    f.answer = [&](const lmMsgErr::MessageRequest& request, lmMsgErr::MessageOutcome&) {
        if (!request.prompt.contains(QStringLiteral("unavailable")))
            return;
        ++notices;
        insideRefresh = f.window->cycle().RecalcBusy;
        countedMeanwhile = refreshed();
    };
    QVERIFY(refreshed());
    m_answer.reset();
    QVERIFY(refreshed()); // the first reading without an answer
    m_clock->advance(IdleSourceChooser::GiveUpAfterMs + 1000);
    QTRY_COMPARE_WITH_TIMEOUT(notices, 1, 10000);
    QVERIFY(!insideRefresh);
    QVERIFY(countedMeanwhile);
    QTRY_VERIFY(userLine().contains(QStringLiteral("Active time is not being detected")));
    QTRY_VERIFY(tip().startsWith(QStringLiteral("Active time not detected. ")));
}

QTEST_MAIN(tst_idleDetection)
#include "tst_idleDetection.moc"
