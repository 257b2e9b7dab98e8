/*
 * Draws one frame of the LRC lyric screen on a fresh image. It paints the dark gradient, then the
 * title while no line has started, then the current line word by word with the sung words
 * highlighted, then the next line in a smaller dim face below the centre. keyAt reduces a moment
 * to the line and the count of sung words, which together decide the picture, so a caller can
 * reuse a frame while the key holds.
 */
#include "player/karaoke/LyricsRenderer.h"

#include <QFont>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>

using namespace Qt::StringLiterals;

const QRgb LyricsRenderer::Sung = qRgb(0xFF, 0x40, 0x90);
const QRgb LyricsRenderer::Unsung = qRgb(0xFF, 0xFF, 0xFF);
const QRgb LyricsRenderer::Next = qRgb(0x90, 0xA0, 0xC0);

namespace {

QFont lyricFont(int pixelSize)
{
    QFont font;
    font.setFamilies({u"Noto Sans CJK SC"_s, u"Noto Serif CJK SC"_s, u"Droid Sans Fallback"_s, u"DejaVu Sans"_s});
    font.setPixelSize(pixelSize);
    font.setBold(true);
    return font;
}

} // namespace

// Shrinks by two pixels from `largest` until `text` fits and never tries 12 or below. With largest
// 44 the sizes 44, 42 … 14 are tried, and a text too wide even at 14 keeps that size.
QFont LyricsRenderer::fittingFont(const QString &text, int largest, int width)
{
    QFont font = lyricFont(largest);
    for (int size = largest; size > 12; size -= 2) {
        font.setPixelSize(size);
        if (QFontMetrics(font).horizontalAdvance(text) <= width)
            break;
    }
    return font;
}

void LyricsRenderer::paintBackground(QPainter &painter, const QRect &area)
{
    QLinearGradient background(0, area.top(), 0, area.bottom() + 1);
    background.setColorAt(0, QColor(0x10, 0x18, 0x40));
    background.setColorAt(1, QColor(0x04, 0x04, 0x10));
    painter.fillRect(area, background);
}

LyricsRenderer::LyricsRenderer(Lyrics lyrics)
    : m_lyrics(std::move(lyrics))
{}

QPair<int, int> LyricsRenderer::keyAt(qint64 ms) const
{
    const int line = m_lyrics.lineAt(ms);
    return {line, m_lyrics.wordsSungAt(line, ms)};
}

QImage LyricsRenderer::render(qint64 ms) const
{
    QImage image(Width, Height, QImage::Format_RGBA8888);
    QPainter painter(&image);
    paintBackground(painter, image.rect());
    painter.setRenderHint(QPainter::TextAntialiasing);

    const int margin = 24;
    const int textWidth = Width - 2 * margin;
    const auto [current, sung] = keyAt(ms);
    // Before the first line, current is -1 and nextIndex is 0, so the first line is previewed
    // under the title.
    const int nextIndex = current + 1;

    if (current < 0 && !m_lyrics.title.isEmpty()) {
        painter.setFont(fittingFont(m_lyrics.title, 36, textWidth));
        painter.setPen(QColor(Unsung));
        painter.drawText(QRect(margin, 40, textWidth, 80), Qt::AlignCenter, m_lyrics.title);
    }

    if (current >= 0) {
        const LyricLine &line = m_lyrics.lines.at(current);
        const QString text = line.text();
        const QFont font = fittingFont(text, 44, textWidth);
        const QFontMetrics metrics(font);
        painter.setFont(font);
        // The whole line is centred by its full width, then each word is drawn at the running x,
        // so sung and unsung words sit where the joined text would.
        int x = margin + (textWidth - metrics.horizontalAdvance(text)) / 2;
        const int baseline = Height / 2;
        for (int i = 0; i < line.words.size(); ++i) {
            const QString &word = line.words.at(i).text;
            painter.setPen(QColor(i < sung ? Sung : Unsung));
            painter.drawText(x, baseline, word);
            x += metrics.horizontalAdvance(word);
        }
    }
    if (nextIndex < m_lyrics.lines.size()) {
        const QString text = m_lyrics.lines.at(nextIndex).text();
        painter.setFont(fittingFont(text, 32, textWidth));
        painter.setPen(QColor(Next));
        painter.drawText(QRect(margin, Height / 2 + 30, textWidth, 70), Qt::AlignCenter, text);
    }
    return image;
}
