// The exports that write the rows as a table: CSV, HTML, RTF and plain text.
// Song names come from outside (file names), so every format escapes them
// and none lets them act as markup.
#include "manager/report/SongBook.h"
#include "manager/report/SongBookError.h"
#include "manager/report/SongBookExport.h"
#include "manager/report/SongBookLog.h"

#include <QSaveFile>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// One heading per layout cell, in layout order; empty headings stay as empty strings so the
// columns keep their positions.
QStringList headings(const SongBook &book)
{
    QStringList list;
    for (const BookColumn &cell : book.layout().cells)
        list << cell.heading;
    return list;
}

// One text per layout cell for the book row `row`, as SongBook::cellText formats it.
QStringList rowCells(const SongBook &book, int row)
{
    QStringList list;
    for (int c = 0; c < book.layout().cells.size(); ++c)
        list << book.cellText(row, c);
    return list;
}

// The footer's captions that do not count pages, e.g. "制表日期: 2026-12-12",
// as the first page shows them.
QString dateLine(const SongBook &book)
{
    // Captions whose text holds "PAGE" in any case are skipped, which drops [PAGE#] and
    // [TOTALPAGES#]; the others are filled in for page index 0 and joined with spaces.
    QStringList parts;
    const QList<TextBox> &boxes = book.layout().footerTexts;
    for (int i = 0; i < boxes.size(); ++i) {
        if (!boxes.at(i).text.contains(QLatin1String("PAGE"), Qt::CaseInsensitive))
            parts << book.footerText(0, i);
    }
    return parts.join(QLatin1Char(' '));
}

void save(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    // The write must return exactly the byte count, and commit replaces the target only after
    // every step succeeded; any failure throws and leaves the old file.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        qCWarning(lcSongBook) << "cannot write" << path << file.errorString();
        throw SongBookError(QStringLiteral("Cannot write the file '%1': %2").arg(path, file.errorString()));
    }
}

QString csvField(const QString &value)
{
    // The separator is a semicolon, so only fields holding a semicolon, a quote or a line break
    // are quoted; inner quotes are doubled, so a"b;c becomes "a""b;c".
    if (!value.contains(QLatin1Char(';')) && !value.contains(QLatin1Char('"')) && !value.contains(QLatin1Char('\n'))
        && !value.contains(QLatin1Char('\r')))
        return value;
    QString quoted = value;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString csvLine(const QStringList &fields)
{
    QStringList out;
    for (const QString &field : fields)
        out << csvField(field);
    // Each record ends with CR LF.
    return out.join(QLatin1Char(';')) + QStringLiteral("\r\n");
}

QString rtfEscaped(const QString &text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar ch : text) {
        const ushort u = ch.unicode();
        // Backslash and braces are RTF syntax, so each is preceded by a backslash.
        if (ch == QLatin1Char('\\') || ch == QLatin1Char('{') || ch == QLatin1Char('}')) {
            out += QLatin1Char('\\');
            out += ch;
        } else if (ch == QLatin1Char('\n')) {
            out += QLatin1String("\\line ");
        } else if (u < 0x20) {
            // Other control characters, tabs included, become spaces.
            out += QLatin1Char(' ');
        } else if (u < 0x80) {
            out += ch;
        } else {
            // RTF writes each UTF-16 unit as a signed 16-bit number, then a fallback character.
            out += QStringLiteral("\\u%1?").arg(qint16(u));
        }
    }
    return out;
}

// Columns of East Asian characters take two cells of a fixed-width screen.
int displayWidth(const QString &text)
{
    int width = 0;
    for (const uint cp : text.toUcs4()) {
        // Each code point in these ranges counts two columns and any other counts one, so "中文ab"
        // is 6 wide; toUcs4 makes a surrogate pair count once.
        const bool wide = (cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0xA4CF)
                          || (cp >= 0xAC00 && cp <= 0xD7A3) || (cp >= 0xF900 && cp <= 0xFAFF)
                          || (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFF60)
                          || (cp >= 0xFFE0 && cp <= 0xFFE6) || cp >= 0x20000;
        width += wide ? 2 : 1;
    }
    return width;
}

QString padded(const QString &text, int width)
{
    // A text already as wide as `width` or wider gets no spaces.
    return text + QString(std::max(0, width - displayWidth(text)), QLatin1Char(' '));
}

} // namespace

void SongBookExport::writeCsv(const SongBook &book, const QString &path)
{
    // The heading record comes first; after it a book line with a negative row is a group heading
    // and becomes a record of one field.
    QString out = csvLine(headings(book));
    for (int line = 0; line < book.lineCount(); ++line) {
        const int row = book.rowOfLine(line);
        out += csvLine(row < 0 ? QStringList{book.headingText(line)} : rowCells(book, row));
    }
    // The byte order mark lets spreadsheet programs recognise UTF-8.
    save(path, "\xEF\xBB\xBF" + out.toUtf8());
}

void SongBookExport::writeHtml(const SongBook &book, const QString &path)
{
    QString out;
    // The title is escaped both here and in the h1 below, since it can hold characters that are
    // HTML markup.
    out += QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>%1</title>\n")
               .arg(book.title().toHtmlEscaped());
    out += QStringLiteral("<style>body{font-family:'Noto Sans CJK SC',sans-serif}"
                          "table{border-collapse:collapse}td,th{border:1px solid #000;padding:2px 6px}"
                          "th{color:navy}td.code{text-align:center;font-family:serif}</style>\n</head>\n<body>\n");
    out += QStringLiteral("<h1 style=\"color:navy\">%1</h1>\n<table>\n<tr>").arg(book.title().toHtmlEscaped());
    for (const QString &heading : headings(book))
        out += QStringLiteral("<th>%1</th>").arg(heading.toHtmlEscaped());
    out += QStringLiteral("</tr>\n");
    const QList<BookColumn> &cells = book.layout().cells;
    for (int line = 0; line < book.lineCount(); ++line) {
        const int row = book.rowOfLine(line);
        if (row < 0) {
            // A group heading spans every column of the table.
            out += QStringLiteral("<tr><th colspan=\"%1\">%2</th></tr>\n")
                       .arg(cells.size())
                       .arg(book.headingText(line).toHtmlEscaped());
            continue;
        }
        out += QStringLiteral("<tr>");
        for (int c = 0; c < cells.size(); ++c) {
            // Serial cells get the "code" class, which the style sheet centres in a serif face.
            const bool code = cells.at(c).field == SongField::Serial;
            out += QString::fromLatin1(code ? "<td class=\"code\">%1</td>" : "<td>%1</td>")
                       .arg(book.cellText(row, c).toHtmlEscaped());
        }
        out += QStringLiteral("</tr>\n");
    }
    out += QStringLiteral("</table>\n<p>%1</p>\n</body>\n</html>\n").arg(dateLine(book).toHtmlEscaped());
    save(path, out.toUtf8());
}

void SongBookExport::writeRtf(const SongBook &book, const QString &path)
{
    const QList<BookColumn> &cells = book.layout().cells;
    // The row definition is built once and repeated before every row, header and group rows
    // included.
    QString rowStart = QStringLiteral("\\trowd\\trgaph60");
    double right = 0;
    for (const BookColumn &cell : cells) {
        right += cell.width;
        // \cellx takes each cell's right edge from the table's left in twips, 1440 per inch: cells
        // of 30 and 60 mm give 1701 and 5102.
        const int twips = qRound(right / 25.4 * 1440);
        rowStart +=
            QStringLiteral("\\clbrdrt\\brdrs\\clbrdrl\\brdrs\\clbrdrb\\brdrs\\clbrdrr\\brdrs\\cellx%1").arg(twips);
    }
    // Bold rows wrap each cell's text in \b and \b0; every text goes through rtfEscaped.
    auto tableRow = [&](const QStringList &texts, bool bold) {
        QString line = rowStart + QLatin1Char('\n');
        for (const QString &text : texts)
            line += QStringLiteral("\\pard\\intbl%1 %2%3\\cell ")
                        .arg(bold ? QStringLiteral("\\b") : QString(), rtfEscaped(text),
                             bold ? QStringLiteral("\\b0") : QString());
        return line + QStringLiteral("\\row\n");
    };

    // Font 0 and colour 1 (navy) of these tables are what the title line below selects.
    QString out =
        QStringLiteral("{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 Noto Sans CJK SC;}}\n"
                       "{\\colortbl;\\red0\\green0\\blue128;}\n\\uc1\\fs20\n");
    out += QStringLiteral("\\pard\\qc\\cf1\\fs32 %1\\fs20\\cf0\\par\n").arg(rtfEscaped(book.title()));
    out += tableRow(headings(book), true);
    for (int line = 0; line < book.lineCount(); ++line) {
        const int row = book.rowOfLine(line);
        if (row < 0) {
            // The heading text goes in the first cell and the rest stay empty; with no cells the
            // row has no cell at all.
            QStringList heading(cells.size(), QString());
            if (!heading.isEmpty())
                heading[0] = book.headingText(line);
            out += tableRow(heading, true);
        } else {
            out += tableRow(rowCells(book, row), false);
        }
    }
    out += QStringLiteral("\\pard\\par %1\\par\n}\n").arg(rtfEscaped(dateLine(book)));
    save(path, out.toLatin1());
}

void SongBookExport::writeText(const SongBook &book, const QString &path)
{
    // Each column is as wide as its widest heading or cell over all rows; group headings sit on
    // lines of their own and are not measured.
    const int columns = int(book.layout().cells.size());
    QList<int> widths(columns, 0);
    const QStringList heads = headings(book);
    for (int c = 0; c < columns; ++c)
        widths[c] = displayWidth(heads.at(c));
    for (int row = 0; row < book.rows().size(); ++row) {
        for (int c = 0; c < columns; ++c)
            widths[c] = std::max(widths[c], displayWidth(book.cellText(row, c)));
    }
    auto line = [&](const QStringList &texts) {
        QString out;
        for (int c = 0; c < columns; ++c)
            out += c + 1 < columns ? padded(texts.at(c), widths[c] + 2) : texts.at(c);
        // Empty trailing cells would leave only padding, so trailing spaces are removed.
        while (out.endsWith(QLatin1Char(' ')))
            out.chop(1);
        return out + QLatin1Char('\n');
    };
    QString out = book.title() + QStringLiteral("\n\n") + line(heads);
    for (int i = 0; i < book.lineCount(); ++i) {
        const int row = book.rowOfLine(i);
        // A group heading is written alone on its line, after a blank line.
        out += row < 0 ? QStringLiteral("\n%1\n").arg(book.headingText(i)) : line(rowCells(book, row));
    }
    out += QLatin1Char('\n') + dateLine(book) + QLatin1Char('\n');
    save(path, out.toUtf8());
}
