#include "shared/DatabaseConfig.h"

#include "shared/IniFile.h"
#include "shared/ProgramFolder.h"
#include "shared/SharedConfig.h"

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
    if (engine.compare(QLatin1String("postgresql"), Qt::CaseInsensitive) != 0)
        return sqlite(ProgramFolder::resolve(folder, LibraryFileName));

    DatabaseConfig config;
    config.engine = PostgreSQL;
    config.service = ini.value(DatabaseSection, ServiceKey).trimmed();
    config.host = ini.value(DatabaseSection, HostKey).trimmed();
    config.port = ini.value(DatabaseSection, PortKey).trimmed().toInt();
    config.name = ini.value(DatabaseSection, NameKey).trimmed();
    config.user = ini.value(DatabaseSection, UserKey).trimmed();
    return config;
}

DatabaseConfig DatabaseConfig::queue(const QString &folder)
{
    return sqlite(ProgramFolder::resolve(folder, QueueFileName));
}

QString DatabaseConfig::describe() const
{
    if (engine == SQLite)
        return sqliteFile;
    if (!service.isEmpty())
        return QStringLiteral("PostgreSQL service %1").arg(service);
    return QStringLiteral("PostgreSQL database %1 on %2")
        .arg(name, host.isEmpty() ? QStringLiteral("localhost") : host);
}
