/*
 * Holds the song list's rows and reads them page by page through a reader function. open builds a
 * reader from the search and the filter, or takes one given, and openPages resets the model and
 * reads the first page. fetchMore then appends further pages while the grid asks for them, until a
 * short page marks the end.
 */
#include "player/core/SongListModel.h"

#include "player/core/PlayerCoreLog.h"
#include "player/core/SongSearch.h"
#include "shared/VenueError.h"

SongListModel::SongListModel(QObject *parent)
    : QAbstractTableModel(parent)
{}

QString SongListModel::open(const SongFilter &filter)
{
    PageReader reader;
    if (m_search && filter.isValid()) {
        // The search of the moment: the window takes it away when the databases go.
        reader = [this, filter](int offset, int limit) {
            return m_search ? m_search->rows(filter, offset, limit) : QList<SongRow>();
        };
    }
    return openPages(filter, std::move(reader));
}

QString SongListModel::open(PageReader reader)
{
    return openPages({}, std::move(reader));
}

QString SongListModel::openPages(const SongFilter &filter, PageReader reader)
{
    beginResetModel();
    m_filter = filter;
    m_reader = std::move(reader);
    m_rows.clear();
    m_open = false;
    // Marked complete until a page is read, so canFetchMore stays false and a list with no reader
    // stays empty and closed.
    m_complete = true;
    QString error;
    if (m_reader) {
        try {
            m_rows = m_reader(0, SongSearch::PageSize);
            m_open = true;
            // A page shorter than PageSize ends the list; a full one leaves one more read, which
            // may come back empty.
            m_complete = m_rows.size() < SongSearch::PageSize;
        } catch (const VenueError &e) {
            error = e.logText();
            // Rows are dropped and m_open stays false, so a failed read shows an empty, closed
            // list.
            m_rows.clear();
        }
    }
    endResetModel();
    return error;
}

void SongListModel::close()
{
    beginResetModel();
    m_rows.clear();
    m_open = false;
    m_complete = true;
    endResetModel();
}

const SongRow *SongListModel::row(int index) const
{
    if (index < 0 || index >= m_rows.size())
        return nullptr;
    return &m_rows[index];
}

void SongListModel::setColumnTitles(const QString &code, const QString &name)
{
    m_codeTitle = code;
    m_nameTitle = name;
    // Columns 0 and 1 are the code and the name, the only two columnCount gives.
    emit headerDataChanged(Qt::Horizontal, 0, 1);
}

int SongListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int SongListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant SongListModel::data(const QModelIndex &index, int role) const
{
    const SongRow *song = index.isValid() ? row(index.row()) : nullptr;
    if (!song)
        return {};
    if (role == Qt::DisplayRole)
        return index.column() == 0 ? QVariant(song->code()) : QVariant(song->songName);
    if (role == Qt::TextAlignmentRole && index.column() == 0)
        return int(Qt::AlignCenter);
    return {};
}

QVariant SongListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return section == 0 ? m_codeTitle : m_nameTitle;
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool SongListModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && m_open && !m_complete;
}

void SongListModel::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent) || !m_reader)
        return;
    QList<SongRow> more;
    try {
        // The offset is the number of rows already held, so the next page starts right after the
        // last one shown.
        more = m_reader(int(m_rows.size()), SongSearch::PageSize);
    } catch (const VenueError &e) {
        qCWarning(lcPlayerCore) << "song list page not read:" << e.logText();
        // Marking the list complete stops the view from asking again, and the rows already read
        // stay.
        m_complete = true;
        return;
    }
    m_complete = more.size() < SongSearch::PageSize;
    // An empty page inserts nothing, because beginInsertRows needs a last row no lower than the
    // first.
    if (more.isEmpty())
        return;
    beginInsertRows({}, int(m_rows.size()), int(m_rows.size() + more.size() - 1));
    m_rows.append(more);
    endInsertRows();
}
