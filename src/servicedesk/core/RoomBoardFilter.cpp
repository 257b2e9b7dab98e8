/*
 * Narrows and sorts the RoomBoardModel for the view. A row must first pass the state choice, then
 * the trimmed text, which is matched case-insensitively against the room's name or its now-playing
 * text.
 */
#include "servicedesk/core/RoomBoardFilter.h"

#include "servicedesk/core/RoomBoardModel.h"

RoomBoardFilter::RoomBoardFilter(QObject *parent)
    : QSortFilterProxyModel(parent)
{
    setSortRole(RoomBoardModel::SortRole);
    // Sorting and filtering run again as the source rows change at each poll.
    setDynamicSortFilter(true);
}

void RoomBoardFilter::setText(const QString &text)
{
    // Trimmed, so a text of only spaces shows every row that passes the state choice.
    m_text = text.trimmed();
    invalidateRowsFilter();
}

void RoomBoardFilter::setShow(Show show)
{
    m_show = show;
    invalidateRowsFilter();
}

bool RoomBoardFilter::filterAcceptsRow(int sourceRow, const QModelIndex &) const
{
    const auto *board = qobject_cast<const RoomBoardModel *>(sourceModel());
    // Over any other model every row is accepted.
    if (!board)
        return true;
    const RoomStatusRow &room = board->room(sourceRow);
    switch (m_show) {
    case Show::All:
        break;
    case Show::Online:
        if (!room.online)
            return false;
        break;
    case Show::Offline:
        if (room.online)
            return false;
        break;
    case Show::Alarm:
        if (!room.status.alarmShown)
            return false;
        break;
    }
    if (m_text.isEmpty())
        return true;
    return room.room.contains(m_text, Qt::CaseInsensitive)
           || RoomBoardModel::nowPlayingText(room).contains(m_text, Qt::CaseInsensitive);
}
