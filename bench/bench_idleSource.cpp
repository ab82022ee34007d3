// One refresh with the latest input read from each idle source this machine offers (the X
// server's extension, a Wayland compositor's idle notification, a DBus idle monitor) against
// the same refresh without any idle query: what asking costs, per refresh. A source that does
// not answer here is named and left out. The DBus monitor is the test stand-in on a bus of its
// own; the compositor is the one WAYLAND_DISPLAY or TICKWELL_SWAY_SOCKET names.
#include "BenchSupport.h"
#include "PrivateBus.h"
#include "TestSupport.h"

#include "app/Settings.h"
#include "platform/DBusIdleSource.h"
#include "platform/IdleSourceChooser.h"
#include "platform/TickCount.h"
#include "platform/WaylandIdleSource.h"
#include "platform/X11IdleSource.h"
#include "timing/RefreshCycle.h"
#include "timing/modIdle.h"

#include <QCoreApplication>
#include <QTextStream>

namespace {

// The system's ticks and wall clock; the latest input from the chooser, or the tick itself
// when there is none (no idle query at all).
class SourceClock final : public Clock {
public:
    explicit SourceClock(IdleSourceChooser* chooser) : m_chooser(chooser) {}
    quint32 GetTickCount() override { return SystemTickCount(); }
    QDateTime Now() override { return QDateTime::currentDateTime(); }
    bool HasLastInputQuery() override { return false; }
    bool GetLastInputInfo(quint32& t) override {
        t = IdleTrackerGetLastTickCount();
        return true;
    }
    void IdleTrackerInit() override {}
    quint32 IdleTrackerGetLastTickCount() override {
        const std::optional<quint32> latest =
            m_chooser ? m_chooser->latestInputTick() : std::nullopt;
        return latest.value_or(SystemTickCount());
    }
    void IdleTrackerTerm() override {}
    QString IdleSourceName() override { return m_chooser ? m_chooser->sourceName() : QString(); }

private:
    IdleSourceChooser* m_chooser;
};

constexpr int Refreshes = 200;
constexpr int Runs = 9;

double refreshes(IdleSourceChooser* chooser) {
    SourceClock clock(chooser);
    setCurrentClock(&clock);
    InitIdleTracker();
    TakeClockReferences();
    SilentView view;
    RefreshCycle cycle(view);
    const double median = medianNanoseconds(Runs, [&] {
        for (int i = 0; i < Refreshes; ++i)
            cycle.RecalcTimes();
    });
    setCurrentClock(nullptr);
    return median;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    SlewClock = false;
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        !qEnvironmentVariableIsEmpty("TICKWELL_SWAY_SOCKET"))
        qputenv("WAYLAND_DISPLAY", qgetenv("TICKWELL_SWAY_SOCKET"));
    PrivateBus bus;
    IdleServiceProcess monitor(bus.address(), mutterIdleMonitor(QStringLiteral("u64")));
    const QDBusConnection connection =
        QDBusConnection::connectToBus(bus.address(), QStringLiteral("bench"));

    const double none = refreshes(nullptr);
    QTextStream(stdout) << "refresh without an idle query: " << none / Refreshes / 1000.0
                        << " us\n";
    const QList<std::pair<QString, std::function<std::unique_ptr<IdleSource>()>>> sources{
        {QStringLiteral("X11 screen saver extension"),
         [] { return std::make_unique<X11IdleSource>(); }},
        {QStringLiteral("Wayland idle notification"),
         [] {
             return std::make_unique<WaylandIdleSource>(WaylandIdleSource::Protocol::IdleNotify);
         }},
        {QStringLiteral("Wayland idle notification (KDE protocol)"),
         [] { return std::make_unique<WaylandIdleSource>(WaylandIdleSource::Protocol::KdeIdle); }},
        {QStringLiteral("DBus idle monitor"),
         [&] {
             return std::make_unique<DBusIdleSource>(DBusIdleSource::GnomeIdleMonitor, connection);
         }},
    };
    for (const auto& [name, make] : sources) {
        IdleSourceChooser chooser(
            {IdleSourceKind::GnomeIdleMonitor}, [&](IdleSourceKind) { return make(); },
            SystemTickCount, [](const QString&) {});
        if (!chooser.choose()) {
            QTextStream(stdout) << name << ": does not answer here\n";
            continue;
        }
        printFigure(QStringLiteral("refresh x%1 reading the %2").arg(Refreshes).arg(name),
                    refreshes(&chooser), none);
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("bench"));
    return 0;
}
