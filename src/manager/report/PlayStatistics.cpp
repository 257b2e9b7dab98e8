/*
 * Builds the play statistics report. lines runs one grouped SQL query over the daily play summary
 * for a date range and turns each result row into a Line; book turns those lines into a SongBook
 * with a single-column template, a heading from title and a last total line. groupingFor gives,
 * per By value, the select list and the group-by clause, and the select list has four expressions
 * in the same order for every grouping, so lines reads positions 0 to 3 and the sum at 4 whatever
 * the grouping.
 */
#include "manager/report/PlayStatistics.h"

#include "shared/Database.h"

using namespace Qt::StringLiterals;

namespace PlayStatistics {

namespace {
// SQL fragments spliced into the query in lines: four select expressions and the matching group-by
// list.
struct Grouping {
    QString columns; // serial, name, artist, language
    QString groupBy;
};

Grouping groupingFor(By by)
{
    switch (by) {
    case By::Song:
        return {u"s.serial, a.songname, b.name, c.name"_s, u"s.serial, a.songname, b.name, c.name"_s};
    case By::Artist:
        // Groupings other than Song put null in the serial, artist and language places and their
        // key in the name place, so Line.serial stays null for them.
        return {u"null, b.name, null, null"_s, u"b.name"_s};
    case By::Language:
        return {u"null, c.name, null, null"_s, u"c.name"_s};
    case By::Room:
        return {u"null, s.roomno, null, null"_s, u"s.roomno"_s};
    }
    return {};
}

QString word(By by)
{
    switch (by) {
    case By::Song:
        return u"song"_s;
    case By::Artist:
        return u"artist"_s;
    case By::Language:
        return u"language"_s;
    case By::Room:
        return u"room"_s;
    }
    return {};
}

BookColumn column(const QString &heading, const QString &field, double width, Qt::Alignment align = Qt::AlignLeft)
{
    BookColumn c;
    c.heading = heading;
    c.field = field;
    c.width = width;
    c.align = align;
    return c;
}
} // namespace

// The sum is the fifth column; rows are ordered by plays descending, ties by the name (column 2)
// then the serial (column 1). Both dates are bound as ISO text and compared with >= and <=, so
// both days are included.
QList<Line> lines(const Database &db, By by, QDate from, QDate to)
{
    const Grouping g = groupingFor(by);
    // The summary names songs by code; a song removed since still counts,
    // under its code alone.
    QSqlQuery query = db.exec(u"select "_s + g.columns
                                  + u", sum(s.plays) as n from playsummary s left join vcdgqb a on a.serial = s.serial"
                                    u" left join gxflb b on a.swanid = b.swanid left join yyflb c on a.yyid = c.yyid"
                                    u" where s.playday >= ? and s.playday <= ? group by "_s
                                  + g.groupBy + u" order by n desc, 2, 1"_s,
                              {from.toString(Qt::ISODate), to.toString(Qt::ISODate)});
    QList<Line> result;
    while (query.next()) {
        Line line;
        // The serial stays a QVariant so the Code column can format it and a null serial prints
        // empty.
        line.serial = query.value(0);
        line.name = query.value(1).toString();
        line.artist = query.value(2).toString();
        line.language = query.value(3).toString();
        // toInt gives 0 for a null sum.
        line.plays = query.value(4).toInt();
        result.append(line);
    }
    return result;
}

QString title(By by, QDate from, QDate to)
{
    return u"Plays by %1, %2 to %3"_s.arg(word(by), from.toString(Qt::ISODate), to.toString(Qt::ISODate));
}

SongBook book(const QList<Line> &lines, By by, QDate from, QDate to, QDate date)
{
    SongBookTemplate layout;
    // One 200 mm column; the heading box spans its width, 10 mm high and 4 mm below the top.
    layout.columns = 1;
    layout.columnWidth = 200;
    TextBox heading;
    heading.text = title(by, from, to);
    heading.rect = QRectF(0, 4, 200, 10);
    layout.headerTexts = {heading};
    const QString name = by == By::Song       ? u"Song"_s
                         : by == By::Artist   ? u"Artist"_s
                         : by == By::Language ? u"Language"_s
                                              : u"Room"_s;
    // Song books show five columns, 20 + 80 + 45 + 25 + 25 = 195 mm; the others show the group
    // name and its plays, 150 mm.
    if (by == By::Song)
        layout.cells = {column(u"Code"_s, SongField::Serial, 20), column(name, SongField::SongName, 80),
                        column(u"Artist"_s, SongField::Name, 45), column(u"Language"_s, SongField::Language, 25),
                        column(u"Plays"_s, SongField::Plays, 25, Qt::AlignRight)};
    else
        layout.cells = {column(name, SongField::SongName, 120),
                        column(u"Plays"_s, SongField::Plays, 30, Qt::AlignRight)};
    // Only the song book's Code column gets the format, so serial 42 prints as 00042 through
    // SongBook::formatValue; in the other books column 0 is the name and stays plain.
    layout.cells[0].format = by == By::Song ? u"00000"_s : QString();

    QList<BookSongRow> rows;
    int total = 0;
    for (const Line &line : lines) {
        BookSongRow row;
        row.serial = line.serial;
        row.songName = line.name;
        row.artist = line.artist;
        row.language = line.language;
        row.plays = line.plays;
        rows.append(row);
        // The total is the sum of the lines passed in, so it matches what the book lists.
        total += line.plays;
    }
    // The total row carries only the caption and the sum; its null serial leaves the Code cell
    // empty.
    BookSongRow sum;
    sum.songName = TotalCaption;
    sum.plays = total;
    rows.append(sum);
    // The period's title is both the heading text and the book's title, for [my_Title] in a
    // template and the PDF title.
    return SongBook(layout, rows, title(by, from, to), date);
}

} // namespace PlayStatistics
