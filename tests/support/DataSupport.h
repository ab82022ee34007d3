#pragma once

#include <QString>
#include <QTemporaryDir>

#include <sys/types.h>

// A copy of the empty template in a folder of its own, made the data file for the life of the
// object (the registry must already point at a temporary folder), and looked up at once as
// start-up does, so that it stays the data file whatever registry the test uses later.
class TempDataFile {
public:
    TempDataFile();
    ~TempDataFile();
    TempDataFile(const TempDataFile&) = delete;
    TempDataFile& operator=(const TempDataFile&) = delete;

    QString path() const { return m_dir.path() + QStringLiteral("/data.twd"); }
    QString dir() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

// The empty template the build made from the schema.
QString templatePath();
// Copies the template to path; false when it cannot.
bool copyTemplate(const QString& path);
// Writes bytes to a new file at path.
bool writeFile(const QString& path, const QByteArray& bytes);
// The whole content of the file at path; empty when it cannot be read.
QByteArray readFile(const QString& path);

// The permission bits of the file at path, such as 0600 for one that only its owner may read
// and write; -1 when there is none.
int fileMode(const QString& path);

// A umask of the test's choosing for the life of the object. With 0 nothing is taken away, so
// a file shows the mode the program asked for itself.
class Umask {
public:
    explicit Umask(mode_t mask);
    ~Umask();
    Umask(const Umask&) = delete;
    Umask& operator=(const Umask&) = delete;

private:
    mode_t m_before;
};

// Runs statements through the sqlite3 shell, as any other reader of the data file would, and
// returns what it printed (values separated by "|", one row a line). A failure prints its
// message, prefixed with "ERROR:".
QString sqliteShell(const QString& path, const QString& sql);
// A data file at path: a copy of the template with the statements of the SQL file run on it by
// the sqlite3 shell. Empty when made, else what went wrong.
QString dataFileFromSql(const QString& path, const QString& sqlFile);
// The bytes of a database that the sqlite3 shell makes from these statements.
QByteArray databaseMadeBy(const QString& sql);

// A home folder of its own for the life of the object, so that the documents folder is one the
// test chooses: <home>/Documents, made only when asked for.
class TempHome {
public:
    explicit TempHome(bool withDocuments);
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    QString path() const { return m_dir.path(); }
    QString documents() const { return m_dir.path() + QStringLiteral("/Documents"); }

private:
    QTemporaryDir m_dir;
    QByteArray m_homeBefore;
    QByteArray m_configBefore;
};

// Makes a file, or a folder and all in it, read-only for this process while the object lives:
// through a read-only bind mount for the superuser, whom permissions do not stop, else through
// the permissions. problem() says why it could not be done.
class ReadOnlyPath {
public:
    explicit ReadOnlyPath(const QString& path);
    ~ReadOnlyPath();
    ReadOnlyPath(const ReadOnlyPath&) = delete;
    ReadOnlyPath& operator=(const ReadOnlyPath&) = delete;

    QString problem() const { return m_problem; }

private:
    QString m_path;
    bool m_mounted = false;
    QString m_problem;
};

// A file system of a few kilobytes mounted on a folder while the object lives, filled up by
// fill(); problem() says why it could not be mounted. The files the folder held are copied
// onto it, so that a program finds them where they were.
class FullDisk {
public:
    explicit FullDisk(const QString& dir);
    ~FullDisk();
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    QString problem() const { return m_problem; }
    // Takes every free block; freeUp() gives them back.
    void fill();
    void freeUp();

private:
    QString m_dir;
    bool m_mounted = false;
    QString m_problem;
};
