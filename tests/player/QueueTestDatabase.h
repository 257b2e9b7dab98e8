#pragma once
// A fresh library and a fresh play-queue database on the engine of the test
// run. SQLite: the queue file beside the library in the temporary program
// folder. PostgreSQL: the queue table in the library's fresh database.
#include "shared/Database.h"
#include "shared/SchemaInstaller.h"
#include "support/TestDatabases.h"

#include <QFile>

#include <memory>

class QueueTestDatabase
{
public:
    QueueTestDatabase()
    {
        if (TestLibrary::engineUnderTest() == DatabaseConfig::SQLite) {
            m_queueConfig = DatabaseConfig::queue(m_library.folder());
            Database db(m_queueConfig, Database::CreateFile);
            SchemaInstaller::install(db, SchemaInstaller::Queue);
        } else {
            m_queueConfig = m_library.config();
            QFile file(QStringLiteral(VENUE_SQL_DIR "/postgresql/queue.sql"));
            if (!file.open(QIODevice::ReadOnly))
                throw std::runtime_error("postgresql/queue.sql is missing");
            Database db(m_queueConfig);
            for (const QString &statement : SchemaInstaller::statements(QString::fromUtf8(file.readAll())))
                db.exec(statement);
        }
        m_queue = std::make_unique<Database>(m_queueConfig);
        m_libraryDb = std::make_unique<Database>(m_library.config());
    }

    const TestLibrary &library() const { return m_library; }
    const Database &queueDb() const { return *m_queue; }
    const Database &libraryDb() const { return *m_libraryDb; }

private:
    TestLibrary m_library;
    DatabaseConfig m_queueConfig;
    std::unique_ptr<Database> m_queue;
    std::unique_ptr<Database> m_libraryDb;
};
