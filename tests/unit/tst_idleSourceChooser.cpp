/*
 * Checks how the idle source chooser orders the possible sources from the session's variables,
 * opens them in that order until one answers, and turns a source's idle time into the tick of the
 * latest input. Each test builds a ChooserFixture. Its factory hands out scripted sources that
 * read a shared answer table, its clock is a tick field the test moves, and its report sink
 * collects lines. Tests edit the table and the tick between readings to script misses, answers and
 * the passing of time. They then check the chosen source's name, which kinds were made and what
 * was reported.
 */
#include "TestSupport.h"

#include "platform/IdleSourceChooser.h"

#include <QHash>
#include <QTest>

// Needed so IdleSourceKind, and the Kinds lists of it, can be carried in QTest data columns and
// compared by QCOMPARE.
Q_DECLARE_METATYPE(IdleSourceKind)

namespace {

using Kinds = QList<IdleSourceKind>;
constexpr auto X11 = IdleSourceKind::X11ScreenSaver;
constexpr auto Notify = IdleSourceKind::WaylandIdleNotify;
constexpr auto Kde = IdleSourceKind::KdeWaylandIdle;
constexpr auto Gnome = IdleSourceKind::GnomeIdleMonitor;
constexpr auto Saver = IdleSourceKind::ScreenSaverService;

// Gives the names the chooser is expected to report through sourceName(), so data rows can name
// the chosen source as text. The empty string after the switch covers values outside the enum.
QString nameOf(IdleSourceKind kind) {
    switch (kind) {
    case X11:
        return QStringLiteral("x11");
    case Notify:
        return QStringLiteral("notify");
    case Kde:
        return QStringLiteral("kde");
    case Gnome:
        return QStringLiteral("gnome");
    case Saver:
        return QStringLiteral("saver");
    }
    return {};
}

// What each source answers at its next reading; a source missing from the table does not
// answer. The test changes the table between readings.
struct Answers {
    // Idle milliseconds each kind answers with; removing a kind makes its source miss its next
    // reading.
    QHash<IdleSourceKind, quint64> idle;
    // Every kind the factory was asked for, in order, so tests can check which sources were
    // opened.
    Kinds made;
};

// A chooser over fake sources, on a tick the test moves, that keeps what it reports.
struct ChooserFixture {
    // The factory logs each kind it makes and returns a source that looks its kind up in answers
    // at every reading, so table changes take effect at the next reading rather than at creation.
    // The clock returns the tick field and the report sink appends to reports.
    explicit ChooserFixture(const Kinds& order)
        : chooser(
              order,
              [this](IdleSourceKind kind) {
                  answers.made << kind;
                  return std::make_unique<ScriptedIdleSource>(
                      nameOf(kind), [this, kind]() -> std::optional<quint64> {
                          if (!answers.idle.contains(kind))
                              return std::nullopt;
                          return answers.idle.value(kind);
                      });
              },
              [this] { return tick; }, [this](const QString& line) { reports << line; }) {}

    Answers answers;
    quint32 tick = 100000;
    QStringList reports;
    // Declared last so answers, tick and reports are built before the chooser that holds callbacks
    // into them, and are destroyed after it.
    IdleSourceChooser chooser;
};

} // namespace

class tst_idleSourceChooser : public QObject {
    Q_OBJECT
private slots:
    void order_data();
    void order();
    void choice_data();
    void choice();
    void missedAnswerIsNoNewInput();
    void failuresOverAMinute_data();
    void failuresOverAMinute();
    void lastSourceGivesUp();
    void latestInputAcrossTheTickWrap();
};

void tst_idleSourceChooser::order_data() {
    QTest::addColumn<QString>("waylandDisplay");
    QTest::addColumn<QString>("sessionType");
    QTest::addColumn<Kinds>("expected");
    // Wayland sessions try the notify protocol, the KDE protocol, GNOME's monitor and the screen
    // saver service. X11 sessions try the X11 extension, then GNOME and the screen saver service.
    const Kinds wayland{Notify, Kde, Gnome, Saver};
    const Kinds x11{X11, Gnome, Saver};
    QTest::addRow("X11 session") << ""
                                 << "x11" << x11;
    QTest::addRow("Wayland display set") << "wayland-0"
                                         << "" << wayland;
    // A Wayland display wins over a session type of x11. The session type alone also picks
    // Wayland, with case ignored, while an empty or other type falls back to the X11 order.
    QTest::addRow("Wayland display in an X11-typed session") << "wayland-1"
                                                             << "x11" << wayland;
    QTest::addRow("Wayland session type alone") << ""
                                                << "wayland" << wayland;
    QTest::addRow("session type in capitals") << ""
                                              << "Wayland" << wayland;
    QTest::addRow("nothing said") << ""
                                  << "" << x11;
    QTest::addRow("text console") << ""
                                  << "tty" << x11;
}

void tst_idleSourceChooser::order() {
    QFETCH(QString, waylandDisplay);
    QFETCH(QString, sessionType);
    QFETCH(Kinds, expected);
    QCOMPARE(IdleSourceOrder({waylandDisplay, sessionType}), expected);
}

// The session's variables and the sources that answer decide the source; sources after the
// chosen one are never even opened.
void tst_idleSourceChooser::choice_data() {
    QTest::addColumn<QString>("waylandDisplay");
    QTest::addColumn<QString>("sessionType");
    QTest::addColumn<Kinds>("answering");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<Kinds>("opened");
    QTest::addRow("X11 with its extension") << ""
                                            << "x11" << Kinds{X11, Gnome} << "x11" << Kinds{X11};
    QTest::addRow("X11 without the extension, on GNOME")
        << ""
        << "x11" << Kinds{Gnome, Saver} << "gnome" << Kinds{X11, Gnome};
    QTest::addRow("X11 without the extension, on KDE")
        << ""
        << "x11" << Kinds{Saver} << "saver" << Kinds{X11, Gnome, Saver};
    QTest::addRow("wlroots compositor, XWayland would answer")
        << "wayland-1"
        << "" << Kinds{X11, Notify} << "notify" << Kinds{Notify};
    QTest::addRow("older wlroots: KDE's protocol only")
        << "wayland-1"
        << "wayland" << Kinds{X11, Kde} << "kde" << Kinds{Notify, Kde};
    QTest::addRow("GNOME on Wayland, no protocol")
        << "wayland-0"
        << "wayland" << Kinds{X11, Gnome, Saver} << "gnome" << Kinds{Notify, Kde, Gnome};
    QTest::addRow("Plasma on Wayland, both protocols")
        << "wayland-0"
        << "wayland" << Kinds{Notify, Kde, Saver} << "notify" << Kinds{Notify};
    QTest::addRow("Wayland, only the screen saver service")
        << ""
        << "wayland" << Kinds{Saver} << "saver" << Kinds{Notify, Kde, Gnome, Saver};
    QTest::addRow("Wayland, nothing answers; X11 would")
        << "wayland-0"
        << "" << Kinds{X11} << "" << Kinds{Notify, Kde, Gnome, Saver};
    QTest::addRow("X11, nothing answers") << ""
                                          << "x11" << Kinds{} << "" << Kinds{X11, Gnome, Saver};
}

void tst_idleSourceChooser::choice() {
    QFETCH(QString, waylandDisplay);
    QFETCH(QString, sessionType);
    QFETCH(Kinds, answering);
    QFETCH(QString, chosen);
    QFETCH(Kinds, opened);
    // The fixture's sources answer only for the kinds in answering, each with no idle time.
    // choose() succeeds when one answers, and opened lists exactly the kinds tried up to the first
    // that answered.
    ChooserFixture f(IdleSourceOrder({waylandDisplay, sessionType}));
    for (IdleSourceKind kind : answering)
        f.answers.idle.insert(kind, 0);
    QCOMPARE(f.chooser.choose(), !chosen.isEmpty());
    QCOMPARE(f.chooser.sourceName(), chosen);
    QCOMPARE(f.answers.made, opened);
    // Choosing, even with no source answering, adds no report line.
    QVERIFY(f.reports.isEmpty());
}

// A reading the source misses sees no new input: the latest input stays what it was, and the
// source is asked again next time.
void tst_idleSourceChooser::missedAnswerIsNoNewInput() {
    // With Gnome first and answering, Saver is never made even though it would answer.
    ChooserFixture f({Gnome, Saver});
    f.answers.idle = {{Gnome, 500}, {Saver, 0}};
    QVERIFY(f.chooser.choose());
    // Latest input is tick minus idle: 100000 - 500 = 99500.
    QCOMPARE(f.chooser.latestInputTick(), std::optional<quint32>(99500));
    f.answers.idle.remove(Gnome);
    f.tick += 1000;
    // At tick 101000 Gnome misses, and the chooser keeps 99500 rather than treating the miss as
    // input or dropping the source.
    QCOMPARE(f.chooser.latestInputTick(), std::optional<quint32>(99500));
    f.answers.idle.insert(Gnome, 200);
    f.tick += 1000;
    // Gnome answers again at tick 102000 with 200, giving 102000 - 200 = 101800 from the same
    // source, with no second source made.
    QCOMPARE(f.chooser.latestInputTick(), std::optional<quint32>(101800));
    QCOMPARE(f.chooser.sourceName(), QStringLiteral("gnome"));
    QCOMPARE(f.answers.made, (Kinds{Gnome}));
}

// Readings a second apart; "-" is a missed answer, "+" an answer, a number a pause of that
// many seconds with no reading. Only missed answers without any answer between them, at
// least two, a minute or more apart from first to last, change the source.
void tst_idleSourceChooser::failuresOverAMinute_data() {
    QTest::addColumn<QString>("readings");
    QTest::addColumn<QString>("source");
    // Sixty misses a second apart span 59 seconds from first to last, one short of the minute, so
    // the source stays. Sixty-one span 60 seconds and switch to the next source.
    QTest::addRow("59 seconds of misses") << QString(60, u'-') << "gnome";
    QTest::addRow("a minute of misses") << QString(61, u'-') << "saver";
    QTest::addRow("an answer inside the minute")
        << QString(40, u'-') + u'+' + QString(40, u'-') << "gnome";
    // "- 90" is a single miss, then silence. "- 60 -" puts a second miss 61 seconds after the
    // first, since each reading also moves the tick a second. In "- 59 + -" an answer at 60
    // seconds clears the earlier miss, leaving only one.
    QTest::addRow("one miss, then a long pause") << "- 90"
                                                 << "gnome";
    QTest::addRow("two misses a minute apart") << "- 60 -"
                                               << "saver";
    QTest::addRow("misses, an answer, then misses") << "- 59 + -"
                                                    << "gnome";
}

void tst_idleSourceChooser::failuresOverAMinute() {
    QFETCH(QString, readings);
    QFETCH(QString, source);
    ChooserFixture f({Gnome, Saver});
    // Both sources answer at choose(), so Gnome is chosen; after that only Gnome's entry is
    // toggled.
    f.answers.idle = {{Gnome, 0}, {Saver, 0}};
    QVERIFY(f.chooser.choose());
    for (const QString& step : readings.split(u' ')) {
        bool isPause = false;
        // A step that parses as a number is a pause: the tick moves that many seconds with no
        // reading.
        const int pause = step.toInt(&isPause);
        if (isPause) {
            f.tick += static_cast<quint32>(pause) * 1000;
            continue;
        }
        for (QChar reading : step) {
            if (reading == u'-')
                f.answers.idle.remove(Gnome);
            else
                f.answers.idle.insert(Gnome, 0);
            // Every reading must give a tick, whether from an answer, the earlier answer kept
            // through a miss, or a newly chosen source.
            QVERIFY(f.chooser.latestInputTick());
            f.tick += 1000;
        }
    }
    QCOMPARE(f.chooser.sourceName(), source);
    const bool changed = source != QStringLiteral("gnome");
    // A switch produces exactly one report, naming both the dropped source and the new one in
    // quotes.
    QCOMPARE(f.reports.size(), changed ? 1 : 0);
    if (changed) {
        QVERIFY(f.reports.first().contains(QStringLiteral("\"gnome\"")));
        QVERIFY(f.reports.first().contains(QStringLiteral("\"saver\"")));
    }
}

// With no source left the chooser answers nothing, says so once, and asks nobody again.
void tst_idleSourceChooser::lastSourceGivesUp() {
    ChooserFixture f({Gnome, Saver});
    // Gnome does not answer at choose(), so both kinds are made and Saver is chosen.
    f.answers.idle = {{Saver, 0}};
    QVERIFY(f.chooser.choose());
    QCOMPARE(f.chooser.sourceName(), QStringLiteral("saver"));
    f.answers.idle.clear();
    std::optional<quint32> latest = 0;
    // Sixty-two readings, from tick 100000 to 161000, span 61 seconds of misses. That is enough to
    // give up on Saver, which has no source after it.
    for (int second = 0; second <= 61; ++second, f.tick += 1000)
        latest = f.chooser.latestInputTick();
    QCOMPARE(latest, std::nullopt);
    QVERIFY(f.chooser.sourceName().isEmpty());
    QCOMPARE(f.reports.size(), 1);
    QVERIFY(f.reports.first().contains(QStringLiteral("all time now counts as active")));
    // Once it has given up, the chooser stays without a source: answers now available are not read
    // and no source is made again.
    f.answers.idle = {{Gnome, 0}, {Saver, 0}};
    QCOMPARE(f.chooser.latestInputTick(), std::nullopt);
    QCOMPARE(f.answers.made, (Kinds{Gnome, Saver}));
}

// An idle time longer than the ticks since the wrap gives a latest input before the wrap, as
// the 32-bit tick count has it.
void tst_idleSourceChooser::latestInputAcrossTheTickWrap() {
    ChooserFixture f({Gnome});
    f.tick = 1000;
    f.answers.idle = {{Gnome, 3000}};
    QVERIFY(f.chooser.choose());
    // An idle time of 3000 at tick 1000 goes below zero and wraps modulo 2^32: 4294967296 - 2000 =
    // 4294965296.
    QCOMPARE(f.chooser.latestInputTick(), std::optional<quint32>(4294965296u));
}

QTEST_GUILESS_MAIN(tst_idleSourceChooser)
#include "tst_idleSourceChooser.moc"
