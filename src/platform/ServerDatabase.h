#pragma once

#include "Connection.h"

#include <QString>
#include <QStringList>

#include <optional>

class QSqlDatabase;

// A team database: the data file's tables on a PostgreSQL server, named by a URL where the data
// file's path would stand. The password never appears in the URL or the settings: libpq finds
// it in its own password file (~/.pgpass or $PGPASSFILE), or the server trusts the socket's peer
// or a certificate.

// Where the server is, read from postgresql://[user@]host[:port]/database[?sslmode=...]. An
// empty host is the local server's socket; port -1 and an empty user leave libpq's defaults.
struct ServerAddress {
    QString host;
    int port = -1;
    QString database;
    QString user;
    QString sslmode;
};

// Whether the data source names a server rather than a file.
bool IsServerUrl(const QString& source);
// The address in url, or nothing with problem saying what is wrong with it.
std::optional<ServerAddress> ParseServerUrl(const QString& url, QString& problem);

enum class ServerOpen { Opened, Away, Refused };

// Opens db (a QPSQL connection) on the address. Away: no server answers there, or it does not
// take connections now (starting up, shutting down); Refused: it answered and turned the login
// or the database down, which db's last error says. Statements wait busyTimeoutMs for another
// session's lock.
ServerOpen OpenServerDatabase(QSqlDatabase& db, const ServerAddress& address, int busyTimeoutMs);

// Whether a failed call means the server cannot be reached now (the connection is gone, the
// server is going down, or another session holds a lock beyond the busy timeout), rather than
// that the call itself was wrong.
bool ServerAway(const QSqlDatabase& db, const QString& state);

// The statements of a schema file, its comments left out.
QStringList SchemaStatements(const QString& resource);
