#pragma once
#include <QList>
#include <QMetaType>
#include <QString>

// The score of one song as sung: 0..100 for the song and for each line,
// and the singer's delay behind the reference that the score allowed for.
struct SongScore {
    QString file; // the song's file, to join the score with its play record
    int total = 0;
    QList<int> lines;
    int lagMs = 0;
    // Share of the reference's sung time the singer was on the note (0..1)
    // and sang at all (0..1), the two parts of the score.
    double onPitch = 0;
    double onTime = 0;
};
Q_DECLARE_METATYPE(SongScore)
