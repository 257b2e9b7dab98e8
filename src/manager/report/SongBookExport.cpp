/*
 * Lists the export formats with their menu labels and file suffixes, finds a format from a file
 * name, and passes a prepared book to the writer for that format. The preview builds its Export
 * menu from this list and calls write with the format chosen there.
 */
#include "manager/report/SongBookExport.h"

#include <QFileInfo>

const QList<SongBookExport::FormatInfo> &SongBookExport::formats()
{
    // Built once on first use; its order is the order of the Export menu.
    static const QList<FormatInfo> list{
        {Format::Pdf, QStringLiteral("PDF file"), QStringLiteral("pdf")},
        {Format::Xlsx, QStringLiteral("Excel workbook"), QStringLiteral("xlsx")},
        {Format::Rtf, QStringLiteral("Rich text (RTF)"), QStringLiteral("rtf")},
        {Format::Jpeg, QStringLiteral("JPEG pictures"), QStringLiteral("jpg")},
        {Format::Text, QStringLiteral("Plain text"), QStringLiteral("txt")},
        {Format::Csv, QStringLiteral("CSV (separated by ;)"), QStringLiteral("csv")},
        {Format::Html, QStringLiteral("HTML page"), QStringLiteral("html")},
    };
    return list;
}

bool SongBookExport::formatForFile(const QString &path, Format *format)
{
    QString suffix = QFileInfo(path).suffix().toLower();
    // Both spellings are accepted: "Book.JPEG" becomes "jpg" and "page.HTM" becomes "html".
    if (suffix == QLatin1String("jpeg"))
        suffix = QStringLiteral("jpg");
    else if (suffix == QLatin1String("htm"))
        suffix = QStringLiteral("html");
    for (const FormatInfo &info : formats()) {
        if (info.suffix == suffix) {
            *format = info.format;
            return true;
        }
    }
    // `*format` is left as it was when no suffix matches.
    return false;
}

void SongBookExport::write(const SongBook &book, Format format, const QString &path)
{
    switch (format) {
    case Format::Pdf:
        return writePdf(book, path);
    case Format::Xlsx:
        return writeXlsx(book, path);
    case Format::Rtf:
        return writeRtf(book, path);
    case Format::Jpeg:
        // The list of picture files written is not passed on here.
        writeJpeg(book, path);
        return;
    case Format::Text:
        return writeText(book, path);
    case Format::Csv:
        return writeCsv(book, path);
    case Format::Html:
        return writeHtml(book, path);
    }
}
