#pragma once
#include "player/core/QueueEntry.h"

#include <QAbstractTableModel>
#include <QList>

class PlayQueue;

// The queue view shown by the grids: the first 600 entries in play order.
// `columns` picks what a grid shows: the song-list page shows number and
// name, the play-list page number, name and artist.
class QueueModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { No, SongName, Artist };

    QueueModel(QList<Column> columns, QList<QString> titles, QObject *parent = nullptr);

    // Reads the queue again (the view reopened).
    void reload(const PlayQueue *queue);
    void clearRows();

    const QList<QueueEntry> &entries() const { return m_entries; }
    // The row of the entry with this XH; -1 when there is none.
    int rowOfXh(int xh) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<Column> m_columns;
    QList<QString> m_titles;
    QList<QueueEntry> m_entries;
};
