/*
 * Holds one RoomStatusRow per room plus a hash from room name to row, and answers the view's
 * display, sort and style roles from them. setRooms merges each poll in three passes: it removes
 * rooms that are gone, updates the rooms still present and appends new ones, signalling only the
 * rows that changed. reindex keeps the hash in step after each removal or insert. setStale
 * repaints every cell grey and turns off the alarm's red highlight.
 */
#include "servicedesk/core/RoomBoardModel.h"

#include <QBrush>
#include <QColor>
#include <QFont>

#include <algorithm>

namespace {
const QColor StaleText(0x9a, 0x9a, 0x9a);
const QColor OfflineText(0x8a, 0x8a, 0x8a);
const QColor AlarmBackground(0xd6, 0x3a, 0x2f);
} // namespace

RoomBoardModel::RoomBoardModel(QObject *parent)
    : QAbstractTableModel(parent)
{}

int RoomBoardModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int RoomBoardModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString RoomBoardModel::nowPlayingText(const RoomStatusRow &room)
{
    // A room with no code and no song name shows nothing; otherwise the code is zero-padded to
    // five digits, so code 12, "Song" and artist "Band" give "00012 Song - Band", and code 0 with
    // a name gives "00000 Name".
    if (room.status.code <= 0 && room.status.songName.isEmpty())
        return {};
    QString text = QStringLiteral("%1 %2").arg(room.status.code, 5, 10, QLatin1Char('0')).arg(room.status.songName);
    if (!room.status.artist.isEmpty())
        text += QStringLiteral(" - ") + room.status.artist;
    return text;
}

QVariant RoomBoardModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const RoomStatusRow &r = m_rows.at(index.row());
    switch (role) {
    case RoomRole:
        return r.room;
    case OnlineRole:
        return r.online;
    case Qt::DisplayRole:
    // Sort values are numbers or case-folded text, so "room 2" and "Room 2" sort together, and in
    // ascending order online rooms (0) come before offline ones (1), as shown alarms (0) come
    // first.
    case SortRole:
        switch (index.column()) {
        case Room:
            return role == SortRole ? QVariant(r.room.toCaseFolded()) : QVariant(r.room);
        case State:
            if (role == SortRole)
                return r.online ? 0 : 1;
            if (!r.online)
                return QStringLiteral("Offline");
            return r.status.paused ? QStringLiteral("Online, paused") : QStringLiteral("Online");
        case NowPlaying:
            return role == SortRole ? QVariant(nowPlayingText(r).toCaseFolded()) : QVariant(nowPlayingText(r));
        case Waiting:
            return r.status.waiting;
        case Alarm:
            if (role == SortRole)
                return r.status.alarmShown ? 0 : 1;
            return r.status.alarmShown ? QStringLiteral("ALARM SHOWN") : QString();
        case Version:
            return r.status.version;
        }
        return {};
    case Qt::ForegroundRole:
        // Stale grey wins over every other colour, including the alarm cell's white text.
        if (m_stale)
            return QBrush(StaleText);
        if (index.column() == Alarm && r.status.alarmShown)
            return QBrush(Qt::white);
        return r.online ? QVariant() : QVariant(QBrush(OfflineText));
    case Qt::BackgroundRole:
        if (!m_stale && index.column() == Alarm && r.status.alarmShown)
            return QBrush(AlarmBackground);
        return {};
    case Qt::FontRole:
        if (!m_stale && index.column() == Alarm && r.status.alarmShown) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    case Qt::TextAlignmentRole:
        return index.column() == Waiting ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    default:
        return {};
    }
}

QVariant RoomBoardModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case Room:
        return QStringLiteral("Room");
    case State:
        return QStringLiteral("State");
    case NowPlaying:
        return QStringLiteral("Now playing");
    case Waiting:
        return QStringLiteral("Waiting songs");
    case Alarm:
        return QStringLiteral("Alarm");
    case Version:
        return QStringLiteral("Version");
    }
    return {};
}

void RoomBoardModel::reindex(int from)
{
    // Rewrites the hash entry of every row from `from` to the end: the rows that moved up after a
    // removal, or the rows just appended.
    for (int row = from; row < m_rows.size(); ++row)
        m_index.insert(m_rows.at(row).room, row);
}

void RoomBoardModel::setRooms(const QList<RoomStatusRow> &rooms)
{
    QHash<QString, const RoomStatusRow *> fresh;
    fresh.reserve(rooms.size());
    for (const RoomStatusRow &room : rooms)
        fresh.insert(room.room, &room);

    // Rows whose room has gone from the table, from the last up.
    for (int row = int(m_rows.size()) - 1; row >= 0; --row) {
        if (fresh.contains(m_rows.at(row).room))
            continue;
        beginRemoveRows({}, row, row);
        m_index.remove(m_rows.at(row).room);
        m_rows.removeAt(row);
        endRemoveRows();
        reindex(row);
    }
    // Changed rooms: only the row, and only when something shown changed.
    for (int row = 0; row < m_rows.size(); ++row) {
        // Every row left at this point is in fresh, because the pass above removed the rest, so
        // the lookup always finds a row.
        const RoomStatusRow &now = *fresh.value(m_rows.at(row).room);
        RoomStatusRow &was = m_rows[row];
        const bool shownChanged = now.online != was.online || now.status != was.status;
        // The whole row is copied either way; only online and status decide whether the view is
        // told.
        was = now;
        if (shownChanged)
            emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
    }
    // New rooms at the end, in one go.
    QList<RoomStatusRow> added;
    for (const RoomStatusRow &room : rooms) {
        // A room is new when the hash does not know it; new rooms keep the poll's order.
        if (!m_index.contains(room.room))
            added.append(room);
    }
    if (!added.isEmpty()) {
        const int first = int(m_rows.size());
        beginInsertRows({}, first, first + int(added.size()) - 1);
        m_rows += added;
        // reindex runs before endInsertRows, so rowOf already answers when views react to the
        // insert.
        reindex(first);
        endInsertRows();
    }
}

void RoomBoardModel::setStale(bool stale)
{
    if (stale == m_stale)
        return;
    m_stale = stale;
    // Every cell is signalled, because the colour, background and font of all rows depend on the
    // stale flag.
    if (!m_rows.isEmpty())
        emit dataChanged(index(0, 0), index(int(m_rows.size()) - 1, ColumnCount - 1));
}

QStringList RoomBoardModel::onlineRooms() const
{
    QStringList names;
    for (const RoomStatusRow &room : m_rows) {
        if (room.online)
            names.append(room.room);
    }
    return names;
}
