#pragma once
#include "shared/DatabaseConfig.h"

#include <QList>
#include <QStringList>

class Database;

// The version of a song library's tables, kept in `schemainfo`. A library
// written by an older program is brought up to date when it is opened, by the
// numbered scripts built into the program (data/sql/<engine>/upgrade/<N>.sql
// takes version N-1 to N), all in one transaction; a SQLite file is copied
// beside itself first. A library of a newer version is refused untouched.
namespace SchemaVersion {

// The version every library has before any upgrade script.
constexpr int BaseVersion = 1;

// One upgrade: the statements that take a library to `version`.
struct Step {
    int version = 0;
    QStringList statements;
};

// The upgrade scripts built into the program for `engine`, in order.
QList<Step> shippedSteps(DatabaseConfig::Engine engine);

// The version this program writes: the last step's, or BaseVersion.
int latest(const QList<Step> &steps);
int latest(DatabaseConfig::Engine engine);

// The version stored in the library; -1 when it has no `schemainfo` table.
int stored(const Database &db);

// Brings the library of `db` to the last version of `steps`. Throws
// VenueError for a library of a newer version (nothing is changed) and
// SqlError when an upgrade fails (the transaction is rolled back, so the
// library stays at its old version). Returns the version it was at; a
// database without `schemainfo` (not a library) is left alone.
int ensureCurrent(const Database &db, const QList<Step> &steps);

// Where the copy of a SQLite library is kept before it is upgraded from `version`:
// "<file>.version<N>.bak" beside it (with "-2", "-3"... when that name is taken).
QString backupPath(const QString &sqliteFile, int version);

} // namespace SchemaVersion
