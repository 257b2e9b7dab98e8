#pragma once
#include "shared/UltraStarSong.h"

#include <QImage>
#include <QRect>

// Draws an UltraStar song's screen of a moment: for each singer the line
// being sung, its notes as bars placed by time and pitch (a bar fills in the
// singer's colour as its note is sung, a golden note's in gold, a freestyle
// note stays an outline), and the line's syllables, those sung in the
// singer's colour. One singer's line has the next line below it; a duet
// shows the two singers one above the other. Safe to use from a streaming
// thread (QPainter on a QImage).
class UltraStarRenderer
{
public:
    static constexpr int Width = 640;
    static constexpr int Height = 360;
    static const QRgb SingerColours[2];
    static const QRgb Golden;
    static const QRgb UnsungBar;
    static const QRgb Unsung;

    explicit UltraStarRenderer(UltraStarSong song);

    const UltraStarSong &song() const { return m_song; }
    // The line of `singer` on screen at `ms` (index into song().lines): the
    // first one not yet over; -1 once the singer has finished.
    int lineAt(int singer, qint64 ms) const;
    // Notes of line `line` started by `ms`.
    int notesStartedAt(int line, qint64 ms) const;
    // Where the bar of note `note` of line `line` is drawn, and the area of
    // a singer's lyric line.
    QRect barRect(int line, int note) const;
    QRect lyricArea(int singer) const;

    // Equal keys draw the same picture.
    QList<qint64> keyAt(qint64 ms) const;
    // The screen at `ms`, Format_RGBA8888, Width × Height.
    QImage render(qint64 ms) const;
    // The same lines and bars over `picture` (a frame of the song's video,
    // scaled to Width × Height), darkened a little behind the text.
    QImage renderOver(const QImage &picture, qint64 ms) const;

private:
    struct Lane {
        QRect bars;
        QRect lyric;
        QRect next; // empty in a duet
    };
    Lane lane(int singer) const;
    void drawLine(QPainter &painter, int line, qint64 ms) const;
    void drawSingers(QPainter &painter, qint64 ms) const;

    UltraStarSong m_song;
    bool m_duet = false;
};
