#include "player/core/ChartList.h"

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

const QString ChartList::RoomColumn = u"Sung in this room"_s;

ChartList::ChartList(const Database &library, const QString &room)
    : m_charts(library, room)
{}

namespace {
struct PageText {
    SongCharts::List list;
    const char *caption;
    const char *heading; // %1: the chart's days
};
// In the order of ChartList::Page.
constexpr PageText Pages[ChartList::PageCount] = {
    {SongCharts::List::Top, "TOP SONGS", "Top songs of the last %1 days"},
    {SongCharts::List::New, "NEW SONGS", "New songs"},
    {SongCharts::List::Love, "LOVE SONGS", "Love songs"},
    {SongCharts::List::Disco, "DISCO", "Disco"},
};
} // namespace

QString ChartList::caption(Page page)
{
    return QLatin1String(Pages[int(page)].caption);
}

QString ChartList::heading(Page page)
{
    const QString text = QLatin1String(Pages[int(page)].heading);
    return page == Page::Top ? text.arg(SongCharts::Days) : text;
}

SongCharts::List ChartList::listOf(Page page)
{
    return Pages[int(page)].list;
}

SongListModel::PageReader ChartList::reader(SongCharts::List list)
{
    // The charts read whole pages. A page of a ranking comes back short when
    // a song sung has left the library since; the pages after it fill it, so
    // that a short answer still means the end of the list.
    struct Position {
        int nextPage = 0;
        int length = -1;
        QList<SongRow> ahead; // read, not yet handed out
    };
    auto position = std::make_shared<Position>();
    return [this, list, position](int offset, int limit) {
        if (offset == 0)
            *position = {};
        if (position->length < 0)
            position->length = m_charts.count(list);
        QList<SongRow> &rows = position->ahead;
        while (rows.size() < limit && position->nextPage * SongCharts::PageSize < position->length) {
            for (const ChartRow &row : m_charts.page(list, position->nextPage))
                rows.append(row.song);
            ++position->nextPage;
        }
        const QList<SongRow> out = rows.first(std::min<qsizetype>(limit, rows.size()));
        rows.remove(0, out.size());
        return out;
    };
}

QString ChartList::open(Page page, SongListModel &songs, SongListModel &room)
{
    QString error = songs.open(reader(listOf(page)));
    if (hasRoomList(page)) {
        const QString roomError = room.open(reader(SongCharts::List::Room));
        if (error.isEmpty())
            error = roomError;
    } else {
        room.close();
    }
    return error;
}
