/*
 * Keeps the process's one idle-source chooser and its two handlers in a function-local static, and
 * builds the chooser lazily from the session's environment. When no source answers, at the choice
 * or later, the notice is written to the log handler and given once. It goes to the notice handler
 * or standard error, through the event loop when an application exists, and the current tick is
 * returned as the latest input.
 */
#include "IdleTracker.h"

#include "DBusIdleSource.h"
#include "TickCount.h"
#include "WaylandIdleSource.h"
#include "X11IdleSource.h"

#include <QCoreApplication>
#include <QTextStream>

namespace {

struct TrackerState {
    std::unique_ptr<IdleSourceChooser> chooser; // none until the choice is made
    // Set on the first notice and never cleared, not even by IdleTrackerTerm, so a chooser built
    // again that finds no source gives no second notice.
    bool noticeGiven = false;
    IdleNoticeHandler noticeHandler;
    IdleNoticeHandler logHandler;
};

TrackerState& state() {
    static TrackerState s;
    return s;
}

void toStandardError(const QString& text) {
    QTextStream(stderr) << text << '\n';
}

void logLine(const QString& text) {
    const IdleNoticeHandler& handler = state().logHandler;
    // Without a log handler, source changes go to standard error.
    handler ? handler(text) : toStandardError(text);
}

void giveNoticeOnce() {
    TrackerState& s = state();
    if (s.noticeGiven)
        return;
    s.noticeGiven = true;
    const QString notice = QStringLiteral(
        "Idle detection is unavailable on this desktop: neither the display nor the desktop's "
        "idle monitor reports keyboard and mouse input. All running time will be counted as "
        "active time.");
    // The error log keeps it; standard error has it once, below, where no one shows it.
    if (s.logHandler)
        s.logHandler(notice);
    // The lambda copies the notice but looks up the handler only when it runs, so a handler set
    // after the notice was queued still receives it.
    const auto tell = [notice] {
        const IdleNoticeHandler& handler = state().noticeHandler;
        handler ? handler(notice) : toStandardError(notice);
    };
    // A reading happens inside the refresh; the notice waits for the user outside it.
    if (QCoreApplication::instance())
        QMetaObject::invokeMethod(QCoreApplication::instance(), tell, Qt::QueuedConnection);
    else
        tell();
}

// Maps each kind to its source, and the two DBus kinds share the session bus. A value outside the
// enum gives null, which the chooser skips.
std::unique_ptr<IdleSource> makeSource(IdleSourceKind kind) {
    switch (kind) {
    case IdleSourceKind::X11ScreenSaver:
        return std::make_unique<X11IdleSource>();
    case IdleSourceKind::WaylandIdleNotify:
        return std::make_unique<WaylandIdleSource>(WaylandIdleSource::Protocol::IdleNotify);
    case IdleSourceKind::KdeWaylandIdle:
        return std::make_unique<WaylandIdleSource>(WaylandIdleSource::Protocol::KdeIdle);
    case IdleSourceKind::GnomeIdleMonitor:
        return std::make_unique<DBusIdleSource>(DBusIdleSource::GnomeIdleMonitor,
                                                QDBusConnection::sessionBus());
    case IdleSourceKind::ScreenSaverService:
        return std::make_unique<DBusIdleSource>(DBusIdleSource::ScreenSaverService,
                                                QDBusConnection::sessionBus());
    }
    return nullptr;
}

} // namespace

void IdleTrackerInstall(std::unique_ptr<IdleSourceChooser> chooser) {
    TrackerState& s = state();
    s.chooser = std::move(chooser);
    // An empty name means choose() found no answering source.
    if (s.chooser->sourceName().isEmpty())
        giveNoticeOnce();
}

void IdleTrackerInit() {
    // An installed chooser, from a test or an earlier call, is kept.
    if (state().chooser)
        return;
    auto chooser = std::make_unique<IdleSourceChooser>(
        IdleSourceOrder(SessionVariables::fromEnvironment()), makeSource, SystemTickCount, logLine);
    chooser->choose();
    IdleTrackerInstall(std::move(chooser));
}

quint32 IdleTrackerGetLastTickCount() {
    // A start-up cut short before the choice still reads from the session's source.
    IdleTrackerInit();
    TrackerState& s = state();
    if (const std::optional<quint32> latest = s.chooser->latestInputTick())
        return *latest;
    // Reached whenever the chooser has no source left. Each such reading returns the tick now, so
    // the user counts as active, while the notice is still given only once.
    giveNoticeOnce();
    return s.chooser->tickNow();
}

void IdleTrackerTerm() {
    // After this, the next reading builds a chooser and chooses again.
    state().chooser.reset();
}

QString IdleTrackerSourceName() {
    const TrackerState& s = state();
    return s.chooser ? s.chooser->sourceName() : QString();
}

bool IdleTrackerUsesX11() {
    return IdleTrackerSourceName() == X11IdleSource::Name();
}

void IdleTrackerSetNoticeHandler(IdleNoticeHandler handler) {
    state().noticeHandler = std::move(handler);
}

void IdleTrackerSetLogHandler(IdleNoticeHandler handler) {
    state().logHandler = std::move(handler);
}
