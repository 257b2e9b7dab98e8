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
    case SongFilter::Name: {
        const SongSearch::Statement match = SongSearch::prefixCondition(dialect, u"a.songname"_s, filter.text());
        return {match.sql, match.values, byName};
    }
    case SongFilter::Initials: {
        // Listed by initials first: the index on (py, songname) hands out the
        // first page at once, where sorting every match by name cannot.
        const SongSearch::Statement match = SongSearch::prefixCondition(dialect, u"a.py"_s, filter.text());
        return {match.sql, match.values, dialect.textOrder(u"a.py"_s) + u", "_s + byName};
    }
    case SongFilter::Artist:
        return {u"a.swanid = ?"_s, {filter.number()}, byName};
    case SongFilter::None:
        break;
    }
    return {};
}
} // namespace

SongSearch::Statement SongSearch::prefixCondition(const SqlDialect &dialect, const QString &column,
                                                  const QString &typed)
{
    if (dialect.engine() == DatabaseConfig::SQLite)
        return {dialect.prefixMatch(column), {SqlDialect::prefixPattern(typed)}};
    // The lower-cased names that start with the typed text are those from
    // the text itself up to the text followed by the highest code point, in
    // the byte order of the text_pattern_ops index: a range the server reads
    // from the index and estimates from its statistics, in a plan made for
    // these values or for any ('%' and '_' are plain text in it). Only a
    // name going on after the typed text with that code point (a
    // noncharacter) and more would be missed. A null text would go as NULL
    // and match nothing.
    static const QString highest = QString::fromUcs4(U"\U0010FFFF", 1);
    const QString lowered = u"lower("_s + column + u")"_s;
    return {lowered + u" ~>=~ lower(?) and "_s + lowered + u" ~<=~ lower(?)"_s,
            {typed.isNull() ? u""_s : typed, typed + highest}};
}

SongSearch::SongSearch(const Database &library)
    : m_db(library)
    , m_kept(library)
{}

SongSearch::Statement SongSearch::statement(const SongFilter &filter, int offset, int limit) const
{
    const Condition c = conditionFor(m_db.dialect(), filter);
    // The page is cut from the songs before the joins, so that only its rows
    // are joined with their artist and language.
    Statement s;
    // The page's bounds are our numbers and stand in the statement: a plan
    // made for any limit would count on a tenth of the matches and might
    // read them all.
    s.sql = u"select "_s + RowColumns + u" from (select "_s + PageColumns + u" from vcdgqb a where "_s + c.where
            + u" order by "_s + c.order
            + u" limit %1 offset %2) a left join gxflb b on a.swanid = b.swanid"_s.arg(limit).arg(offset)
            + u" left join yyflb c on a.yyid = c.yyid order by "_s + c.order;
    s.values = c.values;
    return s;
}

SongSearch::~SongSearch() = default;

QList<SongRow> SongSearch::rows(const SongFilter &filter, int offset, int limit) const
{
    if (!filter.isValid() || limit <= 0)
        return {};
    const Statement s = statement(filter, qMax(0, offset), limit);
    QList<SongRow> result;
    const auto read = [&](QSqlQuery &query) {
        result.clear(); // a run tried again starts over
        while (query.next())
            result.append(rowOf(query));
    };
    // The first page is kept (most searches end there); a later page is
    // prepared for its run only, so that paging does not pile statements up.
    if (offset <= 0) {
        m_kept.run(s.sql, s.values, read);
    } else {
        QSqlQuery query = m_db.exec(s.sql, s.values);
        read(query);
    }
    return result;
}

void SongSearch::warmUp() const
{
    for (const SongFilter &filter :
         {SongFilter::byCode(1), SongFilter::byName(u"a"_s), SongFilter::byInitials(u"a"_s), SongFilter::byArtist(1)})
        rows(filter);
}

int SongSearch::count(const SongFilter &filter) const
{
    if (!filter.isValid())
        return 0;
    const Condition c = conditionFor(m_db.dialect(), filter);
    return m_kept.scalar(u"select count(*) from vcdgqb a where "_s + c.where, c.values).toInt();
}

std::optional<SongRow> SongSearch::findCode(const QString &code) const
{
    bool ok = false;
    const int serial = code.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    // The song list's statement: a code is seldom held twice.
    const QList<SongRow> found = rows(SongFilter::byCode(serial));
    if (found.isEmpty())
        return std::nullopt;
    return found.first();
}
