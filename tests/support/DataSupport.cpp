#include "DataSupport.h"

#include "data/modDataPath.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

TempDataFile::TempDataFile() {
    if (!copyTemplate(path()))
        qFatal("cannot copy the template to %s", qPrintable(path()));
    // Open to every user, so that a test that drops to another user still reaches the file.
    const auto everyone = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                          QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
    QFile::setPermissions(dir(), everyone | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
    QFile::setPermissions(path(), everyone);
    SaveDataPath(path());
    ResetData();
    // Looked up once, as start-up does: the run keeps it whatever registry a test uses later.
    GetDataPath(DataFileName);
}

TempDataFile::~TempDataFile() {
    ResetData();
}

QString templatePath() {
    return QStringLiteral(TICKWELL_TEMPLATE);
}

bool copyTemplate(const QString& path) {
    QFile::remove(path);
    return QFile::copy(templatePath(), path) &&
           QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

int fileMode(const QString& path) {
    struct stat info = {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

Umask::Umask(mode_t mask) : m_before(::umask(mask)) {}

Umask::~Umask() {
    ::umask(m_before);
}

QString sqliteShell(const QString& path, const QString& sql) {
    QProcess shell;
    shell.start(QStringLiteral("sqlite3"), {QStringLiteral("-bail"), path, sql});
    if (!shell.waitForFinished(30000)) {
        shell.kill();
        return QStringLiteral("ERROR: the sqlite3 shell did not finish");
    }
    const QString errors = QString::fromUtf8(shell.readAllStandardError()).trimmed();
    if (shell.exitCode() != 0 || !errors.isEmpty())
        return QStringLiteral("ERROR: ") + errors;
    return QString::fromUtf8(shell.readAllStandardOutput()).trimmed();
}

TempHome::TempHome(bool withDocuments)
    : m_homeBefore(qgetenv("HOME")), m_configBefore(qgetenv("XDG_CONFIG_HOME")) {
    qputenv("HOME", QFile::encodeName(m_dir.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.path() + QStringLiteral("/config")));
    if (withDocuments)
        QDir().mkpath(documents());
}

TempHome::~TempHome() {
    qputenv("HOME", m_homeBefore);
    qputenv("XDG_CONFIG_HOME", m_configBefore);
}

namespace {

QString systemError() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

ReadOnlyFolder::ReadOnlyFolder(const QString& dir) : m_dir(dir) {
    const QByteArray native = QFile::encodeName(dir);
    if (::geteuid() != 0) {
        if (!QFile::setPermissions(dir, QFile::ReadOwner | QFile::ExeOwner))
            m_problem = QStringLiteral("cannot change the folder's permissions");
        const QStringList files = QDir(dir).entryList(QDir::Files | QDir::Hidden);
        for (const QString& name : files)
            QFile::setPermissions(dir + u'/' + name, QFile::ReadOwner);
        return;
    }
    if (::mount(native.constData(), native.constData(), nullptr, MS_BIND, nullptr) != 0) {
        m_problem = QStringLiteral("cannot bind-mount the folder: ") + systemError();
        return;
    }
    m_mounted = true;
    if (::mount(nullptr, native.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) !=
        0)
        m_problem = QStringLiteral("cannot make the mount read-only: ") + systemError();
}

ReadOnlyFolder::~ReadOnlyFolder() {
    if (m_mounted) {
        ::umount2(QFile::encodeName(m_dir).constData(), MNT_DETACH);
        return;
    }
    QFile::setPermissions(m_dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QStringList files = QDir(m_dir).entryList(QDir::Files | QDir::Hidden);
    for (const QString& name : files)
        QFile::setPermissions(m_dir + u'/' + name, QFile::ReadOwner | QFile::WriteOwner);
}

FullDisk::FullDisk(const QString& dir) : m_dir(dir) {
    if (::mount("tmpfs", QFile::encodeName(dir).constData(), "tmpfs", 0, "size=256k") != 0)
        m_problem = QStringLiteral("cannot mount a small tmpfs here: ") + systemError();
}

FullDisk::~FullDisk() {
    if (m_problem.isEmpty())
        ::umount2(QFile::encodeName(m_dir).constData(), MNT_DETACH);
}

void FullDisk::fill() {
    QFile file(m_dir + QStringLiteral("/.filler"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return;
    const QByteArray block(4096, 'f');
    while (file.write(block) == block.size()) {
    }
    // The last few bytes a block would not take.
    while (file.write("f", 1) == 1) {
    }
}

void FullDisk::freeUp() {
    QFile::remove(m_dir + QStringLiteral("/.filler"));
}
