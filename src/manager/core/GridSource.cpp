#include "manager/core/GridSource.h"
#include "shared/SqlDialect.h"

#include <QStringList>

QString GridSource::selectText(const SqlDialect &dialect) const
{
    QStringList parts;
    for (const Column &c : columns)
        parts << c.name + QStringLiteral(" as ") + dialect.alias(c.title);
    return QStringLiteral("select %1 from %2").arg(parts.join(u','), table);
}

GridSource GridSource::songs()
{
    return {QStringLiteral("vcdgqb"),
            QStringLiteral("gqid"),
            {{QStringLiteral("serial"), QStringLiteral("Code")},
             {QStringLiteral("songname"), QStringLiteral("SongName")},
             {QStringLiteral("filepath"), QStringLiteral("FilePath")},
             {QStringLiteral("py"), QStringLiteral("PY")},
             {QStringLiteral("zsid"), QStringLiteral("WordID")},
             {QStringLiteral("yyid"), QStringLiteral("LanguageID")},
             {QStringLiteral("swanid"), QStringLiteral("ArtistID")},
             {QStringLiteral("movieid"), QStringLiteral("MovieID")},
             {QStringLiteral("otherid"), QStringLiteral("OtherID")},
             {QStringLiteral("newsong"), QStringLiteral("NewSong")},
             {QStringLiteral("lovesong"), QStringLiteral("lovesong")},
             {QStringLiteral("disco"), QStringLiteral("Disco")},
             {QStringLiteral("channel"), QStringLiteral("channel")},
             {QStringLiteral("dvd"), QStringLiteral("dvd")}}};
}

GridSource GridSource::artists()
{
    return {QStringLiteral("gxflb"),
            QStringLiteral("swanid"),
            {{QStringLiteral("swanid"), QStringLiteral("ArtistID")},
             {QStringLiteral("name"), QStringLiteral("Name")},
             {QStringLiteral("py"), QStringLiteral("Py")},
             {QStringLiteral("sex"), QStringLiteral("Sex")},
             {QStringLiteral("zh"), QStringLiteral("Group1")},
             {QStringLiteral("serial"), QStringLiteral("Serial")}}};
}
