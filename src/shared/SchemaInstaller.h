#pragma once
#include "shared/Database.h"
#include "shared/SchemaVersion.h"

#include <QStringList>

// Creates the tables and shipped rows of a new database from the SQL files
// built into the program. Only the explicit administrator commands call it:
// the programs never create tables on their own.
namespace SchemaInstaller {

enum Kind { Library, Queue };

// The statements of one SQL file, split at semicolons that end a line.
QStringList statements(const QString &sqlText);

// The statements that make a library of the first version and then run `steps`.
QStringList libraryScript(DatabaseConfig::Engine engine, const QList<SchemaVersion::Step> &steps);

// The statements that create a database of `kind` for `engine`: for a
// library, its first tables and rows followed by every upgrade script.
QStringList installScript(Kind kind, DatabaseConfig::Engine engine);

// Runs the script in one transaction. Refuses (SqlError) when the database
// already holds the tables, so that an existing library is never touched.
void install(const Database &db, Kind kind);

} // namespace SchemaInstaller
