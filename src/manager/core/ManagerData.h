#pragma once
#include "shared/DatabaseConfig.h"

#include <QString>

#include <memory>

class Database;
class QTemporaryDir;

// The manager's one connection to the library, on the user-interface thread,
// opened when first needed and closed when the main window closes. Its writes
// wait only a moment for another writer (LibraryLock).
//
// A program folder this account cannot write to makes the manager read-only:
// a SQLite library there cannot even be opened for reading (its journal lives
// beside it), so the lists are read from a private copy taken at the first
// opening, and nothing is written back.
class ManagerData
{
public:
    explicit ManagerData(QString programFolder);
    ~ManagerData();

    const QString &programFolder() const { return m_folder; }
    DatabaseConfig config() const;

    // True when this account cannot write to the program folder (or to the library file in it).
    bool isReadOnly() const { return m_readOnly; }

    bool isOpen() const { return m_db != nullptr; }
    // The open connection, opening it first when needed; throws SqlError.
    Database &open();
    void close();

private:
    QString m_folder;
    bool m_readOnly = false;
    std::unique_ptr<QTemporaryDir> m_copy; // the read-only copy of a SQLite library
    std::unique_ptr<Database> m_db;
};
