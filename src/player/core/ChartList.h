#pragma once
#include "player/core/SongCharts.h"
#include "player/core/SongListModel.h"

#include <QString>

class Database;

// The guests' chart pages without their widgets: what each page lists, the
// texts over it, and its songs read a page at a time through SongCharts into
// the song-list models the grids show (the same paging as the song list).
//
// Belongs to the thread of the library's connection (the user-interface
// thread in the room).
class ChartList
{
public:
    enum class Page { Top, New, Love, Disco };
    static constexpr int PageCount = 4;

    // `library` must outlive the list; `room` names this room's own list.
    ChartList(const Database &library, const QString &room);

    // The caption under the page's button on the HOME page.
    static QString caption(Page page);
    // The line over the page's list.
    static QString heading(Page page);
    // The name column's title of the room's own list beside "Top songs".
    static const QString RoomColumn;
    // Only "Top songs" shows the room's own list beside its own.
    static bool hasRoomList(Page page) { return page == Page::Top; }
    static SongCharts::List listOf(Page page);

    // Opens `page`'s list in `songs` and, for "Top songs", this room's own in
    // `room` (closed for the others). Returns what went wrong, for the log;
    // a list that failed stays empty.
    QString open(Page page, SongListModel &songs, SongListModel &room);

    SongCharts &charts() { return m_charts; }

private:
    SongListModel::PageReader reader(SongCharts::List list);

    SongCharts m_charts;
};
