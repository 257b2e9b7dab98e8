#pragma once
#include <QList>
#include <QString>

class SongBook;

// Writing a prepared book to files. Every writer throws SongBookError with a
// message for the user when the file cannot be written.
namespace SongBookExport {

enum class Format { Pdf, Xlsx, Rtf, Jpeg, Text, Csv, Html };

struct FormatInfo {
    Format format;
    QString label;  // for menus: "PDF file"
    QString suffix; // without the dot
};
const QList<FormatInfo> &formats();

// The format a file name asks for by its suffix (any case); false when none does.
bool formatForFile(const QString &path, Format *format);

void write(const SongBook &book, Format format, const QString &path);

// The pages as they print.
void writePdf(const SongBook &book, const QString &path);
// One JPEG picture per page: the name given for a single page, else "name_1.jpg", "name_2.jpg" ...
QStringList writeJpeg(const SongBook &book, const QString &path, int dotsPerInch = 150);

// The rows as a table, under the book's title and the columns' headings.
void writeXlsx(const SongBook &book, const QString &path);
void writeCsv(const SongBook &book, const QString &path); // ";" between fields, UTF-8
void writeHtml(const SongBook &book, const QString &path);
void writeRtf(const SongBook &book, const QString &path);
void writeText(const SongBook &book, const QString &path);

} // namespace SongBookExport
