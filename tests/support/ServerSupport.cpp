/*
 * Drives the PostgreSQL test server from outside. pg_ctl starts and stops it, run as the postgres
 * user when the test runs as root, and psql sends each statement as any client would. Where the
 * binaries, the data folder and the superuser URL are comes from the TICKWELL_TEST_PG_BIN,
 * TICKWELL_TEST_PG_DATA and TICKWELL_TEST_PG_URL environment variables. TempStateHome swaps
 * XDG_STATE_HOME for a temporary folder and puts the earlier value back when it goes.
 */
#include "ServerSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QUrl>

#include <unistd.h>

namespace {

// The server refuses to run as root: as root, its tools run as the postgres user.
QProcess::ExitStatus runAsServerOwner(const QString& program, const QStringList& arguments,
                                      int& code) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (::geteuid() == 0)
        process.start(QStringLiteral("runuser"),
                      QStringList{QStringLiteral("-u"), QStringLiteral("postgres"),
                                  QStringLiteral("--"), program} +
                          arguments);
    else
        process.start(program, arguments);
    // Waits up to a minute; the caller then gets whatever exit code and status QProcess holds.
    process.waitForFinished(60000);
    code = process.exitCode();
    return process.exitStatus();
}

bool pgCtl(const QStringList& arguments) {
    const QString bin = qEnvironmentVariable("TICKWELL_TEST_PG_BIN");
    const QString data = qEnvironmentVariable("TICKWELL_TEST_PG_DATA");
    int code = -1;
    // -w makes pg_ctl wait until the start or stop has completed, so a zero exit means the server
    // is really up or down.
    return runAsServerOwner(bin + QStringLiteral("/pg_ctl"),
                            QStringList{QStringLiteral("-D"), data, QStringLiteral("-w")} +
                                arguments,
                            code) == QProcess::NormalExit &&
           code == 0;
}

} // namespace

QString TestServer::adminUrl() {
    return qEnvironmentVariable("TICKWELL_TEST_PG_URL");
}

QString TestServer::urlOf(const QString& database, const QString& user) {
    QUrl url(adminUrl());
    if (!user.isEmpty())
        url.setUserName(user);
    // RemovePath drops the admin database and keeps user, password, host and port; the name is
    // then appended percent-encoded, so "team db" becomes /team%20db.
    return url.toString(QUrl::RemovePath) + u'/' +
           QString::fromUtf8(QUrl::toPercentEncoding(database));
}

QString TestServer::psql(const QString& database, const QString& sql) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    // -X skips the user's psqlrc, -At prints bare unaligned rows, and ON_ERROR_STOP ends at the
    // first failing statement; merged channels put error text into the returned string.
    process.start(QStringLiteral("psql"),
                  {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-At"),
                   QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-d"),
                   urlOf(database), QStringLiteral("-c"), sql});
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAll()).trimmed();
}

bool TestServer::makeDatabase(const QString& database, bool withTables) {
    // Inner double quotes are doubled, so the name stays one quoted identifier: a"b becomes
    // "a""b".
    const QString quoted = u'"' + QString(database).replace(u'"', QStringLiteral("\"\"")) + u'"';
    // The drop's output is ignored; WITH (FORCE) ends any sessions still connected to an old
    // database of that name.
    psql(QStringLiteral("postgres"),
         QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(quoted));
    if (psql(QStringLiteral("postgres"), QStringLiteral("CREATE DATABASE %1").arg(quoted))
            .contains(QLatin1String("ERROR")))
        return false;
    if (!withTables)
        return true;
    QFile schema(QStringLiteral(TICKWELL_SERVER_SCHEMA));
    if (!schema.open(QIODevice::ReadOnly))
        return false;
    // The whole schema file goes as one -c string, and failure is detected only by "ERROR" in the
    // output.
    return !psql(database, QString::fromUtf8(schema.readAll())).contains(QLatin1String("ERROR"));
}

bool TestServer::stop() {
    return pgCtl({QStringLiteral("-m"), QStringLiteral("immediate"), QStringLiteral("stop")});
}

bool TestServer::start() {
    const QString data = qEnvironmentVariable("TICKWELL_TEST_PG_DATA");
    // The server log goes in the parent of the data folder.
    return pgCtl(
        {QStringLiteral("-l"), data + QStringLiteral("/../server.log"), QStringLiteral("start")});
}

TempStateHome::TempStateHome() : m_before(qgetenv("XDG_STATE_HOME")) {
    qputenv("XDG_STATE_HOME", QFile::encodeName(m_dir.path()));
}

TempStateHome::~TempStateHome() {
    qputenv("XDG_STATE_HOME", m_before);
}

QStringList TempStateHome::spools() const {
    // Only regular files matching spool-*.twd in the tickwell subfolder are listed, by name.
    return QDir(m_dir.filePath(QStringLiteral("tickwell")))
        .entryList({QStringLiteral("spool-*.twd")}, QDir::Files);
}
