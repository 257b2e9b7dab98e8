#include "player/core/SongCharts.h"

#include "player/core/SongSearch.h"
#include "shared/Database.h"

#include <QHash>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
// The flag column of a curated list; names of ours, never typed in.
QString flagOf(SongCharts::List list)
{
    switch (list) {
    case SongCharts::List::New:
        return u"newsong"_s;
    case SongCharts::List::Love:
        return u"lovesong"_s;
    case SongCharts::List::Disco:
        return u"disco"_s;
    case SongCharts::List::Top:
    case SongCharts::List::Room:
        break;
    }
    return {};
}
} // namespace

SongCharts::SongCharts(const Database &library, QString room)
    : m_db(library)
    , m_kept(library)
    , m_room(std::move(room))
    , m_now([] { return QDateTime::currentDateTime(); })
{}

QString SongCharts::firstDay() const
{
    // Today and the 29 days before it.
    return m_now().date().addDays(1 - Days).toString(Qt::ISODate);
}

void SongCharts::moveRecentTo(const QString &from) const
{
    // Cheap when nothing is to do: one row read. The write lock (PostgreSQL:
    // the row's; SQLite: the file's) makes one room move the day while the
    // others wait and then find it moved.
    const auto firstDayStored = [&](const QString &lock) {
        return m_db.scalar(u"select firstday from playrecentfrom"_s + lock).toDate().toString(Qt::ISODate);
    };
    if (firstDayStored(QString()) == from)
        return;
    const bool server = m_db.config().engine == DatabaseConfig::PostgreSQL;
    WriteTransaction transaction(m_db);
    const QString stored = firstDayStored(server ? u" for update"_s : QString());
    if (stored == from)
        return;
    const QDate fromDate = QDate::fromString(from, Qt::ISODate);
    const QDate storedDate = QDate::fromString(stored, Qt::ISODate);
    if (!storedDate.isValid() || qAbs(storedDate.daysTo(fromDate)) >= Days) {
        // Further than the window: counting the days kept is cheaper than
        // taking off and adding as many.
        m_db.exec(u"delete from playrecent"_s);
        m_db.exec(u"insert into playrecent (serial, plays) select serial, sum(plays) from playdaily "
                  u"where playday >= ? group by serial"_s,
                  {from});
    } else if (storedDate < fromDate) {
        m_db.exec(u"update playrecent set plays = playrecent.plays - d.n from (select serial, sum(plays) as n "
                  u"from playdaily where playday >= ? and playday < ? group by serial) d "
                  u"where playrecent.serial = d.serial"_s,
                  {stored, from});
        m_db.exec(u"delete from playrecent where plays <= 0"_s);
    } else {
        // A clock behind the one that moved the day last (a test's, or a
        // room's set back): the days before are counted again.
        m_db.exec(u"insert into playrecent (serial, plays) select serial, sum(plays) from playdaily "
                  u"where playday >= ? and playday < ? group by serial "
                  u"on conflict (serial) do update set plays = playrecent.plays + excluded.plays"_s,
                  {from, stored});
    }
    m_db.exec(u"update playrecentfrom set firstday = ?"_s, {from});
    transaction.commit();
}

const QList<SongCharts::Ranked> &SongCharts::venueRanking() const
{
    const QString from = firstDay();
    const QDateTime now = m_now();
    if (m_rankedAt.isValid() && from == m_rankedFrom && m_rankedAt.secsTo(now) < RefreshSeconds)
        return m_ranking;
    moveRecentTo(from);
    m_ranking.clear();
    // The depth stands in the statement: a plan made for any limit would
    // count on a tenth of the table and might sort it all.
    m_kept.run(u"select serial, plays from playrecent where plays > 0 order by plays desc, serial limit "_s
                   + QString::number(TopLength),
               {}, [&](QSqlQuery &query) {
                   m_ranking.clear(); // a run tried again starts over
                   while (query.next())
                       m_ranking.append({query.value(0).toInt(), query.value(1).toInt()});
               });
    m_rankedAt = now;
    m_rankedFrom = from;
    return m_ranking;
}

QList<SongCharts::Ranked> SongCharts::roomRanking(int offset, int limit) const
{
    QList<Ranked> ranked;
    m_kept.run(u"select serial, sum(plays) as n from playsummary where roomno = ? and playday >= ? "
               u"group by serial order by n desc, serial limit ? offset ?"_s,
               {m_room, firstDay(), limit, offset}, [&](QSqlQuery &query) {
                   ranked.clear(); // a run tried again starts over
                   while (query.next())
                       ranked.append({query.value(0).toInt(), query.value(1).toInt()});
               });
    return ranked;
}

QList<ChartRow> SongCharts::songsOf(const QList<Ranked> &ranked) const
{
    if (ranked.isEmpty())
        return {};
    QStringList marks;
    QVariantList serials;
    for (const Ranked &r : ranked) {
        marks << u"?"_s;
        serials << r.serial;
    }
    // Kept per number of songs: a page of 50 is the same statement each time.
    QHash<int, SongRow> songs;
    m_kept.run(u"select "_s + SongSearch::RowColumns
                   + u" from vcdgqb a left join gxflb b on a.swanid = b.swanid"
                     u" left join yyflb c on a.yyid = c.yyid where a.serial in ("_s
                   + marks.join(u", "_s) + u") order by a.gqid"_s,
               serials, [&](QSqlQuery &query) {
                   songs.clear(); // a run tried again starts over
                   // A code held by two songs (which a rebuild never gives) shows the first.
                   while (query.next()) {
                       const SongRow row = SongSearch::rowOf(query);
                       if (!songs.contains(row.serial))
                           songs.insert(row.serial, row);
                   }
               });
    QList<ChartRow> rows;
    for (const Ranked &r : ranked) {
        // A song removed from the library since it was sung drops out.
        const auto found = songs.constFind(r.serial);
        if (found != songs.constEnd())
            rows.append({*found, r.plays});
    }
    return rows;
}

QList<ChartRow> SongCharts::curated(List list, int offset) const
{
    const QString flag = flagOf(list);
    QList<ChartRow> rows;
    m_kept.run(u"select "_s + SongSearch::RowColumns + u" from (select "_s + SongSearch::PageColumns
                   + u" from vcdgqb a where a."_s + flag
                   + u" order by a.serial limit ? offset ?) a left join gxflb b on a.swanid = b.swanid"
                     u" left join yyflb c on a.yyid = c.yyid order by a.serial"_s,
               {PageSize, offset}, [&](QSqlQuery &query) {
                   rows.clear(); // a run tried again starts over
                   while (query.next())
                       rows.append({SongSearch::rowOf(query), 0});
               });
    return rows;
}

QList<ChartRow> SongCharts::page(List list, int page) const
{
    const int offset = std::max(0, page) * PageSize;
    switch (list) {
    case List::Top: {
        const QList<Ranked> &ranking = venueRanking();
        return songsOf(ranking.mid(offset, PageSize));
    }
    case List::Room:
        return songsOf(roomRanking(offset, PageSize));
    case List::New:
    case List::Love:
    case List::Disco:
        return curated(list, offset);
    }
    return {};
}

int SongCharts::count(List list) const
{
    switch (list) {
    case List::Top:
        return int(venueRanking().size());
    case List::Room:
        return m_db
            .scalar(u"select count(distinct serial) from playsummary where roomno = ? and playday >= ?"_s,
                    {m_room, firstDay()})
            .toInt();
    case List::New:
    case List::Love:
    case List::Disco:
        return m_db.scalar(u"select count(*) from vcdgqb where "_s + flagOf(list)).toInt();
    }
    return 0;
}
