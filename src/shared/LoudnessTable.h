#pragma once
#include <QString>
#include <QStringList>

#include <optional>

class Database;

// The measured loudness of song files, in table `loudness` of the library,
// kept by file path together with the size and modification time the file
// had when it was measured: a rebuild of the library (which numbers the songs
// anew) leaves it alone, and a measurement counts only while the file is
// unchanged.
namespace LoudnessTable {

// What identifies one state of a file on disk.
struct FileStamp {
    qint64 size = -1;
    qint64 modifiedMs = 0; // milliseconds since 1970, UTC
    bool exists() const { return size >= 0; }
    bool operator==(const FileStamp &) const = default;
    static FileStamp of(const QString &path);
};

struct Row {
    QString filePath;
    FileStamp stamp;
    std::optional<double> integratedLufs; // none: no sound to measure
    std::optional<double> peakDbfs;
};

// The measurement of `path` if there is one and the file is still as it was
// measured. Throws SqlError.
std::optional<Row> find(const Database &db, const QString &path);

// Stores one measurement (replacing an earlier one of the same path) at
// once, in a transaction of its own. Throws SqlError.
void store(const Database &db, const Row &row);

// Drops the measurements of files that changed since (size or modification
// time); files that are gone keep theirs (a disk not mounted just now).
// Returns how many were dropped. Throws SqlError.
int dropChanged(const Database &db);

// Whether the player plays `path` through the ordinary decoders, so that its
// loudness can be measured (not DVDs, nor the karaoke formats the player
// renders itself).
bool isMeasurable(const QString &path);

// The library's song files that are measurable and have no measurement, in
// song order, each once. Throws SqlError.
QStringList unmeasured(const Database &db);

} // namespace LoudnessTable
