#pragma once
#include "shared/DatabaseConfig.h"

#include <QString>

// What lies at the path of a SQLite database, told without opening it: an
// open would turn an empty file into a database. And the words for a library
// or a queue file that is not what it should be, naming the file and saying
// what to do.
namespace DatabaseFile {

enum State { Missing, Folder, Empty, Present };

// Asks the file system only: the file is never opened.
State inspect(const QString &path);

// Why the file cannot be used as `role`'s database (empty when `state` is
// Present or Missing). The file is never changed by us: the text says so.
QString problem(DatabaseConfig::Role role, const QString &path, State state);

// A SQLite file that opened but that the engine calls damaged, or that lacks
// the tables of its role: `reason` is the engine's words or ours.
QString damaged(DatabaseConfig::Role role, const QString &path, const QString &reason);

// Why a SQLite file that exists cannot be opened for writing by this
// account: its folder or the file itself is closed to it. Empty when both
// may be written.
QString unwritable(DatabaseConfig::Role role, const QString &path);

// A library on a server without its tables.
QString emptyServerLibrary(const QString &described);

// Moves a damaged file aside, never deleting anything: `path` becomes
// "<path>.damaged-<date>-<time>" (with "-2", "-3"... when that is taken), and
// its write-ahead log and shared-memory files go with it, so that a new
// database in its place does not read them. Returns the new path; throws
// VenueError naming the file and its folder when it cannot be moved.
QString setAside(const QString &path);

} // namespace DatabaseFile
