/*
 * Writes a small search library into the given database: two artists, then the twelve songs of
 * songs(), inside one write transaction that install() commits at its end. songs() builds its list
 * once and returns the same static list on each call.
 */
#pragma once
// A small library for the search tests: artists with a quote in the name,
// songs with Chinese and English titles, equal names, a song without artist.
#include "shared/Database.h"

#include <QStringList>

namespace SongLibraryFixture {

struct Song {
    int serial;
    const char16_t *name;
    const char16_t *py;
    // install() stores 0 as a null artist id, not as artist 0.
    int swanId; // 0: no artist
};

inline const QList<Song> &songs()
{
    // Serials are unique but unordered; "Danny Boy" appears twice (serial 8 with artist 2, serial
    // 11 with artist 1), and serials 9 and 10 share the py "W".
    static const QList<Song> list{
        {1, u"Moon River", u"MR", 1},    {8, u"Danny Boy", u"DB", 2}, {3, u"O'Reilly Blues", u"ORB", 2},
        {4, u"100% Love", u"1L", 0},     {5, u"100 Years", u"1Y", 1}, {6, u"晚安你好", u"WANH", 1},
        {7, u"我爱你中国", u"WANZG", 0}, {9, u"Wanted", u"W", 1},     {10, u"wandering", u"W", 1},
        {11, u"Danny Boy", u"DB", 1},    {12, u"我爱你", u"WAN", 1},  {100000, u"Far Away", u"FA", 1},
    };
    return list;
}

inline void install(const Database &db)
{
    WriteTransaction transaction(db);
    db.exec(QStringLiteral("insert into gxflb (swanid, name, py, sex, zh, serial) values (?, ?, ?, ?, ?, ?)"),
            {1, QStringLiteral("Star"), QStringLiteral("S"), false, false, 1});
    db.exec(QStringLiteral("insert into gxflb (swanid, name, py, sex, zh, serial) values (?, ?, ?, ?, ?, ?)"),
            {2, QStringLiteral("O'Brien"), QStringLiteral("OB"), true, false, 1});
    // Prepared once and run once per song.
    QSqlQuery insert =
        db.prepare(QStringLiteral("insert into vcdgqb (serial, songname, filepath, py, swanid, yyid, channel, volume) "
                                  "values (?, ?, ?, ?, ?, ?, ?, ?)"));
    for (const Song &s : songs()) {
        const QString name = QString::fromUtf16(s.name);
        // For example, both "Danny Boy" rows get the filepath "/media/Danny Boy.mpg", while
        // serials 4 and 7 get a null Int artist.
        Database::run(insert, {s.serial, name, QStringLiteral("/media/") + name + QStringLiteral(".mpg"),
                               QString::fromUtf16(s.py),
                               s.swanId ? QVariant(s.swanId) : QVariant(QMetaType(QMetaType::Int)), 1, 2, 77});
    }
    transaction.commit();
}

} // namespace SongLibraryFixture
