#pragma once
#include <QRawFont>
#include <QRectF>
#include <QString>

class QPainter;
struct FontStyle;

// Draws the short texts of data cells straight as glyphs. A book of 100,000
// songs has 300,000 cells, and laying each out through the full text engine
// is most of the time a PDF takes; Latin and Chinese names need no shaping,
// only a glyph per character from the face or from the fallback face.
// Texts in scripts that need shaping are left to the caller (draw() says so).
class CellTextWriter
{
public:
    CellTextWriter(const FontStyle &style, const QString &fallbackFamily, double dotsPerInch);

    // Draws `text` vertically centred in `cell` (inset by `pad` left and
    // right), cut short with an ellipsis when too wide. False, and nothing
    // drawn, when the text needs shaping.
    bool draw(QPainter &painter, const QRectF &cell, double pad, const QString &text, Qt::Alignment align) const;

    static bool needsNoShaping(const QString &text);

private:
    QRawFont m_face;
    QRawFont m_fallback;
};
