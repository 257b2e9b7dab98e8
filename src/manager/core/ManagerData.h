#pragma once
#include "shared/DatabaseConfig.h"

#include <QString>
#include <memory>

class Database;

// The manager's one connection to the library, on the user-interface thread,
// opened when first needed and closed when the main window closes. Its writes
// wait only a moment for another writer (LibraryLock).
class ManagerData
{
public:
    explicit ManagerData(QString programFolder);
    ~ManagerData();

    const QString &programFolder() const { return m_folder; }
    DatabaseConfig config() const;

    bool isOpen() const { return m_db != nullptr; }
    // The open connection, opening it first when needed; throws SqlError.
    Database &open();
    void close();

private:
    QString m_folder;
    std::unique_ptr<Database> m_db;
};
