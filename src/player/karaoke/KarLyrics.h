#pragma once
#include "player/karaoke/Lyrics.h"

#include <QByteArray>

// Reads the lyrics of a karaoke MIDI file (.kar, .mid): the text events of
// the words track ("/" starts a line, "\" a new verse, "@" lines are header
// tags such as "@T" title), else the lyric events with line breaks at CR/LF.
// Times follow the file's tempo changes. A damaged file gives the lyrics read
// up to the damage; parsing never fails and never reads outside the data.
class KarLyrics
{
public:
    // The character set is found once for all the text events together (one
    // syllable is too little to tell), as LyricsEncoding says.
    static Lyrics parse(const QByteArray &data, quint16 languageId);
    // Throws SongFileError when the file cannot be read.
    static Lyrics read(const QString &path, quint16 languageId);
};
