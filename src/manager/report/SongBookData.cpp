/*
 * Turns a book order into what the song books need: a title, the command-line word, the field that
 * groups its rows, and the SQL statement. load then runs that statement and builds one BookSongRow
 * per result row, in the order the statement sorts them. Each function is stateless and depends
 * only on its SongOrder argument.
 */
#include "manager/report/SongBookData.h"

#include "manager/report/SongBookLog.h"
#include "manager/report/SongBookTemplate.h"
#include "shared/Database.h"

#include <QElapsedTimer>

QString SongBookData::caption(SongOrder order)
{
    switch (order) {
    case SongOrder::ByCode:
        return QStringLiteral("Play List by Code");
    case SongOrder::ByArtist:
        return QStringLiteral("Play List by Artist");
    case SongOrder::ByLanguage:
        return QStringLiteral("Play List by Language");
    }
    // Reached only for a value outside the three enumerators; the title is then empty.
    return {};
}

bool SongBookData::orderFromWord(const QString &word, SongOrder *order)
{
    // Surrounding spaces and case are ignored, so " Artist " selects ByArtist. On an unknown word
    // `*order` is left as it was.
    const QString w = word.trimmed().toLower();
    if (w == QLatin1String("code"))
        *order = SongOrder::ByCode;
    else if (w == QLatin1String("artist"))
        *order = SongOrder::ByArtist;
    else if (w == QLatin1String("language"))
        *order = SongOrder::ByLanguage;
    else
        return false;
    return true;
}

QString SongBookData::groupingField(SongOrder order)
{
    switch (order) {
    case SongOrder::ByCode:
        // The code book has no grouping field, so it gets no heading lines.
        return {};
    case SongOrder::ByArtist:
        return SongField::Name;
    case SongOrder::ByLanguage:
        return SongField::Language;
    }
    return {};
}

QString SongBookData::statement(SongOrder order)
{
    // Left joins: a song whose artist or language row is missing is still listed.
    const QString select = QStringLiteral("select a.serial, a.songname, a.songexplain, b.name, c.name "
                                          "from vcdgqb as a left join gxflb as b on a.swanid = b.swanid "
                                          "left join yyflb as c on a.yyid = c.yyid");
    switch (order) {
    case SongOrder::ByCode:
        return select + QStringLiteral(" order by a.serial");
    case SongOrder::ByArtist:
        // Songs with no artist row sort first, and songs of one artist are listed in serial order.
        return select + QStringLiteral(" order by b.name nulls first, a.serial");
    case SongOrder::ByLanguage:
        // By the language's number, not its name.
        return select + QStringLiteral(" order by a.yyid, a.serial");
    }
    // Reached only for a value outside the enumerators; the statement is then unsorted.
    return select;
}

QList<BookSongRow> SongBookData::load(const Database &db, SongOrder order)
{
    QElapsedTimer timer;
    timer.start();
    // Database::run throws on failure, so a failed statement reaches the caller before any row is
    // read.
    QSqlQuery query = db.prepare(statement(order));
    Database::run(query);
    QList<BookSongRow> rows;
    while (query.next()) {
        // Result columns 0 to 4 fill serial, song name, explanation, artist and language in that
        // order. plays keeps its null default, as a song book has no play count.
        rows.append(BookSongRow{query.value(0), query.value(1).toString(), query.value(2).toString(),
                                query.value(3).toString(), query.value(4).toString()});
    }
    qCDebug(lcSongBook) << "loaded" << rows.size() << "songs in" << timer.elapsed() << "ms";
    return rows;
}
