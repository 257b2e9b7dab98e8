/*
 * Builds the two list sources the manager's pages show, and the select statement that reads one of
 * them. Each column is selected under its title, quoted as an alias by the dialect, so the query's
 * result columns carry the titles. A column with a lookup query is shown by names read from
 * another table, and a column with two flag words shows a stored yes/no as words.
 */
#include "manager/core/GridSource.h"

#include "shared/SqlDialect.h"

#include <QStringList>

QString GridSource::selectText(const SqlDialect &dialect) const
{
    // Each column becomes "name as alias"; for songs the first part is serial aliased as Code. No
    // order or limit is added, so callers append their own, as the paged model does with limit 0
    // to read the titles.
    QStringList parts;
    for (const Column &c : columns)
        parts << c.name + QStringLiteral(" as ") + dialect.alias(c.title);
    return QStringLiteral("select %1 from %2").arg(parts.join(u','), table);
}

GridSource GridSource::songs()
{
    // The key, gqid, is not among the columns, so it is never shown or edited and is read
    // separately by the paged model. Five columns carry lookup queries, and the artist lookup is
    // ordered by name, so its choices come alphabetically.
    return {QStringLiteral("vcdgqb"),
            QStringLiteral("gqid"),
            {{QStringLiteral("serial"), QStringLiteral("Code")},
             {QStringLiteral("songname"), QStringLiteral("SongName")},
             {QStringLiteral("filepath"), QStringLiteral("FilePath")},
             {QStringLiteral("py"), QStringLiteral("PY")},
             {QStringLiteral("zsid"), QStringLiteral("WordID"),
              QStringLiteral("select zsid, name from zsflb order by zsid")},
             {QStringLiteral("yyid"), QStringLiteral("LanguageID"),
              QStringLiteral("select yyid, name from yyflb order by yyid")},
             {QStringLiteral("swanid"), QStringLiteral("ArtistID"),
              QStringLiteral("select swanid, name from gxflb order by name, swanid")},
             {QStringLiteral("movieid"), QStringLiteral("MovieID"),
              QStringLiteral("select movieid, name from dyflb order by movieid")},
             {QStringLiteral("otherid"), QStringLiteral("OtherID"),
              QStringLiteral("select otherid, name from other order by otherid")},
             {QStringLiteral("newsong"), QStringLiteral("NewSong")},
             {QStringLiteral("lovesong"), QStringLiteral("lovesong")},
             {QStringLiteral("disco"), QStringLiteral("Disco")},
             {QStringLiteral("channel"), QStringLiteral("channel")},
             {QStringLiteral("dvd"), QStringLiteral("dvd")}}};
}

GridSource GridSource::artists()
{
    // Here the key swanid is also a shown column, so it can be edited like any other. Each pair of
    // flag words lists the word for false first, which is the order the paged model pairs with
    // false and true.
    return {QStringLiteral("gxflb"),
            QStringLiteral("swanid"),
            {{QStringLiteral("swanid"), QStringLiteral("ArtistID")},
             {QStringLiteral("name"), QStringLiteral("Name")},
             {QStringLiteral("py"), QStringLiteral("Py")},
             {QStringLiteral("sex"), QStringLiteral("Sex"), {}, {QStringLiteral("Female"), QStringLiteral("Male")}},
             {QStringLiteral("zh"), QStringLiteral("Group1"), {}, {QStringLiteral("Solo"), QStringLiteral("Group")}},
             {QStringLiteral("serial"), QStringLiteral("Serial")}}};
}
