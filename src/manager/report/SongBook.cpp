/*
 * Holds a prepared book, its template, rows, title, date and sort field, and answers what the
 * painter and preview ask of it: how many pages, which lines each column of a page shows, the text
 * of every cell, header, footer and group heading, and which of these lies under a point.
 * buildLines maps rows to displayed lines: when the template groups by the field the rows are
 * sorted by, a heading line precedes each run of equal values; otherwise lines and rows coincide
 * and the mapping lists stay empty. Texts edited on the pages are kept in m_edits under keys from
 * editKey and take precedence wherever a text is looked up.
 */
#include "manager/report/SongBook.h"

using namespace Qt::StringLiterals;

SongBook::SongBook(SongBookTemplate layout, QList<BookSongRow> rows, QString title, QDate date, QString sortField)
    : m_layout(std::move(layout))
    , m_rows(std::move(rows))
    , m_title(std::move(title))
    , m_date(date)
    , m_sortField(std::move(sortField))
{
    // The picture is decoded once here rather than at each paint; without data it stays null.
    if (!m_layout.picture.image.isEmpty())
        m_picture.loadFromData(m_layout.picture.image);
    buildLines();
}

void SongBook::buildLines()
{
    m_lineRows.clear();
    m_rowLines.clear();
    m_headings.clear();
    const QString field = m_layout.groupField;
    // Grouping needs the group field to equal the sort field, ignoring case; otherwise all three
    // lists stay empty, which lineCount, rowOfLine and lineOfRow read as one line per row.
    if (field.isEmpty() || m_sortField.isEmpty() || field.compare(m_sortField, Qt::CaseInsensitive) != 0)
        return;
    m_rowLines.reserve(m_rows.size());
    QString current;
    for (int row = 0; row < m_rows.size(); ++row) {
        const QString value = fieldText(m_rows.at(row), field);
        // Languages A, A, B give m_lineRows [-1, 0, 1, -1, 2], m_rowLines [1, 2, 4] and m_headings
        // ["A", "", "", "B", ""].
        if (row == 0 || value != current) {
            m_lineRows.append(-1);
            // An empty group value still gets a visible heading.
            m_headings.append(value.isEmpty() ? u"-"_s : value);
            current = value;
        }
        // The size before appending is the index of the line this row is about to take.
        m_rowLines.append(int(m_lineRows.size()));
        m_lineRows.append(row);
        m_headings.append(QString());
    }
}

int SongBook::lineCount() const
{
    return m_lineRows.isEmpty() ? int(m_rows.size()) : int(m_lineRows.size());
}

int SongBook::rowOfLine(int line) const
{
    // A line past the end reads as -1, as a heading does; without grouping the line is returned
    // unchecked.
    return m_lineRows.isEmpty() ? line : m_lineRows.value(line, -1);
}

int SongBook::lineOfRow(int row) const
{
    // A row past the end maps to itself.
    return m_rowLines.isEmpty() ? row : m_rowLines.value(row, row);
}

QString SongBook::headingText(int line) const
{
    // Heading edits are keyed by line only, so an edit stays with its heading whatever page it
    // falls on.
    const auto edited = m_edits.constFind(editKey(PageObject{PageObject::GroupHeading, 0, line, -1}));
    return edited != m_edits.cend() ? *edited : m_headings.value(line);
}

int SongBook::rowsPerPage() const
{
    // Columns below 1 count as one.
    return m_layout.rowsPerColumn() * std::max(1, m_layout.columns);
}

// Ceiling division: 95 lines at 40 per page give (95 + 39) / 40 = 3 pages.
int SongBook::pageCount() const
{
    // An empty library still gets one page: header, ruled rows and footer.
    return std::max<int>(1, (lineCount() + rowsPerPage() - 1) / rowsPerPage());
}

SongBookPage SongBook::page(int index) const
{
    const int perColumn = m_layout.rowsPerColumn();
    const int total = lineCount();
    const int lastPage = pageCount() - 1;
    SongBookPage page;
    // The page's first line; columns take the lines in order, left to right.
    int next = index * rowsPerPage();
    for (int c = 0; c < std::max(1, m_layout.columns); ++c) {
        SongBookPage::Column column;
        column.firstRow = next;
        // With 95 lines and two columns of 20, page 2 starts at 80: its first column gets 15
        // lines, its second none.
        column.rowCount = std::clamp(total - next, 0, perColumn);
        next += column.rowCount;
        // The column where the songs end is ruled down to its foot.
        const bool songsEndHere =
            index == lastPage && next == total && (column.rowCount > 0 || (c == 0 && total == index * rowsPerPage()));
        if (songsEndHere) {
            double free = m_layout.dataAreaHeight() - column.rowCount * m_layout.rowHeight;
            // Blank ruled rows are added while the space left exceeds fillerMinSpace and the
            // column is not full; with 250 mm, 6 mm rows and 10 lines, 190 mm is free before the
            // first filler.
            while (free > m_layout.fillerMinSpace && column.rowCount + column.fillerRows < perColumn) {
                ++column.fillerRows;
                free -= m_layout.rowHeight;
            }
        }
        page.columns.append(column);
    }
    return page;
}

int SongBook::pageOfRow(int row) const
{
    // Group headings before a row push it down, so its page comes from its line, not its row
    // index.
    return row < 0 ? 0 : lineOfRow(row) / rowsPerPage();
}

QString SongBook::formatValue(const QVariant &value, const QString &format)
{
    // No format, a null value or a non-number gives the plain text.
    if (format.isEmpty() || value.isNull())
        return value.toString();
    bool ok = false;
    const qlonglong number = value.toLongLong(&ok);
    if (!ok)
        return value.toString();
    // Zeros give the least number of digits, as in "00000".
    const int digits = int(format.count(QLatin1Char('0')));
    // Format "00000" turns 42 into 00042 and -7 into -00007; a number longer than the zeros is
    // kept whole.
    QString text = QString::number(std::abs(number)).rightJustified(digits, QLatin1Char('0'));
    return number < 0 ? QLatin1Char('-') + text : text;
}

// Field names are matched ignoring case; only serial and plays use the format, and an unknown
// field gives an empty text.
QString SongBook::fieldText(const BookSongRow &song, const QString &field, const QString &format)
{
    if (field.compare(SongField::Serial, Qt::CaseInsensitive) == 0)
        return formatValue(song.serial, format);
    if (field.compare(SongField::SongName, Qt::CaseInsensitive) == 0)
        return song.songName;
    if (field.compare(SongField::SongExplain, Qt::CaseInsensitive) == 0)
        return song.songExplain;
    if (field.compare(SongField::Name, Qt::CaseInsensitive) == 0)
        return song.artist;
    if (field.compare(SongField::Language, Qt::CaseInsensitive) == 0)
        return song.language;
    if (field.compare(SongField::Plays, Qt::CaseInsensitive) == 0)
        return formatValue(song.plays, format);
    return {};
}

QString SongBook::cellText(int row, int column) const
{
    if (!m_edits.isEmpty()) {
        // Cell keys hold row and column only, so an edit follows its song to whatever page it
        // lands on.
        const auto edited = m_edits.constFind(editKey(PageObject{PageObject::Cell, 0, column, row}));
        if (edited != m_edits.cend())
            return *edited;
    }
    // Row and column must be in range; text() checks them before calling.
    const BookColumn &cell = m_layout.cells.at(column);
    return fieldText(m_rows.at(row), cell.field, cell.format);
}

QString SongBook::expand(const QString &text, int pageIndex) const
{
    // Placeholders are replaced ignoring case; [PAGE#] is one-based, so page index 0 prints 1.
    if (!text.contains(QLatin1Char('[')))
        return text;
    QString result = text;
    result.replace(QStringLiteral("[my_Title]"), m_title, Qt::CaseInsensitive);
    result.replace(QStringLiteral("[DATE]"), m_date.toString(m_layout.dateFormat), Qt::CaseInsensitive);
    result.replace(QStringLiteral("[PAGE#]"), QString::number(pageIndex + 1), Qt::CaseInsensitive);
    result.replace(QStringLiteral("[TOTALPAGES#]"), QString::number(pageCount()), Qt::CaseInsensitive);
    return result;
}

QString SongBook::headerText(int pageIndex, int box) const
{
    // Header and footer keys include the page, so their edits hold on one page only.
    return text(PageObject{PageObject::HeaderText, pageIndex, box, -1});
}

QString SongBook::footerText(int pageIndex, int box) const
{
    return text(PageObject{PageObject::FooterText, pageIndex, box, -1});
}

int SongBook::findRow(const QString &text, int fromRow) const
{
    if (text.isEmpty())
        return -1;
    // Searches from fromRow, negatives counted as 0, through every column's shown text including
    // edits, ignoring case; passing the last hit plus one finds the next.
    for (int row = std::max(0, fromRow); row < m_rows.size(); ++row) {
        for (int c = 0; c < m_layout.cells.size(); ++c) {
            if (cellText(row, c).contains(text, Qt::CaseInsensitive))
                return row;
        }
    }
    return -1;
}

QString SongBook::editKey(const PageObject &object)
{
    switch (object.kind) {
    case PageObject::HeaderText:
        return u"header/%1/%2"_s.arg(object.page).arg(object.index);
    case PageObject::FooterText:
        return u"footer/%1/%2"_s.arg(object.page).arg(object.index);
    case PageObject::Cell:
        return u"cell/%1/%2"_s.arg(object.row).arg(object.index);
    case PageObject::GroupHeading:
        return u"heading/%1"_s.arg(object.index);
    }
    return {};
}

QString SongBook::text(const PageObject &object) const
{
    switch (object.kind) {
    case PageObject::HeaderText:
    case PageObject::FooterText: {
        const auto edited = m_edits.constFind(editKey(object));
        if (edited != m_edits.cend())
            return *edited;
        const QList<TextBox> &boxes =
            object.kind == PageObject::HeaderText ? m_layout.headerTexts : m_layout.footerTexts;
        // A box index outside the template gives an empty text; placeholders are expanded for that
        // page, while edited text is returned as typed.
        return object.index >= 0 && object.index < boxes.size() ? expand(boxes.at(object.index).text, object.page)
                                                                : QString();
    }
    case PageObject::Cell:
        return object.row >= 0 && object.row < m_rows.size() && object.index >= 0
                       && object.index < m_layout.cells.size()
                   ? cellText(object.row, object.index)
                   : QString();
    case PageObject::GroupHeading:
        return headingText(object.index);
    }
    return {};
}

void SongBook::setText(const PageObject &object, const QString &text)
{
    // An empty text is stored too and blanks the object.
    m_edits.insert(editKey(object), text);
}

std::optional<PageObject> SongBook::objectAt(int pageIndex, const QPointF &mm) const
{
    const SongBookTemplate &t = m_layout;
    // Header boxes are placed relative to the margins' top left corner.
    const QPointF header(mm.x() - t.margins.left(), mm.y() - t.margins.top());
    for (int i = 0; i < t.headerTexts.size(); ++i) {
        if (t.headerTexts.at(i).rect.contains(header))
            return PageObject{PageObject::HeaderText, pageIndex, i, -1};
    }
    // Footer boxes are placed from the top of the footer band: with 277 mm of content and a 15 mm
    // footer they start 262 mm down.
    const QPointF footer(header.x(), header.y() - (t.contentHeight() - t.footerHeight));
    for (int i = 0; i < t.footerTexts.size(); ++i) {
        if (t.footerTexts.at(i).rect.contains(footer))
            return PageObject{PageObject::FooterText, pageIndex, i, -1};
    }
    // Headers and footers are tried first, so a box over the data area wins over a cell.
    const QPointF data(header.x(), header.y() - t.headerHeight);
    if (data.y() < 0 || data.y() >= t.dataAreaHeight() || t.rowHeight <= 0 || t.columnWidth <= 0 || data.x() < 0)
        return std::nullopt;
    // Columns are columnWidth apart: at 95 mm wide, x = 120 falls in column 1.
    const int c = int(data.x() / t.columnWidth);
    const SongBookPage layout = page(pageIndex);
    if (c >= layout.columns.size())
        return std::nullopt;
    const SongBookPage::Column &column = layout.columns.at(c);
    const int offset = int(data.y() / t.rowHeight);
    // Filler rows and the space below the lines are not objects.
    if (offset >= column.rowCount)
        return std::nullopt;
    const int line = column.firstRow + offset;
    const int row = rowOfLine(line);
    if (row < 0)
        return PageObject{PageObject::GroupHeading, pageIndex, line, -1};
    // Cells are walked left to right by width: with widths 20 and 80, x = 30 leaves 10 after the
    // first and falls in cell 1; beyond the last cell nothing is hit.
    double x = data.x() - c * t.columnWidth;
    for (int k = 0; k < t.cells.size(); ++k) {
        if (x < t.cells.at(k).width)
            return PageObject{PageObject::Cell, pageIndex, k, row};
        x -= t.cells.at(k).width;
    }
    return std::nullopt;
}
