/*
 * Gives each test a library database of its own. The constructor picks SQLite or PostgreSQL
 * through engineUnderTest; for PostgreSQL it creates a uniquely named database through testServer,
 * installs the schema there, and writes the server's address into the program folder's config
 * file. The destructor drops that database again, and remakeAtVersion empties either store and
 * replays only the shipped steps up to a version.
 */
#include "support/TestDatabases.h"

#include "shared/Database.h"
#include "shared/IniFile.h"
#include "shared/SchemaInstaller.h"
#include "shared/SchemaVersion.h"
#include "shared/SharedConfig.h"

#include <QFile>
#include <QUuid>

#include <stdexcept>

DatabaseConfig::Engine TestLibrary::engineUnderTest()
{
    // Any value other than exactly "postgresql", unset included, selects SQLite.
    return qgetenv("VENUE_TEST_ENGINE") == "postgresql" ? DatabaseConfig::PostgreSQL : DatabaseConfig::SQLite;
}

DatabaseConfig testServer(const QString &database)
{
    QFile portFile(QString::fromLocal8Bit(qgetenv("VENUE_TEST_PG_DIR")) + QStringLiteral("/port"));
    // A PostgreSQL run without a started fixture server fails here, at the first TestLibrary or
    // admin connection.
    if (!portFile.open(QIODevice::ReadOnly))
        throw std::runtime_error("the test PostgreSQL server is not running (no port file)");
    DatabaseConfig config;
    config.engine = DatabaseConfig::PostgreSQL;
    config.host = QStringLiteral("127.0.0.1");
    config.port = QString::fromLatin1(portFile.readAll()).trimmed().toInt();
    config.user = QStringLiteral("postgres");
    config.name = database;
    return config;
}

TestLibrary::TestLibrary()
{
    if (engineUnderTest() == DatabaseConfig::SQLite) {
        m_config = DatabaseConfig::sqlite(folder() + LibraryFileName);
        Database db(m_config, Database::CreateFile);
        SchemaInstaller::install(db, SchemaInstaller::Library);
        return;
    }
    // Taking 16 of the 32 hex digits keeps the name free of braces and dashes, so it can stand
    // unquoted in the create and drop statements.
    m_pgDatabase = QStringLiteral("venue_test_") + QUuid::createUuid().toString(QUuid::Id128).left(16);
    {
        // The admin connection to the default database closes with this scope, before the new
        // database is opened.
        Database admin(testServer());
        admin.exec(QStringLiteral("create database %1").arg(m_pgDatabase));
    }
    m_config = testServer(m_pgDatabase);
    Database db(m_config);
    SchemaInstaller::install(db, SchemaInstaller::Library);

    IniFile ini(folder() + SharedConfig::FileName);
    ini.setValue(SharedConfig::DatabaseSection, SharedConfig::EngineKey, QStringLiteral("postgresql"));
    ini.setValue(SharedConfig::DatabaseSection, SharedConfig::HostKey, m_config.host);
    ini.setValue(SharedConfig::DatabaseSection, SharedConfig::PortKey, QString::number(m_config.port));
    ini.setValue(SharedConfig::DatabaseSection, SharedConfig::NameKey, m_config.name);
    ini.setValue(SharedConfig::DatabaseSection, SharedConfig::UserKey, m_config.user);
    ini.save();
}

void remakeAtVersion(const TestLibrary &lib, int version)
{
    if (TestLibrary::engineUnderTest() == DatabaseConfig::SQLite) {
        QFile::remove(lib.config().sqliteFile);
    } else {
        Database db(lib.config(), Database::CreateFile);
        db.exec(QStringLiteral("drop schema public cascade"));
        db.exec(QStringLiteral("create schema public"));
    }
    QList<SchemaVersion::Step> steps;
    // With shipped steps for versions 1 to 5 and version 3, steps 1, 2 and 3 are kept.
    for (const SchemaVersion::Step &step : SchemaVersion::shippedSteps(lib.config().engine)) {
        if (step.version <= version)
            steps.append(step);
    }
    Database db(lib.config(), Database::CreateFile);
    WriteTransaction transaction(db);
    for (const QString &statement : SchemaInstaller::libraryScript(db.config().engine, steps))
        db.exec(statement);
    transaction.commit();
}

TestLibrary::~TestLibrary()
{
    // SQLite libraries leave the name empty; their file goes with the temporary folder.
    if (m_pgDatabase.isEmpty())
        return;
    try {
        Database admin(testServer());
        admin.exec(QStringLiteral("drop database if exists %1 with (force)").arg(m_pgDatabase));
    } catch (...) {
        // the server goes away with the test run anyway
    }
}

QString TestLibrary::folder() const
{
    return m_dir.path() + QLatin1Char('/');
}
