// Rooms search the library while the manager rebuilds it: on the engine of
// this run, a second connection reads during the rebuild's open transaction
// and must neither wait nor see a half-made library.
#include "manager/LibraryGenerator.h"
#include "shared/Database.h"
#include "support/MediaTree.h"
#include "support/TestDatabases.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <thread>

using namespace Qt::StringLiterals;

namespace {
struct Snapshot {
    QStringList songs;   // gqid:songname, in gqid order
    QStringList artists; // swanid:name, in swanid order
    QStringList found;   // names found by a prefix search as a room's pad does it
    QString error;
};

// What a room sees. The connection gives up at once on a lock: SQLite with
// no busy wait, PostgreSQL with a statement timeout of one second.
Snapshot look(DatabaseConfig config, const QString &prefix)
{
    config.busyTimeout = 0;
    config.statementTimeout = 1;
    Snapshot shot;
    try {
        Database db(config);
        QSqlQuery q = db.exec(u"select gqid, songname from vcdgqb order by gqid"_s);
        while (q.next())
            shot.songs << q.value(0).toString() + u':' + q.value(1).toString();
        q = db.exec(u"select swanid, name from gxflb order by swanid"_s);
        while (q.next())
            shot.artists << q.value(0).toString() + u':' + q.value(1).toString();
        q = db.exec(u"select songname from vcdgqb where "_s + db.dialect().prefixMatch(u"songname"_s) + u" order by "_s
                        + db.dialect().textOrder(u"songname"_s),
                    {SqlDialect::prefixPattern(prefix)});
        while (q.next())
            shot.found << q.value(0).toString();
    } catch (const SqlError &e) {
        shot.error = e.logText();
    }
    return shot;
}

// Rebuilds the library from `tree`'s main folder; the test fails on an error.
GeneratorResult rebuild(const DatabaseConfig &config, const MediaTree &tree)
{
    LibraryGenerator generator(config, {{tree.path(u"Main"_s)}, {}, 0x0409});
    generator.setPlayerCloser([](QString *) { return true; });
    return generator.run();
}

// The song and artist tables' indexes, keys, key generators and rights as
// the engine describes them, and any table besides the library's own.
QStringList tableShape(const Database &db)
{
    QStringList shape;
    const auto add = [&](const QString &sql) {
        QSqlQuery q = db.exec(sql);
        while (q.next()) {
            QStringList row;
            for (int i = 0; i < q.record().count(); ++i)
                row << q.value(i).toString();
            shape << row.join(u" | "_s);
        }
    };
    if (db.dialect().engine() == DatabaseConfig::SQLite) {
        add(u"select type, name, sql from sqlite_master where tbl_name in ('vcdgqb', 'gxflb') order by name"_s);
        return shape;
    }
    add(u"select i.relname, pg_get_indexdef(x.indexrelid), coalesce(c.conname, '') from pg_index x "_s
        u"join pg_class i on i.oid = x.indexrelid left join pg_constraint c on c.conindid = x.indexrelid "_s
        u"where x.indrelid in ('vcdgqb'::regclass, 'gxflb'::regclass) order by 1"_s);
    add(u"select conrelid::regclass::text, conname, contype from pg_constraint "_s
        u"where conrelid in ('vcdgqb'::regclass, 'gxflb'::regclass) order by 2"_s);
    add(u"select pg_get_serial_sequence('vcdgqb', 'gqid'), pg_get_serial_sequence('gxflb', 'swanid')"_s);
    add(u"select relname, coalesce(relacl::text, '') from pg_class where relname in ('vcdgqb', 'gxflb') "_s
        u"or relname like '%\\_next' order by 1"_s);
    return shape;
}

// A library rebuilt once from an "Old Love" tree, and a "New Love" tree to
// rebuild it from.
struct OldAndNewLibrary {
    TestLibrary lib;
    MediaTree first;
    MediaTree second;
    OldAndNewLibrary()
    {
        first.add(u"Main/Old Band0/Old Love.mpg"_s);
        second.add(u"Main/New Band0/New Love.mpg"_s);
    }
};
} // namespace

class TestRebuildReaders : public QObject
{
    Q_OBJECT

private slots:
    void roomsKeepTheOldLibraryUntilTheNewOneCommits()
    {
        TestLibrary lib;
        MediaTree first;
        first.add(u"Main/Old Band0/Old Love.mpg"_s);
        first.add(u"Main/Old Band0/Old Song.mpg"_s);
        first.add(u"Main/Other Old1/Old Tune.mpg"_s);
        MediaTree second;
        second.add(u"Main/New Band0/New Love.mpg"_s);
        second.add(u"Main/New Band0/Old Timer.mpg"_s);

        LibraryGenerator generator1(lib.config(), {{first.path(u"Main"_s)}, {}, 0x0409});
        generator1.setPlayerCloser([](QString *) { return true; });
        QVERIFY(generator1.run().succeeded());
        const Snapshot before = look(lib.config(), u"old"_s);
        QVERIFY2(before.error.isEmpty(), qPrintable(before.error));
        QCOMPARE(before.songs, (QStringList{u"1:Old Love"_s, u"2:Old Song"_s, u"3:Old Tune"_s}));
        QCOMPARE(before.artists, (QStringList{u"1:Old Band"_s, u"2:Other Old"_s}));

        // The room looks while the second rebuild has deleted the old rows and
        // written new ones, before its commit.
        LibraryGenerator generator2(lib.config(), {{second.path(u"Main"_s)}, {}, 0x0409});
        generator2.setPlayerCloser([](QString *) { return true; });
        Snapshot during;
        bool looked = false;
        GeneratorProgress progress;
        progress.songsFound = [&](int songs) {
            if (looked || songs < 2)
                return;
            looked = true;
            during = look(lib.config(), u"old"_s);
        };
        generator2.setProgress(progress);
        const GeneratorResult result = generator2.run();
        QVERIFY2(result.succeeded(), qPrintable(result.message));
        QVERIFY(looked);
        QVERIFY2(during.error.isEmpty(), qPrintable(u"the room had to wait: "_s + during.error));
        QCOMPARE(during.songs, before.songs);
        QCOMPARE(during.artists, before.artists);
        QCOMPARE(during.found, before.found);

        // After the commit: the new library only, numbered from 1 again.
        const Snapshot after = look(lib.config(), u"old"_s);
        QVERIFY2(after.error.isEmpty(), qPrintable(after.error));
        QCOMPARE(after.songs, (QStringList{u"1:New Love"_s, u"2:Old Timer"_s}));
        QCOMPARE(after.artists, (QStringList{u"1:New Band"_s}));
        QCOMPARE(after.found, QStringList{u"Old Timer"_s});
    }

    // A row added later without an identifier (a song added by hand in the
    // manager's grid) takes the next free one: the key generators follow the
    // identifiers the rebuild wrote.
    void laterSingleInsertsTakeTheNextIdentifier()
    {
        TestLibrary lib;
        MediaTree tree;
        tree.add(u"Main/Singer0/One.mpg"_s);
        tree.add(u"Main/Singer0/Two.mpg"_s);
        tree.add(u"Main/Band1/Three.mpg"_s);
        for (int run = 0; run < 2; ++run) {
            LibraryGenerator generator(lib.config(), {{tree.path(u"Main"_s)}, {}, 0x0409});
            generator.setPlayerCloser([](QString *) { return true; });
            QVERIFY(generator.run().succeeded());
        }
        Database db(lib.config());
        db.exec(u"insert into vcdgqb (serial, songname) values (?, ?)"_s, {4, u"By hand"_s});
        db.exec(u"insert into gxflb (name, py) values (?, ?)"_s, {u"Added"_s, u"A"_s});
        QCOMPARE(db.scalar(u"select gqid from vcdgqb where songname = ?"_s, {u"By hand"_s}).toInt(), 4);
        QCOMPARE(db.scalar(u"select swanid from gxflb where name = ?"_s, {u"Added"_s}).toInt(), 3);
    }

    // A room keeps its prepared statements across a rebuild: the same
    // statement finds the new library's rows after it.
    void aRoomsPreparedSearchFindsTheNewLibrary()
    {
        OldAndNewLibrary libraries;
        const TestLibrary &lib = libraries.lib;
        QVERIFY(rebuild(lib.config(), libraries.first).succeeded());

        Database room(lib.config());
        QSqlQuery byCode =
            room.prepare(u"select a.songname, b.name from vcdgqb a join gxflb b on a.swanid = b.swanid "_s
                         u"where a.serial = ?"_s);
        const auto find = [&] {
            Database::run(byCode, {1});
            return byCode.next() ? byCode.value(0).toString() + u" / "_s + byCode.value(1).toString() : QString();
        };
        QCOMPARE(find(), u"Old Love / Old Band"_s);
        const GeneratorResult result = rebuild(lib.config(), libraries.second);
        QVERIFY2(result.succeeded(), qPrintable(result.message));
        QCOMPARE(find(), u"New Love / New Band"_s);
    }

    // The rebuilt tables are the tables the library had: the same indexes
    // under the same names, keys, key generators and rights given to other
    // roles; tables left by a rebuild stopped before it put its new library
    // in place are cleared.
    void theTablesKeepTheirIndexesKeysAndRights()
    {
        TestLibrary lib;
        MediaTree tree;
        tree.add(u"Main/Singer0/One.mpg"_s);
        tree.add(u"Main/Band1/Two.mpg"_s);
        QVERIFY(rebuild(lib.config(), tree).succeeded());
        Database db(lib.config());
        QString room;
        if (db.dialect().engine() == DatabaseConfig::PostgreSQL) {
            room = u"venue_room_"_s + QString::number(QDateTime::currentMSecsSinceEpoch());
            db.exec(u"create role "_s + room);
            db.exec(u"grant select on vcdgqb, gxflb to "_s + room);
            db.exec(u"grant update (volume) on vcdgqb to "_s + room);
        }
        const auto dropRole = qScopeGuard([&] {
            if (!room.isEmpty()) {
                db.exec(u"drop owned by "_s + room);
                db.exec(u"drop role "_s + room);
            }
        });
        const QStringList before = tableShape(db);
        QVERIFY(!before.isEmpty());
        if (!room.isEmpty()) {
            db.exec(u"create table vcdgqb_next (leftover integer)"_s);
            db.exec(u"create table gxflb_next (leftover integer)"_s);
        }
        for (int run = 0; run < 2; ++run) {
            const GeneratorResult result = rebuild(lib.config(), tree);
            QVERIFY2(result.succeeded(), qPrintable(result.message));
            QCOMPARE(tableShape(db), before);
        }
        if (!room.isEmpty()) {
            QVERIFY(db.scalar(u"select has_column_privilege(?, 'vcdgqb', 'volume', 'update')"_s, {room}).toBool());
            QVERIFY(!db.scalar(u"select has_column_privilege(?, 'vcdgqb', 'songname', 'update')"_s, {room}).toBool());
        }
    }

    // PostgreSQL: the new tables take the old ones' place under a lock that
    // waits for the searches in hand. A room in the middle of a transaction
    // on the library holds the lock; the swap waits for it in short tries,
    // so that the other rooms' searches, queued behind each try, never wait
    // for that room, and it takes place once the room lets go.
    void aRoomInTheMiddleOfATransactionOnlyDelaysTheSwap()
    {
        if (TestLibrary::engineUnderTest() != DatabaseConfig::PostgreSQL)
            QSKIP("a SQLite reader keeps its snapshot; the rebuild writes in place");
        OldAndNewLibrary libraries;
        const TestLibrary &lib = libraries.lib;
        QVERIFY(rebuild(lib.config(), libraries.first).succeeded());

        Database holder(lib.config());
        holder.exec(u"begin"_s);
        QCOMPARE(holder.scalar(u"select count(*) from vcdgqb"_s).toInt(), 1);

        GeneratorResult result;
        std::thread rebuilding([&] { result = rebuild(lib.config(), libraries.second); });
        // Rooms search while the swap waits; each gives up after a second.
        QStringList errors;
        QElapsedTimer held;
        held.start();
        int searches = 0;
        while (held.elapsed() < 3000) {
            const Snapshot shot = look(lib.config(), u"old"_s);
            if (!shot.error.isEmpty())
                errors << shot.error;
            ++searches;
        }
        holder.exec(u"commit"_s);
        rebuilding.join();
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
        QVERIFY(searches > 0);
        QVERIFY2(result.succeeded(), qPrintable(result.message));
        QCOMPARE(look(lib.config(), u"new"_s).found, QStringList{u"New Love"_s});
    }
};

QTEST_GUILESS_MAIN(TestRebuildReaders)
#include "tst_rebuildreaders.moc"
