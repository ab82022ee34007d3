/*
 * Test fixtures that replace what the program reads from its platform. FakeClock registers itself
 * as the current clock while it lives. Other fixtures redirect or block the registry folder
 * through TICKWELL_REGISTRY_DIR, or take write access from it; as root that means dropping the
 * effective user. HiveReplacements counts renames onto the user's hive through inotify. Each
 * fixture undoes its change in its destructor.
 */
#include "TestSupport.h"

#include "platform/Registry.h"

#include <QFile>
#include <QFileInfo>

#include <sys/inotify.h>
#include <unistd.h>

#include <sys/stat.h>
#include <unistd.h>

FakeClock::FakeClock() {
    setCurrentClock(this);
}

FakeClock::~FakeClock() {
    setCurrentClock(nullptr);
}

void FakeClock::advance(quint32 ms) {
    // Both move by the same ms; the quint32 tick wraps after 2^32 ms, about 49.7 days.
    tick += ms;
    now = now.addMSecs(ms);
}

bool FakeClock::GetLastInputInfo(quint32& t) {
    // On failure t is left as the caller passed it.
    if (lastInputFails)
        return false;
    t = lastInput;
    return true;
}

namespace {
// Fixtures may overlap (a new one made before the old one goes); the folder in force is the
// newest, and the environment comes back only when the last one goes.
int liveRegistries = 0;
QByteArray registryDirBefore;
} // namespace

TempRegistry::TempRegistry() {
    // Only the first live fixture saves the earlier value, so a second one made before the first
    // goes does not save the first one's folder as the original.
    if (liveRegistries++ == 0)
        registryDirBefore = qgetenv("TICKWELL_REGISTRY_DIR");
    qputenv("TICKWELL_REGISTRY_DIR", m_dir.path().toLocal8Bit());
}

TempRegistry::~TempRegistry() {
    if (--liveRegistries > 0)
        return;
    // An empty saved value is treated as unset, so the variable is removed.
    if (registryDirBefore.isEmpty())
        qunsetenv("TICKWELL_REGISTRY_DIR");
    else
        qputenv("TICKWELL_REGISTRY_DIR", registryDirBefore);
}

QString TempRegistry::userHive() const {
    return RegHiveFilePath(HKEY_CURRENT_USER);
}

HiveReplacements::HiveReplacements() {
    const QFileInfo hive(RegHiveFilePath(HKEY_CURRENT_USER));
    m_name = QFile::encodeName(hive.fileName());
    m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // The folder is watched rather than the file, because a rename onto the hive brings a new
    // inode that a watch on the old file would not follow.
    if (m_fd < 0 || ::inotify_add_watch(m_fd, QFile::encodeName(hive.path()).constData(),
                                        IN_MOVED_FROM | IN_MOVED_TO) < 0)
        qFatal("cannot watch %s", qPrintable(hive.path()));
}

HiveReplacements::~HiveReplacements() {
    ::close(m_fd);
}

int HiveReplacements::count() {
    alignas(inotify_event) char buffer[4096];
    ssize_t got = 0;
    // The descriptor is non-blocking: reading stops when no events remain, and m_count accumulates
    // across calls.
    while ((got = ::read(m_fd, buffer, sizeof buffer)) > 0) {
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            // Only moves whose target is the hive's file name count; IN_MOVED_FROM events are read
            // and passed over.
            if ((event->mask & IN_MOVED_TO) && event->len > 0 && m_name == event->name)
                ++m_count;
            // Each record is the fixed header plus len bytes of padded name, so the next one
            // starts after both.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    return m_count;
}

BlockedRegistry::BlockedRegistry() : m_before(qgetenv("TICKWELL_REGISTRY_DIR")) {
    const QString blocker = m_dir.filePath(QStringLiteral("blocker"));
    QFile file(blocker);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(blocker));
    // The path runs through a regular file, so making the registry folder fails even for root.
    qputenv("TICKWELL_REGISTRY_DIR", QFile::encodeName(blocker + QStringLiteral("/registry")));
}

BlockedRegistry::~BlockedRegistry() {
    qputenv("TICKWELL_REGISTRY_DIR", m_before);
}

namespace {
constexpr uid_t nobody = 65534;
} // namespace

UnwritableRegistry::UnwritableRegistry(const QString& dir) : m_dir(QFile::encodeName(dir)) {
    ::chmod(m_dir.constData(), 0555);
    if (::geteuid() == 0)
        m_dropped = ::seteuid(nobody) == 0;
}

UnwritableRegistry::~UnwritableRegistry() {
    if (m_dropped) [[maybe_unused]]
        const int restored = ::seteuid(0);
    ::chmod(m_dir.constData(), 0700);
}

bool UnwritableRegistry::inForce() const {
    // True for a run that was never root and after a successful drop; false only when root could
    // not drop.
    return ::geteuid() != 0;
}
