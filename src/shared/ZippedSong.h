#pragma once
#include "shared/VenueError.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// A zipped CD+G song: a .zip archive that holds one .cdg file and its audio
// file (the same name but for the extension, one of audioExtensions()), and
// nothing else but folder entries. It is read straight from the archive,
// never unpacked to disk. Anything else is refused with the reason:
//   - not a zip archive, or a damaged or encrypted one;
//   - a name that would leave the archive's folder (absolute, "..", a drive);
//   - any other file, several .cdg files, or none, or no matching audio;
//   - more than MaxExpandedBytes in all once unpacked (a "zip bomb").
// The archive's own word on sizes is not trusted: reading stops at the size
// it declares and refuses an entry that gives more.
// Reentrant: each call opens the archive anew.
class ZippedSong
{
public:
    // A 10-minute CD+G is 4 MB and its audio as 320 kbit/s MP3 24 MB; even
    // 20 minutes of uncompressed CD audio stay under 212 MB. The player holds
    // the unpacked song in memory, so anything larger is refused rather than
    // trusted.
    static constexpr qint64 MaxExpandedBytes = 256LL * 1024 * 1024;
    // An archive of more entries than this is no song (and listing a huge
    // central directory costs time a scan should not spend).
    static constexpr qint64 MaxEntries = 64;

    // Why the archive is no song; empty when it is one.
    QString refusal;
    // The entries inside the archive: name, position, size once unpacked.
    struct Entry {
        QString name;
        qint64 index = -1;
        qint64 size = 0;
    };
    Entry cdg;
    Entry audio;

    bool isSong() const { return refusal.isEmpty(); }

    // Lists the archive at `path` (or held in `archive`) and applies the rules.
    static ZippedSong inspect(const QString &path);
    static ZippedSong inspect(const QByteArray &archive);

    // The unpacked bytes of the .cdg and the audio file of the archive at
    // `path`; throws VenueError when the archive is no song or its entry
    // cannot be read whole (damaged, or larger than it says).
    QByteArray readCdg(const QString &path) const;
    QByteArray readAudio(const QString &path) const;

    // Extensions (lower case, no dot) of the audio a .cdg file may come with.
    static QStringList audioExtensions();
    // Whether `path` names a zip file, by its extension.
    static bool isZipName(const QString &path);
};
