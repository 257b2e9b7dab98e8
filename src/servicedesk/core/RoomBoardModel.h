#pragma once
#include "servicedesk/core/DeskRows.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QStringList>

// Every room on the desk's board, one row each: name, online or offline,
// what plays, how many songs wait, the alarm. A poll changes only the rows
// whose room changed, so a selection and the view's place survive it and a
// board of 200 rooms costs the window little at every poll. While the
// library is out of reach the rows are greyed: what they show may be old.
// Threading: the window's thread.
class RoomBoardModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { Room, State, NowPlaying, Waiting, Alarm, Version, ColumnCount };
    enum Role {
        SortRole = Qt::UserRole + 1, // numbers as numbers, texts folded
        RoomRole,
        OnlineRole,
    };

    explicit RoomBoardModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The rooms as the last poll read them.
    void setRooms(const QList<RoomStatusRow> &rooms);
    void setStale(bool stale);
    bool isStale() const { return m_stale; }

    const RoomStatusRow &room(int row) const { return m_rows.at(row); }
    int rowOf(const QString &room) const { return m_index.value(room, -1); }
    QStringList onlineRooms() const;

    // "00012 Song name - Artist", or empty.
    static QString nowPlayingText(const RoomStatusRow &room);

private:
    void reindex(int from);

    QList<RoomStatusRow> m_rows;
    QHash<QString, int> m_index;
    bool m_stale = false;
};
