/*
 * Draws UltraStar-style screens for one or two singers. Each singer's lane has a bar area, where
 * notes are placed by time across the line and by pitch up and down, and a lyric row, where
 * syllables light up as their notes start. Solo songs also get a row previewing the next line.
 * drawSingers picks each singer's current line and hands it to drawLine, which takes note geometry
 * from barRect. render paints on the shared dark background, renderOver on a given picture, and
 * keyAt yields a key with which equal keys draw alike.
 */
#include "player/karaoke/UltraStarRenderer.h"

#include "player/karaoke/LyricsRenderer.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

const QRgb UltraStarRenderer::SingerColours[2] = {qRgb(0x30, 0xC8, 0xFF), qRgb(0xFF, 0x50, 0xA0)};
const QRgb UltraStarRenderer::Golden = qRgb(0xFF, 0xD0, 0x20);
const QRgb UltraStarRenderer::UnsungBar = qRgb(0x58, 0x60, 0x78);
const QRgb UltraStarRenderer::Unsung = qRgb(0xFF, 0xFF, 0xFF);

namespace {
constexpr int Margin = 24;
constexpr int BarHeight = 10;
constexpr int MaxStep = 9; // pixels between neighbouring semitones
} // namespace

UltraStarRenderer::UltraStarRenderer(UltraStarSong song)
    : m_song(std::move(song))
    , m_duet(m_song.singerCount() > 1)
{}

UltraStarRenderer::Lane UltraStarRenderer::lane(int singer) const
{
    // A solo song stacks bars, lyric and next-line rows down the screen. A duet gives singer 0 the
    // top and singer 1 the bottom, each without a next-line row, whose empty rectangle drawSingers
    // and renderOver test.
    if (!m_duet)
        return {QRect(Margin, 24, Width - 2 * Margin, 150), QRect(Margin, 196, Width - 2 * Margin, 64),
                QRect(Margin, 270, Width - 2 * Margin, 56)};
    const int top = singer == 0 ? 6 : 186;
    return {QRect(Margin, top, Width - 2 * Margin, 108), QRect(Margin, top + 112, Width - 2 * Margin, 56), QRect()};
}

int UltraStarRenderer::lineAt(int singer, qint64 ms) const
{
    for (int i = 0; i < m_song.lines.size(); ++i) {
        const UltraStarLine &line = m_song.lines.at(i);
        // The current line is the singer's first one not yet ended, so between lines the coming
        // line is already shown, and -1 follows the singer's last line.
        if (line.singer == singer && line.endMs() > ms)
            return i;
    }
    return -1;
}

int UltraStarRenderer::notesStartedAt(int line, qint64 ms) const
{
    if (line < 0 || line >= m_song.lines.size())
        return 0;
    int started = 0;
    for (const UltraStarNote &note : m_song.lines.at(line).notes)
        started += note.startMs <= ms;
    return started;
}

QRect UltraStarRenderer::barRect(int line, int note) const
{
    if (line < 0 || line >= m_song.lines.size())
        return {};
    const UltraStarLine &l = m_song.lines.at(line);
    if (note < 0 || note >= l.notes.size())
        return {};
    const QRect area = lane(l.singer).bars;
    int low = l.notes.first().pitch, high = low;
    for (const UltraStarNote &n : l.notes) {
        low = std::min(low, n.pitch);
        high = std::max(high, n.pitch);
    }
    // Pitches are spaced at most MaxStep pixels a semitone and centred vertically, and a
    // single-pitch line counts as a range of 1. A 150-pixel area at top 24 with pitches 2 to 12
    // gets step min(9, 140 / 10) = 9, pitches height 90 and bottom 24 + (150 + 90) / 2 − 5 = 139,
    // so pitch 12 sits at y 49.
    const qint64 span = std::max<qint64>(1, l.endMs() - l.startMs());
    const int step =
        int(std::min<qint64>(MaxStep, (area.height() - BarHeight) / std::max<qint64>(1, qint64(high) - low)));
    const int pitchesHeight = int(std::min<qint64>(area.height() - BarHeight, (qint64(high) - low) * step));
    const int bottom = area.top() + (area.height() + pitchesHeight) / 2 - BarHeight / 2;
    const UltraStarNote &n = l.notes.at(note);
    const auto xAt = [&](qint64 ms) { return area.left() + int((ms - l.startMs()) * area.width() / span); };
    const int x = xAt(n.startMs);
    const int y = bottom - int(std::min<qint64>(pitchesHeight, (qint64(n.pitch) - low) * step));
    const int height =
        (n.kind == UltraStarNote::Kind::Rap || n.kind == UltraStarNote::Kind::GoldenRap) ? BarHeight / 2 : BarHeight;
    // Bars end two pixels short, leaving a gap before the next note, and stay at least 2 pixels
    // wide.
    return QRect(x, y, std::max(2, xAt(n.endMs()) - x - 2), height);
}

QRect UltraStarRenderer::lyricArea(int singer) const
{
    return lane(singer).lyric;
}

QList<qint64> UltraStarRenderer::keyAt(qint64 ms) const
{
    QList<qint64> key;
    bool filling = false;
    for (int singer = 0; singer < (m_duet ? 2 : 1); ++singer) {
        const int line = lineAt(singer, ms);
        key << line << notesStartedAt(line, ms);
        if (line >= 0)
            for (const UltraStarNote &n : m_song.lines.at(line).notes)
                filling = filling || (n.startMs <= ms && ms < n.endMs() && n.kind != UltraStarNote::Kind::Freestyle);
    }
    if (filling) // a bar filling up changes with every frame
        key << ms;
    return key;
}

void UltraStarRenderer::drawLine(QPainter &painter, int line, qint64 ms) const
{
    const UltraStarLine &l = m_song.lines.at(line);
    const QRgb colour = SingerColours[l.singer & 1];
    for (int i = 0; i < l.notes.size(); ++i) {
        const UltraStarNote &n = l.notes.at(i);
        const QRect bar = barRect(line, i);
        const QRgb fill = n.isGolden() ? Golden : colour;
        if (n.kind == UltraStarNote::Kind::Freestyle) {
            // Sung freely, not to a pitch: the outline only.
            painter.setPen(QPen(QColor(ms >= n.startMs ? fill : UnsungBar), 2, Qt::DashLine));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(bar.adjusted(1, 1, -1, -1));
            continue;
        }
        painter.setPen(Qt::NoPen);
        // The bar is painted dim first, then filled by the share of the note already sung: 100 ms
        // into a 400 ms note fills 25 of 100 pixels. A zero-length note fills at once, and a
        // started note shows at least one pixel.
        painter.setBrush(QColor(n.isGolden() ? qRgb(0x80, 0x68, 0x10) : UnsungBar));
        painter.drawRect(bar);
        if (ms >= n.startMs) {
            const qint64 done = std::min(ms, n.endMs()) - n.startMs;
            const int width = n.durationMs > 0 ? int(done * bar.width() / n.durationMs) : bar.width();
            painter.setBrush(QColor(fill));
            painter.drawRect(QRect(bar.left(), bar.top(), std::max(1, width), bar.height()));
        }
    }

    const Lane area = lane(l.singer);
    const QString text = l.text();
    const QFont font = LyricsRenderer::fittingFont(text, m_duet ? 36 : 44, area.lyric.width());
    const QFontMetrics metrics(font);
    painter.setFont(font);
    int x = area.lyric.left() + (area.lyric.width() - metrics.horizontalAdvance(text)) / 2;
    // The baseline centres ascent over descent in the lyric row. Syllables are drawn one after
    // another from the centred start, each in its own colour.
    const int baseline = area.lyric.top() + (area.lyric.height() + metrics.ascent() - metrics.descent()) / 2;
    for (const UltraStarNote &n : l.notes) {
        painter.setPen(QColor(n.startMs <= ms ? (n.isGolden() ? Golden : colour) : Unsung));
        painter.drawText(x, baseline, n.syllable);
        x += metrics.horizontalAdvance(n.syllable);
    }
}

QImage UltraStarRenderer::render(qint64 ms) const
{
    QImage image(Width, Height, QImage::Format_RGBA8888);
    QPainter painter(&image);
    LyricsRenderer::paintBackground(painter, image.rect());
    drawSingers(painter, ms);
    return image;
}

QImage UltraStarRenderer::renderOver(const QImage &picture, qint64 ms) const
{
    QImage image = picture.convertToFormat(QImage::Format_RGBA8888);
    // A picture of another size is stretched to Width × Height, ignoring its aspect ratio.
    if (image.size() != QSize(Width, Height))
        image = image.scaled(Width, Height);
    QPainter painter(&image);
    // A bright picture would swallow white syllables: behind each singer's
    // text the picture is darkened a little, still showing through.
    for (int singer = 0; singer < (m_duet ? 2 : 1); ++singer) {
        const Lane area = lane(singer);
        const QRect text = area.next.isEmpty() ? area.lyric : area.lyric.united(area.next);
        // Each strip extends 12 pixels past the text rows at the sides and 4 above and below, in
        // black at alpha 110 of 255.
        painter.fillRect(text.adjusted(-Margin / 2, -4, Margin / 2, 4), QColor(0, 0, 0, 110));
    }
    drawSingers(painter, ms);
    return image;
}

void UltraStarRenderer::drawSingers(QPainter &painter, qint64 ms) const
{
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (int singer = 0; singer < (m_duet ? 2 : 1); ++singer) {
        const int line = lineAt(singer, ms);
        if (line < 0)
            continue;
        drawLine(painter, line, ms);
        const QRect next = lane(singer).next;
        if (next.isEmpty())
            continue;
        // The preview is the singer's next line after the current one, skipping the other singer's
        // lines.
        for (int i = line + 1; i < m_song.lines.size(); ++i) {
            if (m_song.lines.at(i).singer != singer)
                continue;
            const QString text = m_song.lines.at(i).text();
            painter.setFont(LyricsRenderer::fittingFont(text, 30, next.width()));
            painter.setPen(QColor(LyricsRenderer::Next));
            painter.drawText(next, Qt::AlignCenter, text);
            break;
        }
    }
}
