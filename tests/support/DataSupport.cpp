/*
 * Test helpers that put files and process state into a known shape and undo it when their object
 * goes out of scope. TempDataFile copies the built template into a temporary folder, opens it to
 * every user, records it as the data path and resets the data layer. Umask, ReadOnlyPath and
 * FullDisk each change one piece of process or file-system state in the constructor and restore it
 * in the destructor, reporting failure through problem() instead of stopping the test. The free
 * functions copy, read and write files, read permission bits and run the sqlite3 shell to build or
 * change databases.
 */
#include "DataSupport.h"

#include "data/modDataPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

TempDataFile::TempDataFile() {
    // copyTemplate leaves the copy owner-only, so the wider permissions below must come after it.
    if (!copyTemplate(path()))
        qFatal("cannot copy the template to %s", qPrintable(path()));
    // Open to every user, so that a test that drops to another user still reaches the file.
    const auto everyone = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                          QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
    // The folder also needs execute bits, or another user could not reach the file inside it even
    // with the file's own bits open.
    QFile::setPermissions(dir(), everyone | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
    QFile::setPermissions(path(), everyone);
    SaveDataPath(path());
    ResetData();
    // Looked up once, as start-up does: the run keeps it whatever registry a test uses later.
    GetDataPath(DataFileName);
}

TempDataFile::~TempDataFile() {
    // Runs while m_dir still exists, since members are destroyed only after the destructor body.
    ResetData();
}

QString templatePath() {
    return QStringLiteral(TICKWELL_TEMPLATE);
}

bool copyTemplate(const QString& path) {
    // QFile::copy fails when the target already exists, so any earlier file is removed first.
    QFile::remove(path);
    return QFile::copy(templatePath(), path) &&
           QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // A short write counts as failure: 10 bytes of which only 6 land gives false.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    // An unreadable file and an empty one both give an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

int fileMode(const QString& path) {
    struct stat info = {};
    // The mask keeps the permission, setuid, setgid and sticky bits and drops the file type:
    // st_mode 0100600 gives 0600.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

// umask returns the previous mask, kept so the destructor puts it back; nested objects restore
// correctly when destroyed in reverse order.
Umask::Umask(mode_t mask) : m_before(::umask(mask)) {}

Umask::~Umask() {
    ::umask(m_before);
}

QString sqliteShell(const QString& path, const QString& sql) {
    QProcess shell;
    // -bail stops at the first failing statement; the SQL is one argument after the path, so the
    // shell runs it and exits.
    shell.start(QStringLiteral("sqlite3"), {QStringLiteral("-bail"), path, sql});
    if (!shell.waitForFinished(30000)) {
        shell.kill();
        return QStringLiteral("ERROR: the sqlite3 shell did not finish");
    }
    const QString errors = QString::fromUtf8(shell.readAllStandardError()).trimmed();
    // Anything on standard error counts as failure even when the exit code is 0.
    if (shell.exitCode() != 0 || !errors.isEmpty())
        return QStringLiteral("ERROR: ") + errors;
    return QString::fromUtf8(shell.readAllStandardOutput()).trimmed();
}

QString dataFileFromSql(const QString& path, const QString& sqlFile) {
    if (!copyTemplate(path))
        return QStringLiteral("the template could not be copied to ") + path;
    // The result is the shell's output, so it is empty only when the statements print nothing and
    // nothing fails.
    return sqliteShell(path, QStringLiteral(".read '%1'").arg(sqlFile));
}

QByteArray databaseMadeBy(const QString& sql) {
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("made.db"));
    // Any output, rows from a query included, counts as a problem and stops the test.
    const QString problem = sqliteShell(path, sql);
    if (!problem.isEmpty())
        qFatal("the sqlite3 shell could not make a database: %s", qPrintable(problem));
    return readFile(path);
}

TempHome::TempHome(bool withDocuments)
    : m_homeBefore(qgetenv("HOME")), m_configBefore(qgetenv("XDG_CONFIG_HOME")) {
    // The old values were captured in the initializer list before this overwrite, so the
    // destructor can restore them.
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

// Reads errno, so it must run straight after the failing call.
QString systemError() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

// The files a read-only path covers: the file itself, or those in the folder.
QStringList filesCovered(const QString& path) {
    // A path that is not a folder, including one that does not exist, is treated as a single file.
    if (!QFileInfo(path).isDir())
        return {path};
    QStringList files;
    const QStringList names = QDir(path).entryList(QDir::Files | QDir::Hidden);
    for (const QString& name : names)
        files << path + u'/' + name;
    return files;
}

bool setWritable(const QString& path, bool writable) {
    const QFileDevice::Permissions write =
        writable ? QFileDevice::Permissions(QFile::WriteOwner) : QFileDevice::Permissions();
    // A folder keeps read and execute so its entries stay reachable. Each covered file is then
    // set, with the call before && so every file is tried even after one fails.
    bool done = !QFileInfo(path).isDir() ||
                QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner | write);
    for (const QString& file : filesCovered(path))
        done = QFile::setPermissions(file, QFile::ReadOwner | write) && done;
    return done;
}

} // namespace

ReadOnlyPath::ReadOnlyPath(const QString& path) : m_path(path) {
    const QByteArray native = QFile::encodeName(path);
    if (::geteuid() != 0) {
        if (!setWritable(path, false))
            m_problem = QStringLiteral("cannot change the permissions of ") + path;
        return;
    }
    // Binding the path onto itself yields a mount that can be remounted read-only without
    // affecting anything else.
    if (::mount(native.constData(), native.constData(), nullptr, MS_BIND, nullptr) != 0) {
        m_problem = QStringLiteral("cannot bind-mount %1: ").arg(path) + systemError();
        return;
    }
    // Set before the remount, so the destructor still removes the bind if the read-only step
    // fails.
    m_mounted = true;
    if (::mount(nullptr, native.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) !=
        0)
        m_problem = QStringLiteral("cannot make the mount read-only: ") + systemError();
}

ReadOnlyPath::~ReadOnlyPath() {
    if (m_mounted)
        ::umount2(QFile::encodeName(m_path).constData(), MNT_DETACH);
    else
        setWritable(m_path, true);
}

FullDisk::FullDisk(const QString& dir) : m_dir(dir) {
    QMap<QString, QByteArray> files;
    // Read before mounting, because the tmpfs hides the folder's own files.
    const QStringList names = QDir(dir).entryList(QDir::Files | QDir::Hidden);
    for (const QString& name : names)
        files[name] = readFile(dir + u'/' + name);
    if (::mount("tmpfs", QFile::encodeName(dir).constData(), "tmpfs", 0, "size=256k") != 0) {
        m_problem = QStringLiteral("cannot mount a small tmpfs here: ") + systemError();
        return;
    }
    m_mounted = true;
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        // Only the last file that failed is named in m_problem.
        if (!writeFile(dir + u'/' + it.key(), it.value()))
            m_problem = QStringLiteral("cannot copy %1 onto the small tmpfs").arg(it.key());
    }
}

FullDisk::~FullDisk() {
    if (m_mounted)
        ::umount2(QFile::encodeName(m_dir).constData(), MNT_DETACH);
}

void FullDisk::fill() {
    QFile file(m_dir + QStringLiteral("/.filler"));
    // Unbuffered, so each write reaches the file system and a short write shows at once.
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
