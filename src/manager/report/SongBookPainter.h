#pragma once
class QPainter;
class SongBook;

// Draws one page of a book. The painter's origin is the paper's top left
// corner; `dotsPerMm` is the device's resolution, and fonts take their size
// from the device's logical resolution, which must match it.
namespace SongBookPainter {

void paintPage(QPainter &painter, const SongBook &book, int pageIndex, double dotsPerMm, int highlightRow = -1);

} // namespace SongBookPainter
