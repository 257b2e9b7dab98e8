#pragma once
#include "LoadReport.h"
#include "shared/DatabaseConfig.h"

#include <QString>

class Database;

// The library of a load run: songs and artists written straight into the
// song and artist tables of a new library (many rows a statement, bound
// values, one transaction), Chinese and English titles with their initials
// keys, and the media tree a rebuild reads.
namespace LoadLibrary {

// Fills an empty library (its tables installed) with `songs` songs by
// `artists` artists. `progress` is called now and then with the songs written.
void fill(const Database &db, int songs, int artists, const std::function<void(int)> &progress = {});

// Songs and artists picked at random from the library, for the rooms to look for.
LibrarySample sample(const Database &db, int songs, int artists, quint32 seed);

// A venue's media folder of `songs` empty song files in artist folders under
// `root`/Main, made once: a tree that is complete already is left as it is.
// Returns the main folder.
QString makeMediaTree(const QString &root, int songs);

} // namespace LoadLibrary
