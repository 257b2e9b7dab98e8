#pragma once
#include "player/karaoke/Lyrics.h"

#include <QFont>
#include <QImage>

class QPainter;

// Draws the lyric screen of a moment: the line being sung in large type, the
// words already sung in the highlight colour, and the next line below it,
// over a dark background. Fonts with Chinese glyphs come first. Safe to use
// from a streaming thread (QPainter on a QImage).
class LyricsRenderer
{
public:
    static constexpr int Width = 640;
    static constexpr int Height = 360;
    static const QRgb Sung;
    static const QRgb Unsung;
    static const QRgb Next;

    explicit LyricsRenderer(Lyrics lyrics);

    const Lyrics &lyrics() const { return m_lyrics; }
    // What the screen shows at `ms`: (line, words sung) — equal keys draw the
    // same picture.
    QPair<int, int> keyAt(qint64 ms) const;
    // The screen at `ms`, Format_RGBA8888, Width × Height.
    QImage render(qint64 ms) const;

    // The lyric screens' own look, shared by the other karaoke screens: the
    // background, and a bold face with Chinese glyphs at the largest size up
    // to `largest` pixels at which `text` fits `width`.
    static void paintBackground(QPainter &painter, const QRect &area);
    static QFont fittingFont(const QString &text, int largest, int width);

private:
    Lyrics m_lyrics;
};
