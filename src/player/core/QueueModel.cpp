/*
 * Presents a snapshot of the play queue as a table, showing the columns chosen at construction.
 * reload copies PlayQueue::entries() inside one model reset, so an attached view sees either the
 * old rows or the new ones and never a mix. rowOfXh turns a queue number, such as one returned by
 * a move, into a row of that snapshot.
 */
#include "player/core/QueueModel.h"

#include "player/core/PlayQueue.h"

QueueModel::QueueModel(QList<Column> columns, QList<QString> titles, QObject *parent)
    : QAbstractTableModel(parent)
    , m_columns(std::move(columns))
    , m_titles(std::move(titles))
{}

void QueueModel::reload(const PlayQueue *queue)
{
    beginResetModel();
    // A null queue empties the model, the same as clearRows.
    m_entries = queue ? queue->entries() : QList<QueueEntry>();
    endResetModel();
}

void QueueModel::clearRows()
{
    beginResetModel();
    m_entries.clear();
    endResetModel();
}

int QueueModel::rowOfXh(int xh) const
{
    // Linear search over at most ViewRows rows; the first match wins.
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].xh == xh)
            return int(i);
    }
    return -1;
}

int QueueModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

int QueueModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant QueueModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_entries.size())
        return {};
    const QueueEntry &entry = m_entries[index.row()];
    // Maps the view column to an entry field through the list given at construction.
    const Column column = m_columns.value(index.column());
    if (role == Qt::DisplayRole) {
        switch (column) {
        case No:
            return entry.xh;
        case SongName:
            return entry.songName;
        case Artist:
            return entry.artist;
        }
    }
    // Only the number column is centred; the others keep the view's default alignment.
    if (role == Qt::TextAlignmentRole && column == No)
        return int(Qt::AlignCenter);
    return {};
}

QVariant QueueModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return m_titles.value(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}
