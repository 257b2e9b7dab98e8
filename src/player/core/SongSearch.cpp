#include "player/core/SongSearch.h"

#include "shared/Database.h"

using namespace Qt::StringLiterals;

// The columns of a song-list row, in SongRow's order.
const QString SongSearch::RowColumns =
    u"a.gqid, a.serial, a.songname, a.filepath, a.py, a.channel, a.volume, a.swanid, a.yyid, "
    u"b.name as gxname, c.name as yyname"_s;

// What the page takes of each song before the joins.
const QString SongSearch::PageColumns =
    u"a.gqid, a.serial, a.songname, a.filepath, a.py, a.channel, a.volume, a.swanid, a.yyid"_s;

SongRow SongSearch::rowOf(const QSqlQuery &query)
{
    SongRow row;
    row.gqid = query.value(0).toInt();
    row.serial = query.value(1).toInt();
    row.songName = query.value(2).toString();
    row.filePath = query.value(3).toString();
    row.py = query.value(4).toString();
    row.channel = query.value(5).toInt();
    row.volume = query.value(6).toInt();
    row.swanId = query.value(7).toInt();
    row.yyId = query.value(8).toInt();
    row.artistName = query.value(9).toString();
    row.languageName = query.value(10).toString();
    return row;
}

namespace {

struct Condition {
    QString where;
    QVariantList values;
    QString order;
};

Condition conditionFor(const SqlDialect &dialect, const SongFilter &filter)
{
    const QString byName = dialect.textOrder(u"a.songname"_s) + u", a.gqid"_s;
    switch (filter.kind()) {
    case SongFilter::Code:
        return {u"a.serial = ?"_s, {filter.number()}, byName};
    case SongFilter::Name:
        return {dialect.prefixMatch(u"a.songname"_s), {SqlDialect::prefixPattern(filter.text())}, byName};
    case SongFilter::Initials:
        // Listed by initials first: the index on (py, songname) hands out the
        // first page at once, where sorting every match by name cannot.
        return {dialect.prefixMatch(u"a.py"_s),
                {SqlDialect::prefixPattern(filter.text())},
                dialect.textOrder(u"a.py"_s) + u", "_s + byName};
    case SongFilter::Artist:
        return {u"a.swanid = ?"_s, {filter.number()}, byName};
    case SongFilter::None:
        break;
    }
    return {};
}
} // namespace

SongSearch::SongSearch(const Database &library)
    : m_db(library)
{}

SongSearch::Statement SongSearch::statement(const SongFilter &filter, int offset, int limit) const
{
    const Condition c = conditionFor(m_db.dialect(), filter);
    // The page is cut from the songs before the joins, so that only its rows
    // are joined with their artist and language.
    Statement s;
    s.sql = u"select "_s + RowColumns + u" from (select "_s + PageColumns + u" from vcdgqb a where "_s + c.where
            + u" order by "_s + c.order + u" limit ? offset ?) a left join gxflb b on a.swanid = b.swanid"_s
            + u" left join yyflb c on a.yyid = c.yyid order by "_s + c.order;
    s.values = c.values;
    s.values << limit << offset;
    return s;
}

SongSearch::~SongSearch() = default;

QList<SongRow> SongSearch::rows(const SongFilter &filter, int offset, int limit) const
{
    if (!filter.isValid() || limit <= 0)
        return {};
    return run(filter.kind(), statement(filter, qMax(0, offset), limit));
}

QList<SongRow> SongSearch::run(SongFilter::Kind kind, const Statement &s) const
{
    const auto runOnce = [&] {
        auto found = m_prepared.find(int(kind));
        if (found == m_prepared.end()) {
            // PostgreSQL must plan a kept statement for each run's values: a
            // plan made once for any prefix cannot narrow the index and reads
            // the whole table, yet after a few runs the server would pick it
            // when the table looks small. The setting belongs to the
            // connection, so it goes again with every statement prepared anew
            // (a connection opened again has lost it).
            if (m_db.config().engine == DatabaseConfig::PostgreSQL)
                m_db.exec(u"set plan_cache_mode = force_custom_plan"_s);
            found = m_prepared.insert(int(kind), m_db.prepare(s.sql));
        }
        QSqlQuery &query = found.value();
        Database::run(query, s.values);
        QList<SongRow> result;
        while (query.next())
            result.append(rowOf(query));
        // Done with the rows: SQLite lets go of its snapshot of the library.
        query.finish();
        return result;
    };
    try {
        return runOnce();
    } catch (const SqlError &error) {
        // A kept statement dies with its connection (a server restarted, the
        // connection opened again): prepare it once more on the connection
        // as it is now. A second failure is the database's answer. A server
        // that did not answer in time is not asked twice: the room would
        // wait the whole allowance again.
        m_prepared.remove(int(kind));
        if (error.kind() == SqlError::TimedOut)
            throw;
    }
    return runOnce();
}

void SongSearch::warmUp() const
{
    for (const SongFilter &filter :
         {SongFilter::byCode(1), SongFilter::byName(u"a"_s), SongFilter::byInitials(u"a"_s), SongFilter::byArtist(1)})
        rows(filter, 0, 1);
}

int SongSearch::count(const SongFilter &filter) const
{
    if (!filter.isValid())
        return 0;
    const Condition c = conditionFor(m_db.dialect(), filter);
    return m_db.scalar(u"select count(*) from vcdgqb a where "_s + c.where, c.values).toInt();
}

std::optional<SongRow> SongSearch::findCode(const QString &code) const
{
    bool ok = false;
    const int serial = code.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    const QList<SongRow> found = rows(SongFilter::byCode(serial), 0, 1);
    if (found.isEmpty())
        return std::nullopt;
    return found.first();
}
