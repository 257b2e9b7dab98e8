#include "manager/report/SongBook.h"

SongBook::SongBook(SongBookTemplate layout, QList<SongRow> rows, QString title, QDate date)
    : m_layout(std::move(layout))
    , m_rows(std::move(rows))
    , m_title(std::move(title))
    , m_date(date)
{
    if (!m_layout.picture.image.isEmpty())
        m_picture.loadFromData(m_layout.picture.image);
}

int SongBook::rowsPerPage() const
{
    return m_layout.rowsPerColumn() * std::max(1, m_layout.columns);
}

int SongBook::pageCount() const
{
    // An empty library still gets one page: header, ruled rows and footer.
    return std::max<int>(1, int((m_rows.size() + rowsPerPage() - 1) / rowsPerPage()));
}

SongBookPage SongBook::page(int index) const
{
    const int perColumn = m_layout.rowsPerColumn();
    const int total = int(m_rows.size());
    const int lastPage = pageCount() - 1;
    SongBookPage page;
    int next = index * rowsPerPage();
    for (int c = 0; c < std::max(1, m_layout.columns); ++c) {
        SongBookPage::Column column;
        column.firstRow = next;
        column.rowCount = std::clamp(total - next, 0, perColumn);
        next += column.rowCount;
        // The column where the songs end is ruled down to its foot.
        const bool songsEndHere = index == lastPage && next == total
                                  && (column.rowCount > 0 || (c == 0 && total == index * rowsPerPage()));
        if (songsEndHere) {
            double free = m_layout.dataAreaHeight() - column.rowCount * m_layout.rowHeight;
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
    return row < 0 ? 0 : row / rowsPerPage();
}

QString SongBook::formatValue(const QVariant &value, const QString &format)
{
    if (format.isEmpty() || value.isNull())
        return value.toString();
    bool ok = false;
    const qlonglong number = value.toLongLong(&ok);
    if (!ok)
        return value.toString();
    // Zeros give the least number of digits, as in "00000".
    const int digits = int(format.count(QLatin1Char('0')));
    QString text = QString::number(std::abs(number)).rightJustified(digits, QLatin1Char('0'));
    return number < 0 ? QLatin1Char('-') + text : text;
}

QString SongBook::cellText(int row, int column) const
{
    const SongRow &song = m_rows.at(row);
    const BookColumn &cell = m_layout.cells.at(column);
    if (cell.field.compare(SongField::Serial, Qt::CaseInsensitive) == 0)
        return formatValue(song.serial, cell.format);
    if (cell.field.compare(SongField::SongName, Qt::CaseInsensitive) == 0)
        return song.songName;
    if (cell.field.compare(SongField::SongExplain, Qt::CaseInsensitive) == 0)
        return song.songExplain;
    if (cell.field.compare(SongField::Name, Qt::CaseInsensitive) == 0)
        return song.artist;
    return {};
}

QString SongBook::expand(const QString &text, int pageIndex) const
{
    if (!text.contains(QLatin1Char('[')))
        return text;
    QString result = text;
    result.replace(QStringLiteral("[my_Title]"), m_title, Qt::CaseInsensitive);
    result.replace(QStringLiteral("[DATE]"), m_date.toString(m_layout.dateFormat), Qt::CaseInsensitive);
    result.replace(QStringLiteral("[PAGE#]"), QString::number(pageIndex + 1), Qt::CaseInsensitive);
    result.replace(QStringLiteral("[TOTALPAGES#]"), QString::number(pageCount()), Qt::CaseInsensitive);
    return result;
}

int SongBook::findRow(const QString &text, int fromRow) const
{
    if (text.isEmpty())
        return -1;
    for (int row = std::max(0, fromRow); row < m_rows.size(); ++row) {
        for (int c = 0; c < m_layout.cells.size(); ++c) {
            if (cellText(row, c).contains(text, Qt::CaseInsensitive))
                return row;
        }
    }
    return -1;
}
