#pragma once
#include "shared/VenueError.h"

#include <QByteArray>
#include <QString>

// A karaoke file (CD+G, LRC, KAR) or its companion audio that cannot be read.
class SongFileError : public VenueError
{
public:
    using VenueError::VenueError;
};

// The whole file, at most `limit` bytes; throws SongFileError when it cannot
// be opened or is larger (karaoke files are small: a 10-minute CD+G is 4 MB).
QByteArray readSongFile(const QString &path, qint64 limit = 64 * 1024 * 1024);
