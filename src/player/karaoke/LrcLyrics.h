#pragma once
#include "player/karaoke/Lyrics.h"

#include <QByteArray>

// Reads LRC lyrics: lines "[mm:ss.xx]text" (several stamps may lead one line,
// which is then sung at each), the tags [ti:], [ar:] and [offset:±ms] (a
// positive offset shows the lyrics earlier), and the per-word form
// "[mm:ss.xx]<mm:ss.xx>word <mm:ss.xx>word". Lines without a valid stamp are
// skipped; anything else never fails, so a damaged file shows what it can.
class LrcLyrics
{
public:
    // The text's character set is found as LyricsEncoding says; `languageId`
    // names the code page of files too short to tell.
    static Lyrics parse(const QByteArray &data, quint16 languageId);
    // Reads the file; throws SongFileError when it cannot be read.
    static Lyrics read(const QString &path, quint16 languageId);
};
