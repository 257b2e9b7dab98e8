/*
 * Works out the derived sizes of a song book layout and turns any misfit between its columns and
 * the page into plain sentences. rowsPerColumn divides the data area by the row height; cellsWidth
 * and neededWidth sum the cell widths and the song columns, and fitProblems compares them with the
 * printable width and each cell's minimum width. toFont turns a stored font style into a Qt font
 * with an optional fallback family.
 */
#include "manager/report/SongBookTemplate.h"

#include <cmath>

QFont FontStyle::toFont(const QString &fallback) const
{
    QFont font;
    // The face comes first in the family list, and an empty fallback leaves a one-entry list
    // instead of adding an empty family.
    font.setFamilies(fallback.isEmpty() ? QStringList{family} : QStringList{family, fallback});
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

QStringList SongField::all()
{
    return {Serial, SongName, SongExplain, Name, Language};
}

int SongBookTemplate::rowsPerColumn() const
{
    // A zero or negative row height gives one row instead of dividing by zero.
    if (rowHeight <= 0)
        return 1;
    // A small tolerance so that 240 mm of 6 mm rows give 40, not 39.
    return std::max(1, int(std::floor(dataAreaHeight() / rowHeight + 1e-6)));
}

double SongBookTemplate::cellsWidth() const
{
    double width = 0;
    for (const BookColumn &column : cells)
        width += column.width;
    return width;
}

double SongBookTemplate::neededWidth() const
{
    // With 2 columns of 100 mm and cells of 30 and 60 mm this gives 100 + 90 = 190 mm; a columns
    // value below 1 counts as 1.
    return std::max(0, columns - 1) * columnWidth + cellsWidth();
}

namespace {
// For example 12.345 becomes 123.45, rounds to 123 and prints as 12.3.
QString millimetres(double value)
{
    // Tenths are as fine as anyone sets a width by hand.
    return QString::number(std::round(value * 10) / 10);
}

// One em of the cell's font: nothing narrower can hold a character.
double narrowestCell(const FontStyle &font)
{
    // A point is 1/72 inch and an inch 25.4 mm, so a 9 pt cell needs 3.175 mm.
    return font.pointSize * 25.4 / 72;
}
} // namespace

QStringList SongBookTemplate::fitProblems() const
{
    // A little slack for widths typed with decimals.
    constexpr double Slack = 0.05;
    QStringList problems;
    if (neededWidth() > printableWidth() + Slack)
        problems.append(QStringLiteral("The columns need %1 mm; the page has %2 mm.")
                            .arg(millimetres(neededWidth()), millimetres(printableWidth())));
    // With a single column of songs only the page width matters, since the last column needs no
    // more than its cells.
    if (columns > 1 && cellsWidth() > columnWidth + Slack)
        problems.append(QStringLiteral("The cells of one column of songs need %1 mm, but a column of songs is "
                                       "%2 mm wide: the columns would print over each other.")
                            .arg(millimetres(cellsWidth()), millimetres(columnWidth)));
    for (const BookColumn &column : cells) {
        // The message names the column by its heading, or by its field when the heading is empty.
        if (column.width + Slack < narrowestCell(column.font))
            problems.append(QStringLiteral("The column \"%1\" is %2 mm wide: nothing can be written in it at "
                                           "%3 pt (it needs at least %4 mm).")
                                .arg(column.heading.isEmpty() ? column.field : column.heading,
                                     millimetres(column.width), QString::number(column.font.pointSize),
                                     millimetres(narrowestCell(column.font))));
    }
    return problems;
}
