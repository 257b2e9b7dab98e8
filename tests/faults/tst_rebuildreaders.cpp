// Rooms search the library while the manager rebuilds it: on the engine of
// this run, a second connection reads during the rebuild's open transaction
// and must neither wait nor see a half-made library.
#include "manager/LibraryGenerator.h"
#include "shared/Database.h"
#include "support/MediaTree.h"
#include "support/TestDatabases.h"

#include <QSqlQuery>
#include <QTest>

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
};

QTEST_GUILESS_MAIN(TestRebuildReaders)
#include "tst_rebuildreaders.moc"
