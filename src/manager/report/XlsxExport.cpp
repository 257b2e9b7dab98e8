// The spreadsheet export: the rows on one sheet, codes as numbers shown with
// their leading zeros, written through libxlsxwriter.
#include "manager/report/SongBook.h"
#include "manager/report/SongBookError.h"
#include "manager/report/SongBookExport.h"
#include "manager/report/SongBookLog.h"

#include <QFile>

#include <xlsxwriter.h>

namespace {
QByteArray utf8(const QString &text)
{
    return text.toUtf8();
}

QString sheetError(const QString &path, lxw_error error)
{
    // Joins the path with libxlsxwriter's text for the error code.
    return QStringLiteral("Cannot write the file '%1': %2").arg(path, QString::fromUtf8(lxw_strerror(error)));
}

// Excel's number format for a column format of ours: "00000" stays as it is.
QByteArray numberFormat(const QString &format)
{
    // An empty format gives "0", a plain integer. Any other format is passed on as it stands, so
    // with "00000" the number 42 shows as 00042.
    return format.isEmpty() ? QByteArray("0") : format.toUtf8();
}
} // namespace

// workbook_close writes the file, so write errors show up only at the end, as a SongBookError. In
// constant-memory mode, rows must be written in rising order: the title in row 0, the headings in
// row 2, the book's lines from row 3.
void SongBookExport::writeXlsx(const SongBook &book, const QString &path)
{
    // Rows are written in order, so the writer can keep only one row in memory.
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    // The C library takes a file name in the local 8-bit encoding.
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook *workbook = workbook_new_opt(file.constData(), &options);
    if (!workbook)
        throw SongBookError(QStringLiteral("Cannot write the file '%1'.").arg(path));
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, "Songs");

    lxw_format *titleFormat = workbook_add_format(workbook);
    format_set_bold(titleFormat);
    format_set_font_size(titleFormat, 14);
    format_set_font_color(titleFormat, 0x000080);
    lxw_format *headingFormat = workbook_add_format(workbook);
    format_set_bold(headingFormat);
    format_set_font_color(headingFormat, 0x000080);
    format_set_border(headingFormat, LXW_BORDER_THIN);
    format_set_align(headingFormat, LXW_ALIGN_CENTER);
    lxw_format *textFormat = workbook_add_format(workbook);
    format_set_border(textFormat, LXW_BORDER_THIN);

    const QList<BookColumn> &cells = book.layout().cells;
    // cellFormats stays index-aligned with cells. Serial columns each get their own centred format
    // with a number format, and all other columns share textFormat.
    QList<lxw_format *> cellFormats;
    for (int c = 0; c < cells.size(); ++c) {
        lxw_format *format = textFormat;
        if (cells.at(c).field == SongField::Serial) {
            format = workbook_add_format(workbook);
            format_set_border(format, LXW_BORDER_THIN);
            format_set_align(format, LXW_ALIGN_CENTER);
            format_set_num_format(format, numberFormat(cells.at(c).format).constData());
        }
        // A column of width 30 gets a sheet width of 15; anything below 12 is raised to 6.
        cellFormats << format;
        // Millimetres to character widths, roughly.
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), std::max(6.0, cells.at(c).width / 2.0), nullptr);
    }

    // Row 1 is left blank between the title and the headings.
    worksheet_write_string(sheet, 0, 0, utf8(book.title()).constData(), titleFormat);
    for (int c = 0; c < cells.size(); ++c)
        worksheet_write_string(sheet, 2, lxw_col_t(c), utf8(cells.at(c).heading).constData(), headingFormat);
    for (int line = 0; line < book.lineCount(); ++line) {
        const lxw_row_t sheetRow = lxw_row_t(line + 3);
        // A negative row marks a line that is a group heading, not a song.
        const int row = book.rowOfLine(line);
        if (row < 0) {
            // A group heading (a language) across the row.
            const QByteArray heading = utf8(book.headingText(line));
            // Merging needs at least two columns, so a one-column layout writes the heading as a
            // plain string.
            if (cells.size() > 1)
                worksheet_merge_range(sheet, sheetRow, 0, sheetRow, lxw_col_t(cells.size() - 1), heading.constData(),
                                      headingFormat);
            else
                worksheet_write_string(sheet, sheetRow, 0, heading.constData(), headingFormat);
            continue;
        }
        const BookSongRow &song = book.rows().at(row);
        for (int c = 0; c < cells.size(); ++c) {
            bool numeric = false;
            const double number = song.serial.toDouble(&numeric);
            // A cell with an entry in edits is written as the text that cellText returns, never as
            // the stored number.
            const bool edited = book.edits().contains(SongBook::editKey(PageObject{PageObject::Cell, 0, c, row}));
            // A serial is written as a number only when it parses, is not null and is not edited,
            // so that the column's format can restore its leading zeros: "00042" is stored as 42
            // and shown as 00042. Every other case falls back to the cell's text.
            if (cells.at(c).field == SongField::Serial && numeric && !song.serial.isNull() && !edited)
                worksheet_write_number(sheet, sheetRow, lxw_col_t(c), number, cellFormats.at(c));
            else if (cells.at(c).field == SongField::Plays && !song.plays.isNull() && !edited)
                worksheet_write_number(sheet, sheetRow, lxw_col_t(c), song.plays.toDouble(), cellFormats.at(c));
            else
                worksheet_write_string(sheet, sheetRow, lxw_col_t(c), utf8(book.cellText(row, c)).constData(),
                                       cellFormats.at(c));
        }
    }
    // Closing also frees the workbook, whatever the result.
    const lxw_error error = workbook_close(workbook);
    if (error != LXW_NO_ERROR) {
        qCWarning(lcSongBook) << "cannot write spreadsheet" << path << lxw_strerror(error);
        throw SongBookError(sheetError(path, error));
    }
}
