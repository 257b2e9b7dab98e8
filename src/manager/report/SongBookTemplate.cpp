#include "manager/report/SongBookTemplate.h"

#include <cmath>

QFont FontStyle::toFont(const QString &fallback) const
{
    QFont font;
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
