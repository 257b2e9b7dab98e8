#pragma once
#include "shared/Database.h"
#include <QStringList>

// Creates the tables and shipped rows of a new database from the SQL files
// built into the program. Only the explicit administrator commands call it:
// the programs never create tables on their own.
namespace SchemaInstaller {

enum Kind { Library, Queue };

// The statements of one SQL file, split at semicolons that end a line.
QStringList statements(const QString &sqlText);

// The statements that create a database of `kind` for the engine of `db`.
QStringList installScript(Kind kind, DatabaseConfig::Engine engine);

// Runs the script in one transaction. Refuses (SqlError) when the database
// already holds the tables, so that an existing library is never touched.
void install(const Database &db, Kind kind);

} // namespace SchemaInstaller
