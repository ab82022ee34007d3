#include "ServerDatabase.h"

#include <QFile>
#include <QLibrary>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QUrl>
#include <QUrlQuery>

#include <libpq-fe.h>

#include <algorithm>
#include <vector>

namespace {

const QStringList Schemes{QStringLiteral("postgresql"), QStringLiteral("postgres")};

const QStringList SslModes{QStringLiteral("disable"),   QStringLiteral("allow"),
                           QStringLiteral("prefer"),    QStringLiteral("require"),
                           QStringLiteral("verify-ca"), QStringLiteral("verify-full")};

// libpq waits at least two seconds for a connection; a save must not hang much longer on a
// server that went away.
int connectTimeoutSeconds(int busyTimeoutMs) {
    return std::max(2, (busyTimeoutMs + 999) / 1000);
}

// Applies the URL's query: the TLS mode and a socket folder given as host=/path, as libpq
// reads them. Anything else is refused rather than silently ignored.
bool readQuery(const QUrl& url, ServerAddress& address, QString& problem) {
    for (const auto& [key, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded)) {
        if (key == QLatin1String("sslmode") && SslModes.contains(value)) {
            address.sslmode = value;
        } else if (key == QLatin1String("host") && value.startsWith(u'/')) {
            address.host = value;
        } else {
            problem = QStringLiteral("The team database URL has a setting Tickwell does not "
                                     "know: %1=%2")
                          .arg(key, value);
            return false;
        }
    }
    return true;
}

// The setting names and values handed to libpq for the address; both live as long as the
// object.
class ConnectionSettings {
public:
    ConnectionSettings(const ServerAddress& address, int busyTimeoutMs) {
        add("host", address.host);
        add("port", address.port < 0 ? QString() : QString::number(address.port));
        add("dbname", address.database);
        add("user", address.user);
        add("sslmode", address.sslmode);
        add("connect_timeout", QString::number(connectTimeoutSeconds(busyTimeoutMs)));
        for (const auto& [key, value] : m_settings) {
            m_keys.push_back(key);
            m_values.push_back(value.constData());
        }
        m_keys.push_back(nullptr);
        m_values.push_back(nullptr);
    }
    const char* const* keys() const { return m_keys.data(); }
    const char* const* values() const { return m_values.data(); }

private:
    void add(const char* key, const QString& value) {
        if (!value.isEmpty())
            m_settings.emplace_back(key, value.toUtf8());
    }
    std::vector<std::pair<const char*, QByteArray>> m_settings;
    std::vector<const char*> m_keys;
    std::vector<const char*> m_values;
};

// libpq, loaded when a team database is first used rather than with the program: it brings
// TLS, Kerberos and LDAP with it, megabytes that a program counting into a file never needs.
// Qt's PostgreSQL driver loads the same library.
class LibPq {
public:
    static const LibPq& get() {
        static const LibPq loaded;
        return loaded;
    }
    // Whether a server answers at address; without libpq, whether it does is left to the login.
    bool answers(const ConnectionSettings& settings) const {
        return !m_ping || m_ping(settings.keys(), settings.values(), 0) == PQPING_OK;
    }
    bool connectionBad(PGconn* connection) const {
        return !m_status || m_status(connection) == CONNECTION_BAD;
    }

private:
    LibPq() : m_library(QStringLiteral("pq"), 5) {
        m_ping = reinterpret_cast<decltype(&PQpingParams)>(m_library.resolve("PQpingParams"));
        m_status = reinterpret_cast<decltype(&PQstatus)>(m_library.resolve("PQstatus"));
    }
    QLibrary m_library;
    decltype(&PQpingParams) m_ping = nullptr;
    decltype(&PQstatus) m_status = nullptr;
};

PGconn* connectionOf(const QSqlDatabase& db) {
    if (!db.driver())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    // The driver names the type by libpq's struct, PGconn being its typedef.
    if (!handle.isValid() ||
        (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
        return nullptr;
    return *static_cast<PGconn* const*>(handle.data());
}

} // namespace

bool IsServerUrl(const QString& source) {
    const qsizetype colon = source.indexOf(QStringLiteral("://"));
    return colon > 0 && Schemes.contains(source.left(colon).toLower());
}

std::optional<ServerAddress> ParseServerUrl(const QString& text, QString& problem) {
    const QUrl url(text.trimmed(), QUrl::TolerantMode);
    if (!url.isValid() || !IsServerUrl(text.trimmed())) {
        problem = QStringLiteral("%1 is not a team database URL of the form "
                                 "postgresql://user@host:port/database")
                      .arg(text);
        return std::nullopt;
    }
    if (!url.password().isEmpty()) {
        problem = QStringLiteral("The team database URL must not hold a password: put it in the "
                                 "password file ~/.pgpass instead");
        return std::nullopt;
    }
    ServerAddress address;
    address.host = url.host(QUrl::FullyDecoded);
    address.port = url.port(-1);
    address.user = url.userName(QUrl::FullyDecoded);
    // Decoded as a whole, so that an encoded "/" stays part of the name.
    address.database = QUrl::fromPercentEncoding(url.path(QUrl::FullyEncoded).mid(1).toUtf8());
    if (address.database.isEmpty()) {
        problem = QStringLiteral("The team database URL %1 names no database").arg(text);
        return std::nullopt;
    }
    if (!readQuery(url, address, problem))
        return std::nullopt;
    return address;
}

ServerOpen OpenServerDatabase(QSqlDatabase& db, const ServerAddress& address, int busyTimeoutMs) {
    // A server that is not there costs one connection timeout, not two: asking whether anything
    // answers comes first, and only then the login.
    const ConnectionSettings settings(address, busyTimeoutMs);
    if (!LibPq::get().answers(settings))
        return ServerOpen::Away;
    db.setHostName(address.host);
    db.setPort(address.port);
    db.setDatabaseName(address.database);
    db.setUserName(address.user);
    // Every value here is the program's own or checked against libpq's list: nothing typed by
    // the user reaches the option text unchecked.
    QStringList options{
        QStringLiteral("connect_timeout=%1").arg(connectTimeoutSeconds(busyTimeoutMs)),
        QStringLiteral("options='-c lock_timeout=%1 -c statement_timeout=%2'")
            .arg(busyTimeoutMs)
            .arg(busyTimeoutMs * 3)};
    if (!address.sslmode.isEmpty())
        options << QStringLiteral("sslmode=") + address.sslmode;
    db.setConnectOptions(options.join(u';'));
    return db.open() ? ServerOpen::Opened : ServerOpen::Refused;
}

bool ServerAway(const QSqlDatabase& db, const QString& state) {
    // 08: the connection failed; 57P: the server is shutting down or cannot take connections;
    // 55P03 and 57014: a lock or a statement outlasted the busy timeout.
    if (state.startsWith(QLatin1String("08")) || state.startsWith(QLatin1String("57P")) ||
        state == QLatin1String("55P03") || state == QLatin1String("57014"))
        return true;
    PGconn* connection = connectionOf(db);
    return !connection || LibPq::get().connectionBad(connection);
}

QStringList SchemaStatements(const QString& resource) {
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(file.readAll());
    text.remove(QRegularExpression(QStringLiteral("--[^\n]*")));
    QStringList statements;
    for (const QString& statement : text.split(u';')) {
        if (!statement.trimmed().isEmpty())
            statements << statement.trimmed();
    }
    return statements;
}
