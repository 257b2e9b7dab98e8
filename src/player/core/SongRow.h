#pragma once
#include <QString>

// One row of the song list: the song's own columns, its artist's name
// (gxname) and its language's name (yyName). Songs without an artist have
// an empty artist name.
struct SongRow {
    int gqid = 0;
    int serial = 0;
    QString songName;
    QString filePath;
    QString py;
    int channel = 0;
    int volume = 0;
    int swanId = 0;
    int yyId = 0;
    QString artistName;   // gxname
    QString languageName; // yyName

    // The song code as guests type it: five digits with leading zeros.
    QString code() const { return QStringLiteral("%1").arg(serial, 5, 10, QLatin1Char('0')); }
};
