#pragma once
#include "shared/DatabaseConfig.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

// A fresh library database for one test, on the engine the test run asks for
// (VENUE_TEST_ENGINE=sqlite|postgresql). SQLite: a file in a temporary
// program folder. PostgreSQL: a new database on the test server, dropped again
// when the object goes. Either way the shipped tables and rows are installed.
class TestLibrary
{
public:
    TestLibrary();
    ~TestLibrary();

    static DatabaseConfig::Engine engineUnderTest();

    // The temporary program folder (with a trailing '/'); for PostgreSQL its
    // ztManagercfg.dat names the server, so DatabaseConfig::library() finds it.
    QString folder() const;
    const DatabaseConfig &config() const { return m_config; }

private:
    QTemporaryDir m_dir;
    DatabaseConfig m_config;
    QString m_pgDatabase;
};

// Empties the test library and makes it anew as a library of `version`: its
// first tables and rows, then the shipped upgrades up to that version. For
// tests of what an upgrade does to an older library.
void remakeAtVersion(const TestLibrary &lib, int version);

// The test server's address, from the fixture's port file.
DatabaseConfig testServer(const QString &database = QStringLiteral("postgres"));
