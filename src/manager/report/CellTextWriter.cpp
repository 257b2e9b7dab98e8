/*
 * Draws a cell's text straight as glyphs from a main raw font, falling back to a second raw font
 * per character, and skips the text layout engine. needsNoShaping lets through only scripts drawn
 * one glyph per character. draw() maps each character to one glyph, groups neighbouring characters
 * of the same face into runs, and cuts the end off with an ellipsis when the text is too wide. It
 * then paints each run at a common origin. When it returns false nothing has been painted, and the
 * caller lays the text out itself.
 */
#include "manager/report/CellTextWriter.h"

#include "manager/report/SongBookTemplate.h"

#include <QGlyphRun>
#include <QPainter>
#include <QVarLengthArray>

namespace {
// Pixel size is points × dpi / 72: 10 pt at 300 dpi gives about 41.7 px. The writing system
// chooses which of the family's faces the raw font comes from.
QRawFont rawFont(const QString &family, const FontStyle &style, double dotsPerInch,
                 QFontDatabase::WritingSystem system = QFontDatabase::Any)
{
    QFont font(family);
    font.setBold(style.bold);
    font.setItalic(style.italic);
    QRawFont raw = QRawFont::fromFont(font, system);
    raw.setPixelSize(style.pointSize * dotsPerInch / 72.0);
    return raw;
}

// One stretch of text drawn from one face.
struct Run {
    // Points at one of the writer's own faces; runs live only while draw() runs.
    const QRawFont *font;
    QList<quint32> glyphs;
    QList<QPointF> positions;
};
} // namespace

CellTextWriter::CellTextWriter(const FontStyle &style, const QString &fallbackFamily, double dotsPerInch)
    : m_face(rawFont(style.family, style, dotsPerInch))
{
    // With no fallback family, m_fallback stays invalid and every character comes from the main
    // face.
    if (!fallbackFamily.isEmpty())
        m_fallback = rawFont(fallbackFamily, style, dotsPerInch, QFontDatabase::SimplifiedChinese);
}

bool CellTextWriter::needsNoShaping(const QString &text)
{
    // Checks UTF-16 units, so a surrogate half (characters beyond the BMP) fails every range.
    // Hebrew and Arabic, which start at 0x0590, go back to the caller.
    for (const QChar ch : text) {
        const ushort u = ch.unicode();
        const bool simple = u < 0x0590                      // Latin, Greek, Cyrillic
                            || (u >= 0x1E00 && u < 0x2070)  // Latin extended, punctuation
                            || (u >= 0x2E80 && u < 0xA000)  // CJK, kana, bopomofo
                            || (u >= 0xAC00 && u < 0xD7B0)  // Hangul syllables
                            || (u >= 0xF900 && u < 0xFB00)  // CJK compatibility
                            || (u >= 0xFF00 && u < 0xFFF0); // full and half width forms
        if (!simple)
            return false;
    }
    return true;
}

bool CellTextWriter::draw(QPainter &painter, const QRectF &cell, double pad, const QString &text,
                          Qt::Alignment align) const
{
    if (text.isEmpty())
        return true;
    if (!m_face.isValid() || !needsNoShaping(text))
        return false;

    // Each character from the face when it has it, else from the fallback face.
    QList<Run> runs;
    double width = 0;
    const double room = cell.width() - 2 * pad;
    QVarLengthArray<quint32, 64> glyphs(text.size());
    QVarLengthArray<QPointF, 64> advances(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        const QRawFont *font = &m_face;
        // The main face wins whenever it has the character; the fallback is used only if it has a
        // character the main face lacks.
        if (!m_face.supportsCharacter(ch) && m_fallback.isValid() && m_fallback.supportsCharacter(ch))
            font = &m_fallback;
        int one = 1;
        // A character that does not map to exactly one glyph gives up before anything is painted.
        if (!font->glyphIndexesForChars(&ch, 1, glyphs.data(), &one) || one != 1)
            return false;
        font->advancesForGlyphIndexes(glyphs.data(), advances.data(), 1);
        // Positions are the running sum of advances, measured from the text's start, with no
        // kerning between characters.
        if (runs.isEmpty() || runs.last().font != font)
            runs.append(Run{font, {}, {}});
        runs.last().glyphs.append(glyphs[0]);
        runs.last().positions.append(QPointF(width, 0));
        width += advances[0].x();
    }

    // For example, with room 50, seven characters 10 wide (width 70) and an ellipsis 8 wide: end
    // goes 70→60→50→40, and 40 + 8 ≤ 50 stops it, keeping four characters; width becomes 48.
    if (width > room) {
        // Characters go from the end until the ellipsis fits after the rest.
        const QChar ellipsis(0x2026);
        quint32 dots = 0;
        int one = 1;
        QPointF dotsAdvance;
        m_face.glyphIndexesForChars(&ellipsis, 1, &dots, &one);
        m_face.advancesForGlyphIndexes(&dots, &dotsAdvance, 1);
        double end = width;
        while (!runs.isEmpty() && end + dotsAdvance.x() > room) {
            Run &last = runs.last();
            end = last.positions.takeLast().x(); // the kept text now ends where this character began
            last.glyphs.removeLast();
            if (last.glyphs.isEmpty())
                runs.removeLast();
        }
        // With every character removed, the ellipsis alone starts at the left edge.
        if (runs.isEmpty())
            end = 0;
        runs.append(Run{&m_face, {dots}, {QPointF(end, 0)}});
        width = end + dotsAdvance.x();
    }

    double x = cell.left() + pad;
    // Centring uses the whole cell width and ignores pad; right alignment keeps pad.
    if (align & Qt::AlignHCenter)
        x = cell.left() + (cell.width() - width) / 2;
    else if (align & Qt::AlignRight)
        x = cell.right() - pad - width;
    // Centres the ascent-plus-descent box vertically: top 0, height 20, ascent 12, descent 4 gives
    // a baseline of 0 + (20 − 16)/2 + 12 = 14.
    const double baseline = cell.top() + (cell.height() - m_face.ascent() - m_face.descent()) / 2 + m_face.ascent();
    for (const Run &run : std::as_const(runs)) {
        QGlyphRun glyphRun;
        glyphRun.setRawFont(*run.font);
        glyphRun.setGlyphIndexes(run.glyphs);
        glyphRun.setPositions(run.positions);
        // Every run is drawn from the same origin; its own positions carry its horizontal offset.
        painter.drawGlyphRun(QPointF(x, baseline), glyphRun);
    }
    return true;
}
