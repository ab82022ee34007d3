/*
 * Orders the idle sources for the session and keeps the one in use, moving along the order when it
 * stops answering. choose() takes the first source that answers, and each latestInputTick() asks
 * it again and turns its idle milliseconds into a tick. failed() counts misses until a minute has
 * passed, then searches on from m_next. Because m_next only grows, a dropped source is never tried
 * again.
 */
#include "IdleSourceChooser.h"

SessionVariables SessionVariables::fromEnvironment() {
    return {qEnvironmentVariable("WAYLAND_DISPLAY"), qEnvironmentVariable("XDG_SESSION_TYPE")};
}

QList<IdleSourceKind> IdleSourceOrder(const SessionVariables& session) {
    // Either variable alone marks a Wayland session, and the type compares without case, so
    // "Wayland" counts too.
    const bool wayland =
        !session.waylandDisplay.isEmpty() ||
        session.sessionType.compare(QLatin1String("wayland"), Qt::CaseInsensitive) == 0;
    QList<IdleSourceKind> order;
    if (wayland)
        order << IdleSourceKind::WaylandIdleNotify << IdleSourceKind::KdeWaylandIdle;
    else
        order << IdleSourceKind::X11ScreenSaver;
    order << IdleSourceKind::GnomeIdleMonitor << IdleSourceKind::ScreenSaverService;
    return order;
}

IdleSourceChooser::IdleSourceChooser(QList<IdleSourceKind> order, Maker make, TickNow tickNow,
                                     Report report)
    : m_order(std::move(order)), m_make(std::move(make)), m_tickNow(std::move(tickNow)),
      m_report(std::move(report)) {}

bool IdleSourceChooser::choose() {
    return takeNextAnswering(m_tickNow());
}

bool IdleSourceChooser::takeNextAnswering(quint32 now) {
    // m_source is cleared first, so a search that finds nothing leaves no source, and
    // latestInputTick then answers nothing for good.
    m_source.reset();
    m_failures = 0;
    while (m_next < m_order.size()) {
        std::unique_ptr<IdleSource> candidate = m_make(m_order.at(m_next++));
        // A maker that cannot build a kind returns null, and that kind is skipped.
        if (!candidate)
            continue;
        if (const std::optional<quint64> idle = candidate->idleMilliseconds()) {
            m_source = std::move(candidate);
            m_latestInput = now - static_cast<quint32>(*idle);
            return true;
        }
    }
    return false;
}

std::optional<quint32> IdleSourceChooser::latestInputTick() {
    if (!m_source)
        return std::nullopt;
    const quint32 now = m_tickNow();
    if (const std::optional<quint64> idle = m_source->idleMilliseconds()) {
        m_failures = 0;
        // Unsigned arithmetic wraps with the tick, as the tick's own reading does.
        m_latestInput = now - static_cast<quint32>(*idle);
    } else {
        failed(now);
    }
    if (!m_source)
        return std::nullopt;
    return m_latestInput;
}

void IdleSourceChooser::failed(quint32 now) {
    // Example: misses at ticks 1000 and 61000 give two failures and 60000 ms elapsed, so the
    // source is dropped at the second. One miss alone never drops it, and any answer between the
    // two resets the count.
    if (m_failures++ == 0)
        m_firstFailure = now;
    if (m_failures < 2 || now - m_firstFailure < GiveUpAfterMs)
        return;
    const QString dropped = m_source->name();
    if (takeNextAnswering(now))
        m_report(QStringLiteral("The idle source \"%1\" has not answered for a minute; \"%2\" is "
                                "used instead.")
                     .arg(dropped, m_source->name()));
    else
        m_report(QStringLiteral("The idle source \"%1\" has not answered for a minute, and no "
                                "other answers; all time now counts as active.")
                     .arg(dropped));
}

QString IdleSourceChooser::sourceName() const {
    return m_source ? m_source->name() : QString();
}
