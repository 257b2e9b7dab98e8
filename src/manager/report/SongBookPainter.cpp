/*
 * Paints one page of a prepared book in three bands, header, rows and footer, each placed from the
 * template's margins and heights. Every position in the template is in millimetres, and Band turns
 * it into device units, so the same code draws the screen preview and the printer's pages. Fonts,
 * metrics and cell writers are made once per page and reused for every row. Group heading lines
 * are painted after the grid so they cover its inner lines.
 */
#include "manager/report/SongBookPainter.h"

#include "manager/report/CellTextWriter.h"
#include "manager/report/SongBook.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

namespace {

// Millimetres to device units, relative to a band's origin.
struct Band {
    double originX;
    double originY;
    double dpm;

    QRectF rect(double x, double y, double w, double h) const
    {
        // Example: origin (10, 20) and 10 dots per mm put x = 5 at 150 dots and y = 3 at 230.
        return QRectF((originX + x) * dpm, (originY + y) * dpm, w * dpm, h * dpm);
    }
    QRectF rect(const QRectF &mm) const { return rect(mm.x(), mm.y(), mm.width(), mm.height()); }
};

// A text inside its cell: vertically centred, cut short with an ellipsis when
// it does not fit. A book of 100,000 songs has 300,000 cells and shaping text
// is most of their cost, so a text is shaped once to be drawn and measured
// only when it might be too long for its cell.
void drawCellText(QPainter &painter, const QFontMetricsF &metrics, const QRectF &cell, const QString &text,
                  Qt::Alignment align, double dpm)
{
    if (text.isEmpty())
        return;
    // Text keeps 0.8 mm clear of the cell's left and right edges.
    const double pad = 0.8 * dpm;
    const QRectF inner = cell.adjusted(pad, 0, -pad, 0);
    QString shown = text;
    // The length times the widest glyph is an upper bound, so real measuring runs only when it is
    // exceeded: 10 characters at maxWidth 12 give 120, which is within an inner width of 150 and
    // skips horizontalAdvance.
    if (text.size() * metrics.maxWidth() > inner.width() && metrics.horizontalAdvance(text) > inner.width())
        shown = metrics.elidedText(text, Qt::ElideRight, inner.width());
    // Centred and right-aligned text lets Qt place it inside the padded rectangle.
    if (align & (Qt::AlignHCenter | Qt::AlignRight)) {
        painter.drawText(inner, int(align | Qt::AlignVCenter) | Qt::TextSingleLine, shown);
        return;
    }
    // Left-aligned text is drawn at a computed baseline: with top 0, height 60, ascent 14 and
    // descent 4 the baseline is 0 + (60 - 18) / 2 + 14 = 35.
    const double baseline = cell.top() + (cell.height() - metrics.ascent() - metrics.descent()) / 2 + metrics.ascent();
    painter.drawText(QPointF(inner.left(), baseline), shown);
}

void drawTextBox(QPainter &painter, const Band &band, const TextBox &box, const QString &text, const QString &fallback)
{
    const QRectF r = band.rect(box.rect);
    painter.setFont(box.font.toFont(fallback));
    painter.setPen(box.color);
    // Text wraps inside the box and sits in its vertical middle.
    painter.drawText(r, int(box.align | Qt::AlignVCenter) | Qt::TextWordWrap, text);
    if (box.frame) {
        // The brush is cleared so the frame stays an outline and does not cover the text.
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(r);
    }
}

void drawHeader(QPainter &painter, const SongBook &book, int pageIndex, const Band &band)
{
    const SongBookTemplate &t = book.layout();
    // The picture is drawn first, so text boxes and headings lie on top of it.
    if (!book.headerPicture().isNull())
        painter.drawImage(band.rect(t.picture.rect), book.headerPicture());
    for (int i = 0; i < t.headerTexts.size(); ++i)
        drawTextBox(painter, band, t.headerTexts.at(i), book.headerText(pageIndex, i), t.fallbackFamily);

    // The row of headings, once for every column of the page.
    QPen frame(t.headingColor);
    // The heading frames are 0.2 mm wide at any resolution.
    frame.setWidthF(0.2 * band.dpm);
    const QFont headingFont = t.headingFont.toFont(t.fallbackFamily);
    // Metrics come from the painter's device so that eliding matches what is drawn there.
    const QFontMetricsF headingMetrics(headingFont, painter.device());
    painter.setFont(headingFont);
    for (int c = 0; c < t.columns; ++c) {
        // Each page column starts a column width further right; within it, the cells follow one
        // another by their own widths.
        double x = c * t.columnWidth;
        for (const BookColumn &cell : t.cells) {
            const QRectF r = band.rect(x, t.headingTop, cell.width, t.headingHeight);
            painter.setPen(frame);
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(r);
            drawCellText(painter, headingMetrics, r, cell.heading, cell.headingAlign, band.dpm);
            x += cell.width;
        }
    }
}

// The ruling of a run of rows: one line per row boundary and per cell boundary.
void drawGrid(QPainter &painter, const SongBookTemplate &t, const Band &band, double x, int lines)
{
    // The ruling spans the cells' width, not the column width, so any gap between columns stays
    // blank.
    const double width = t.cellsWidth();
    const double height = lines * t.rowHeight;
    // lines + 1 horizontal rules: 5 lines give 6 rules.
    for (int line = 0; line <= lines; ++line) {
        const QRectF r = band.rect(x, line * t.rowHeight, width, 0);
        painter.drawLine(r.topLeft(), r.topRight());
    }
    double edge = x;
    // cells + 1 vertical rules: 3 cells give 4, the last at the right edge after the final width
    // is added.
    for (int k = 0; k <= t.cells.size(); ++k) {
        const QRectF r = band.rect(edge, 0, 0, height);
        painter.drawLine(r.topLeft(), r.bottomLeft());
        if (k < t.cells.size())
            edge += t.cells.at(k).width;
    }
}

// A group heading line: one framed cell across the row, the heading centred.
void drawGroupHeading(QPainter &painter, const SongBook &book, const Band &band, double left, int offset, int line)
{
    const SongBookTemplate &t = book.layout();
    const QRectF r = band.rect(left, offset * t.rowHeight, t.cellsWidth(), t.rowHeight);
    // The white fill hides the grid's inner vertical lines under the heading.
    painter.fillRect(r, Qt::white);
    QFont font = t.headingFont.toFont(t.fallbackFamily);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(t.headingColor);
    drawCellText(painter, QFontMetricsF(font, painter.device()), r, book.headingText(line), Qt::AlignHCenter, band.dpm);
}

void drawRows(QPainter &painter, const SongBook &book, const SongBookPage &page, const Band &band, int highlightRow)
{
    const SongBookTemplate &t = book.layout();
    QPen frame(t.frameColor);
    frame.setWidthF(0.15 * band.dpm);
    QList<QFont> fonts;
    QList<QFontMetricsF> metrics;
    QList<CellTextWriter> writers;
    // One font, one metrics object and one writer per cell, made once and indexed by cell number
    // below.
    for (const BookColumn &cell : t.cells) {
        fonts.append(cell.font.toFont(t.fallbackFamily));
        metrics.append(QFontMetricsF(fonts.last(), painter.device()));
        writers.append(CellTextWriter(cell.font, t.fallbackFamily, painter.device()->logicalDpiY()));
    }
    const double pad = 0.8 * band.dpm;

    for (int c = 0; c < page.columns.size(); ++c) {
        const SongBookPage::Column &column = page.columns.at(c);
        const double left = c * t.columnWidth;
        // The highlighted row is turned into a line number so it can be compared with this
        // column's range of lines.
        const int highlightLine = highlightRow >= 0 ? book.lineOfRow(highlightRow) : -1;
        if (highlightLine >= column.firstRow && highlightLine < column.firstRow + column.rowCount) {
            const double y = (highlightLine - column.firstRow) * t.rowHeight;
            // The highlight is filled before text and rules so both stay visible on it.
            painter.fillRect(band.rect(left, y, t.cellsWidth(), t.rowHeight), QColor(255, 230, 120));
        }
        painter.setPen(Qt::black);
        // Column by column, so that the font changes three times per run, not per row.
        double x = left;
        for (int k = 0; k < t.cells.size(); ++k) {
            const BookColumn &cell = t.cells.at(k);
            painter.setFont(fonts.at(k));
            for (int line = 0; line < column.rowCount; ++line) {
                const int row = book.rowOfLine(column.firstRow + line);
                // Lines with no row (negative) get no cell text.
                if (row < 0)
                    continue;
                const QRectF r = band.rect(x, line * t.rowHeight, cell.width, t.rowHeight);
                const QString text = book.cellText(row, k);
                // When the writer does not draw the text (false), the elided single-line drawing
                // is used instead.
                if (!writers.at(k).draw(painter, r, pad, text, cell.align))
                    drawCellText(painter, metrics.at(k), r, text, cell.align, band.dpm);
            }
            x += cell.width;
        }
        // Filler rows are ruled but hold no text, so the grid reaches past the last row.
        const int lines = column.rowCount + column.fillerRows;
        if (lines > 0) {
            painter.setPen(frame);
            drawGrid(painter, t, band, left, lines);
        }
        // Heading lines span the row: drawn over the ruling's inner lines.
        for (int line = 0; line < column.rowCount; ++line) {
            // Heading lines are checked after the grid; each is blanked, labelled, then framed
            // again with the grid's pen so the outer border survives.
            if (book.isHeadingLine(column.firstRow + line)) {
                drawGroupHeading(painter, book, band, left, line, column.firstRow + line);
                painter.setPen(frame);
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(band.rect(left, line * t.rowHeight, t.cellsWidth(), t.rowHeight));
            }
        }
    }
}

void drawFooter(QPainter &painter, const SongBook &book, int pageIndex, const Band &band)
{
    const SongBookTemplate &t = book.layout();
    // Each footer box gets the text the book gives for this page and box.
    for (int i = 0; i < t.footerTexts.size(); ++i)
        drawTextBox(painter, band, t.footerTexts.at(i), book.footerText(pageIndex, i), t.fallbackFamily);
}

} // namespace

void SongBookPainter::paintPage(QPainter &painter, const SongBook &book, int pageIndex, double dotsPerMm,
                                int highlightRow)
{
    const SongBookTemplate &t = book.layout();
    const double left = t.margins.left();
    const double top = t.margins.top();
    // Saving and restoring leaves the caller's painter state as it was.
    painter.save();
    // Rules are drawn without antialiasing so thin lines stay sharp; text keeps its own smoothing.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    drawHeader(painter, book, pageIndex, Band{left, top, dotsPerMm});
    // Rows start under the header: with a top margin of 10 and a header of 40, row 0 begins 50 mm
    // from the paper's top.
    drawRows(painter, book, book.page(pageIndex), Band{left, top + t.headerHeight, dotsPerMm}, highlightRow);
    // The footer band ends at the bottom of the content area: top 10, content 277 and footer 15
    // place its origin at 272 mm.
    drawFooter(painter, book, pageIndex, Band{left, top + t.contentHeight() - t.footerHeight, dotsPerMm});
    painter.restore();
}
