/*
 * Builds DatabaseConfig values. library() reads the shared configuration file's [Database]
 * section: its Engine key chooses SQLite or PostgreSQL, any waits given there are applied, and for
 * PostgreSQL the connection fields and a checked SslMode are read. sqlite() and queue() only set a
 * file path and role, so they keep the default waits. describe() gives the short name used in
 * messages.
 */
#include "shared/DatabaseConfig.h"

#include "shared/IniFile.h"
#include "shared/Logging.h"
#include "shared/ProgramFolder.h"
#include "shared/SharedConfig.h"

namespace {
// A wait from the [Database] section: a whole number of seconds within
// [minimum, a day]; anything else leaves the default.
void readWait(const IniFile &ini, const QString &key, int &seconds, int minimum = 1)
{
    // A missing key, an empty value or text such as "10s" or "1.5" fails toInt and keeps the
    // default; trimming first lets " 30 " read as 30.
    bool ok = false;
    const int value = ini.value(SharedConfig::DatabaseSection, key).trimmed().toInt(&ok);
    // Example: StatementTimeout=0 is below the minimum of 1 and keeps 20; 86400 seconds (one day)
    // is the largest value taken.
    if (ok && value >= minimum && value <= 86400)
        seconds = value;
}

void readWaits(const IniFile &ini, DatabaseConfig &config)
{
    readWait(ini, QStringLiteral("StatementTimeout"), config.statementTimeout);
    readWait(ini, QStringLiteral("ScreenTimeout"), config.screenTimeout, 2); // libpq's least connect wait
    readWait(ini, QStringLiteral("RebuildStatementTimeout"), config.rebuildStatementTimeout);
    readWait(ini, QStringLiteral("ConnectTimeout"), config.connectTimeout, 2); // libpq's least
    readWait(ini, QStringLiteral("KeepAliveIdle"), config.keepAliveIdle);
    readWait(ini, QStringLiteral("KeepAliveInterval"), config.keepAliveInterval);
    readWait(ini, QStringLiteral("KeepAliveCount"), config.keepAliveCount);
    // A minimum of 0 lets these two be set to zero; for tcpUserTimeout zero means the system's own
    // timeout.
    readWait(ini, QStringLiteral("TcpUserTimeout"), config.tcpUserTimeout, 0);
    readWait(ini, QStringLiteral("BusyTimeout"), config.busyTimeout, 0);
}
} // namespace

DatabaseConfig DatabaseConfig::sqlite(const QString &file)
{
    DatabaseConfig config;
    config.sqliteFile = file;
    return config;
}

DatabaseConfig DatabaseConfig::library(const QString &folder)
{
    IniFile ini(SharedConfig::path(folder));
    ini.load();
    using namespace SharedConfig;
    const QString engine = ini.value(DatabaseSection, EngineKey).trimmed();
    // Any other Engine value, including a missing key or a misspelling, gives the SQLite library
    // file in the folder.
    if (engine.compare(QLatin1String("postgresql"), Qt::CaseInsensitive) != 0) {
        DatabaseConfig config = sqlite(ProgramFolder::resolve(folder, LibraryFileName));
        config.role = Library;
        readWaits(ini, config);
        return config;
    }

    DatabaseConfig config;
    config.engine = PostgreSQL;
    config.role = Library;
    readWaits(ini, config);
    config.service = ini.value(DatabaseSection, ServiceKey).trimmed();
    config.host = ini.value(DatabaseSection, HostKey).trimmed();
    // A missing or non-numeric port reads as 0, the same as the default.
    config.port = ini.value(DatabaseSection, PortKey).trimmed().toInt();
    config.name = ini.value(DatabaseSection, NameKey).trimmed();
    config.user = ini.value(DatabaseSection, UserKey).trimmed();
    const QString sslMode = ini.value(DatabaseSection, SslModeKey).trimmed().toLower();
    static const QStringList sslModes{QStringLiteral("disable"),   QStringLiteral("allow"),
                                      QStringLiteral("prefer"),    QStringLiteral("require"),
                                      QStringLiteral("verify-ca"), QStringLiteral("verify-full")};
    // The word was lowercased above, so "Require" is accepted; an unknown word is warned about and
    // sslMode stays empty.
    if (sslModes.contains(sslMode))
        config.sslMode = sslMode;
    else if (!sslMode.isEmpty())
        qCWarning(lcConfig).noquote() << "[Database] SslMode" << sslMode << "is not one of" << sslModes.join(u' ');
    return config;
}

DatabaseConfig DatabaseConfig::queue(const QString &folder)
{
    DatabaseConfig config = sqlite(ProgramFolder::resolve(folder, QueueFileName));
    config.role = Queue;
    return config;
}

QString DatabaseConfig::describe() const
{
    if (engine == SQLite)
        return sqliteFile;
    // A service name wins over host and database. Example: no service, name "karaoke" and an empty
    // host give "PostgreSQL database karaoke on localhost"; the port is never shown.
    if (!service.isEmpty())
        return QStringLiteral("PostgreSQL service %1").arg(service);
    return QStringLiteral("PostgreSQL database %1 on %2")
        .arg(name, host.isEmpty() ? QStringLiteral("localhost") : host);
}
