// The library generator over real folder trees, on the engine of this run.
#include "shared/Database.h"
#include "manager/GeneratorTexts.h"
#include "manager/LibraryGenerator.h"
#include "support/MediaTree.h"
#include "support/TestDatabases.h"

#include <QSqlQuery>
#include <QTest>

namespace {
const QStringList MarkerFilter{".LANG", ".MOVIE", ".OTHER", ".MUSIC", ".DVD", ".JPG"};

struct Song {
    int serial;
    QString name;
    QString path; // relative to the tree
    QString py;
    int zsid;
    int yyid;
    QVariant swanid, movieid, otherid, channel, dvd;
    bool newSong, loveSong, disco;
};
} // namespace

class TestGenerator : public QObject
{
    Q_OBJECT

    GeneratorResult rebuild(const TestLibrary &lib, const QStringList &mainFolders,
                            const QStringList &filter = MarkerFilter, quint16 languageId = 0x0804,
                            GeneratorProgress progress = {})
    {
        LibraryGenerator generator(lib.config(), {mainFolders, filter, languageId});
        generator.setPlayerCloser([](QString *) { return true; });
        generator.setProgress(std::move(progress));
        return generator.run();
    }

    static QList<Song> songs(const TestLibrary &lib, const QString &root)
    {
        Database db(lib.config());
        QSqlQuery q = db.exec("select serial, songname, filepath, py, zsid, yyid, swanid, movieid, otherid, channel, "
                              "dvd, newsong, lovesong, disco from vcdgqb order by gqid");
        QList<Song> result;
        while (q.next()) {
            result.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString().mid(root.size() + 1),
                           q.value(3).toString(), q.value(4).toInt(), q.value(5).toInt(), q.value(6), q.value(7),
                           q.value(8), q.value(9), q.value(10), q.value(11).toBool(), q.value(12).toBool(),
                           q.value(13).toBool()});
        }
        return result;
    }

    static QStringList artists(const TestLibrary &lib)
    {
        Database db(lib.config());
        QSqlQuery q = db.exec("select swanid, name, py, sex, zh from gxflb order by swanid");
        QStringList rows;
        while (q.next()) {
            rows << QString("%1 %2 %3 %4%5").arg(q.value(0).toInt()).arg(q.value(1).toString(), q.value(2).toString())
                        .arg(q.value(3).toBool() ? "M" : "F", q.value(4).toBool() ? "G" : "S");
        }
        return rows;
    }

    static const Song *find(const QList<Song> &list, const QString &name)
    {
        for (const Song &s : list) {
            if (s.name == name)
                return &s;
        }
        return nullptr;
    }

private slots:
    void artistFoldersGiveNameGenderAndGroup()
    {
        MediaTree tree;
        for (const QString &artist : {"Star1", "Duo2", "Band3", "Solo0", "Nova", "O'Brien1", "周杰伦1"})
            tree.add("Songs1/" + artist + "/song.mp3");
        tree.addFolder("Songs1/Empty3"); // an artist without songs still gets its row
        TestLibrary lib;
        const GeneratorResult result = rebuild(lib, {tree.path("Songs1")});
        QCOMPARE(result.outcome, GeneratorResult::Success);
        QCOMPARE(result.statusText, GeneratorTexts::Success);
        QCOMPARE(result.songs, 7);
        // Listed without regard to case: Band3, Duo2, Empty3, Nova, O'Brien1, Solo0, Star1, 周杰伦1.
        QCOMPARE(artists(lib), (QStringList{"1 Band BAND MG", "2 Duo DUO FG", "3 Empty EMPTY MG", "4 Nova NOVA FS",
                                            "5 O'Brien OBRIEN MS", "6 Solo SOLO FS", "7 Star STAR MS",
                                            "8 周杰伦 ZJL MS"}));
        const QList<Song> list = songs(lib, tree.root());
        QCOMPARE(list.first().serial, 1);
        QCOMPARE(list.first().swanid.toInt(), 1);
        QCOMPARE(list.last().path, QString("Songs1/周杰伦1/song.mp3"));
        QCOMPARE(list.last().swanid.toInt(), 8);
    }

    void channelsFollowChildAndGrandchildFolders()
    {
        MediaTree tree;
        tree.add("M/Star1/direct.mp3");
        tree.add("M/Star1/Hits/g1 plain/one.mp3");
        tree.add("M/Star1/Hits/g2 2/two.mp3");
        tree.add("M/Star1/Hits/g3 after/three.mp3"); // carries the 2 of the grandchild before it
        tree.add("M/Star1/Hits/hit.mp3");
        tree.add("M/Star1/Karaoke 2/k.mp3");
        tree.add("M/Star1/Karaoke 2/sub/k-sub.mp3");
        tree.add("M/Star1/Vol 12/v.mp3");
        tree.add("M/Star1/Hits/g1 plain/too deep/deep.mp3"); // below grandchild folders: ignored
        tree.add("M/loose.mp3");                              // directly in a main folder: ignored
        tree.add("M/.hidden/.x/secret.mp3");
        tree.add("M/Star1/.DS_Store");
        TestLibrary lib;
        QCOMPARE(rebuild(lib, {tree.path("M")}).songs, 8);
        const QList<Song> list = songs(lib, tree.root());
        QStringList order;
        for (const Song &s : list)
            order << QString("%1:%2:%3").arg(s.serial).arg(s.name).arg(s.channel.isNull() ? "-" : s.channel.toString());
        QCOMPARE(order, (QStringList{"1:direct:-", "2:hit:1", "3:one:1", "4:two:2", "5:three:2", "6:k:2",
                                     "7:k-sub:2", "8:v:2"}));
    }

    void markersActOnTheirOwnFolder()
    {
        MediaTree tree;
        tree.add("M/Nova/_Cantonese.Lang");
        tree.add("M/Nova/_action.MOVIE");
        tree.add("M/Nova/_Duet.Other");
        tree.add("M/Nova/_lovesong.music");
        tree.add("M/Nova/_NEWSONG.Music");
        tree.add("M/Nova/a.mp3");
        tree.add("M/Nova/cover.jpg");
        tree.add("M/Nova/Live/_Klingon.Lang"); // no such language: the default
        tree.add("M/Nova/Live/_Disco.music");
        tree.add("M/Nova/Live/LOVESONG.MUSIC"); // without the underscore: nothing
        tree.add("M/Nova/Live/b.mp3");
        tree.add("M/Nova/Live/c.avi");
        TestLibrary lib;
        rebuild(lib, {tree.path("M")});
        const QList<Song> list = songs(lib, tree.root());
        QCOMPARE(list.size(), 3);
        const Song *a = find(list, "a");
        QVERIFY(a);
        QCOMPARE(a->yyid, 3);
        QCOMPARE(a->movieid.toInt(), 1);
        QCOMPARE(a->otherid.toInt(), 1);
        QVERIFY(a->loveSong && a->newSong && !a->disco);
        const Song *b = find(list, "b");
        QVERIFY(b);
        QCOMPARE(b->yyid, 1);
        QVERIFY(b->movieid.isNull() && b->otherid.isNull());
        QVERIFY(!b->loveSong && !b->newSong && b->disco);
        QCOMPARE(b->channel.toInt(), 1);
    }

    void withoutFilterMarkersAndPicturesAreSongs()
    {
        MediaTree tree;
        tree.add("M/Nova/_English.Lang");
        tree.add("M/Nova/cover.JPG");
        tree.add("M/Nova/song.mp3");
        TestLibrary lib;
        QCOMPARE(rebuild(lib, {tree.path("M")}, {}).songs, 3);
        QCOMPARE(rebuild(lib, {tree.path("M")}, {".jpg "}).songs, 2); // entries compare in upper case
    }

    void dvdFolders()
    {
        MediaTree tree;
        tree.add("M/Nova/Disc/_Concert.DVD");
        tree.add("M/Nova/Disc/notes.mp3");
        tree.add("M/Nova/Disc/video_ts/Video_TS.ifo");
        tree.add("M/Nova/Disc/video_ts/VTS_01_1.VOB");
        tree.add("M/Nova/Broken/_Gone.dvd"); // no start file: nothing
        tree.add("M/Nova/Broken/other.mp3");
        TestLibrary lib;
        // The disc's own VIDEO_TS folder gives no songs of its own; other
        // sub-folders of a DVD folder are scanned as usual.
        tree.add("M/Nova/Broken/Video_TS/VTS_01_1.VOB");
        tree.add("M/Nova2/Disc/_Show.DVD");
        tree.add("M/Nova2/Disc/VIDEO_TS/VIDEO_TS.IFO");
        tree.add("M/Nova2/Disc/Extras/interview.mp4");
        QCOMPARE(rebuild(lib, {tree.path("M")}).songs, 3);
        const QList<Song> list = songs(lib, tree.root());
        QCOMPARE(list.size(), 3);
        QCOMPARE(list[1].name, QString("Show"));
        QCOMPARE(list[2].name, QString("interview"));
        QCOMPARE(list[0].name, QString("Concert"));
        QCOMPARE(list[0].path, QString("M/Nova/Disc/video_ts/Video_TS.ifo"));
        QCOMPARE(list[0].dvd.toInt(), 1);
        QCOMPARE(list[0].zsid, 7);
    }

    void numberingRunsAcrossMainFoldersAndArtistsAreShared()
    {
        MediaTree tree;
        tree.add("A/Star1/a1.mp3");
        tree.add("A/Zed/z.mp3");
        tree.add("B/Star1/b1.mp3");
        tree.add("B/Star1/A very long title.mp3");
        TestLibrary lib;
        QCOMPARE(rebuild(lib, {tree.path("B"), tree.path("A")}).songs, 4);
        const QList<Song> list = songs(lib, tree.root());
        QStringList order;
        for (const Song &s : list)
            order << QString("%1:%2:%3").arg(s.serial).arg(s.name).arg(s.swanid.toInt());
        QCOMPARE(order, (QStringList{"1:A very long title:1", "2:b1:1", "3:a1:1", "4:z:2"}));
        QCOMPARE(list[0].zsid, 10);
        QCOMPARE(list[0].py, QString("AVERYLONGTITLE"));
        QCOMPARE(artists(lib).size(), 2);
    }

    void keysOfChineseTitles_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("languageId");
        QTest::addColumn<QString>("key");
        QTest::newRow("simplified") << "中国" << 0x0804 << "ZG";
        QTest::newRow("fixed reading") << "给你" << 0x0804 << "GN";
        QTest::newRow("digits") << "Love 2000" << 0x0804 << "LOVE2000";
        QTest::newRow("traditional on a Taiwan system") << "國語" << 0x0404 << "GY";
    }

    void keysOfChineseTitles()
    {
        QFETCH(QString, title);
        QFETCH(int, languageId);
        QFETCH(QString, key);
        MediaTree tree;
        tree.add("M/Nova/" + title + ".mp3");
        TestLibrary lib;
        rebuild(lib, {tree.path("M")}, MarkerFilter, quint16(languageId));
        QCOMPARE(songs(lib, tree.root()).value(0).py, key);
    }

    void aSecondRebuildStartsIdentifiersAgain()
    {
        MediaTree tree;
        tree.add("M/Star1/a.mp3");
        tree.add("M/Star1/b.mp3");
        TestLibrary lib;
        rebuild(lib, {tree.path("M")});
        rebuild(lib, {tree.path("M")});
        Database db(lib.config());
        QCOMPARE(db.scalar("select min(gqid) from vcdgqb").toInt(), 1);
        QCOMPARE(db.scalar("select max(gqid) from vcdgqb").toInt(), 2);
        QCOMPARE(db.scalar("select min(swanid) from gxflb").toInt(), 1);
        QCOMPARE(db.scalar("select count(*) from yyflb").toInt(), 12); // other tables keep their rows
    }

    void treeWithoutSongs()
    {
        MediaTree tree;
        tree.addFolder("M/Star1/Hits");
        tree.add("M/loose.mp3");
        TestLibrary lib;
        const GeneratorResult result = rebuild(lib, {tree.path("M")});
        QCOMPARE(result.outcome, GeneratorResult::NoSongs);
        QCOMPARE(result.statusText, GeneratorTexts::NoSongs);
        QCOMPARE(artists(lib), QStringList{"1 Star STAR MS"});

        const GeneratorResult none = rebuild(lib, {});
        QCOMPARE(none.outcome, GeneratorResult::NoMainFolder);
        QCOMPARE(none.message, GeneratorTexts::NoMainFolder);
    }

    void failedOrStoppedRunKeepsThePreviousLibrary()
    {
        MediaTree tree;
        for (int i = 0; i < 30; ++i)
            tree.add(QString("M/Star1/song %1.mp3").arg(i));
        TestLibrary lib;
        QCOMPARE(rebuild(lib, {tree.path("M")}).songs, 30);
        tree.add("M/Zed/new.mp3");

        // A database failure halfway.
        {
            LibraryGenerator generator(lib.config(), {{tree.path("M")}, {}, 0x0804});
            generator.setPlayerCloser([](QString *) { return true; });
            int calls = 0;
            generator.setKeyFunction([&calls](const QString &text) {
                if (++calls == 10)
                    throw SqlError("database or disk is full");
                return text.left(1);
            });
            const GeneratorResult result = generator.run();
            QCOMPARE(result.outcome, GeneratorResult::Failed);
            QCOMPARE(result.message, QString("database or disk is full"));
        }
        // A stop asked for from another thread's point of view: the progress callback.
        {
            LibraryGenerator generator(lib.config(), {{tree.path("M")}, {}, 0x0804});
            generator.setPlayerCloser([](QString *) { return true; });
            GeneratorProgress progress;
            progress.artistFolderStarted = [&generator](int index, const QString &) {
                if (index == 1)
                    generator.requestCancel();
            };
            generator.setProgress(progress);
            QCOMPARE(generator.run().outcome, GeneratorResult::Cancelled);
        }
        // A player that will not let go of the database.
        {
            LibraryGenerator generator(lib.config(), {{tree.path("M")}, {}, 0x0804});
            generator.setPlayerCloser([](QString *error) {
                *error = "The player did not close";
                return false;
            });
            const GeneratorResult result = generator.run();
            QCOMPARE(result.outcome, GeneratorResult::PlayerDidNotClose);
            QCOMPARE(result.message, QString("The player did not close"));
        }
        Database db(lib.config());
        QCOMPARE(db.scalar("select count(*) from vcdgqb").toInt(), 30);
        QCOMPARE(db.scalar("select count(*) from gxflb").toInt(), 1);
    }

    void progressFollowsTheScan()
    {
        MediaTree tree;
        tree.add("M/Star1/a.mp3");
        tree.add("M/Zed/b.mp3");
        TestLibrary lib;
        QStringList events;
        GeneratorProgress progress;
        progress.status = [&](const QString &text) { events << "status " + text; };
        progress.mainFolderStarted = [&](int i, const QString &, const QStringList &names) {
            events << QString("main %1 %2").arg(i).arg(names.join(','));
        };
        progress.artistFolderStarted = [&](int i, const QString &name) { events << QString("artist %1 %2").arg(i).arg(name); };
        progress.songsFound = [&](int n) { events << QString("songs %1").arg(n); };
        rebuild(lib, {tree.path("M")}, MarkerFilter, 0x0804, progress);
        QCOMPARE(events, (QStringList{"status " + GeneratorTexts::Generating, "main 0 Star1,Zed", "artist 0 Star1",
                                      "songs 1", "artist 1 Zed", "songs 2"}));
    }
};

QTEST_GUILESS_MAIN(TestGenerator)
#include "tst_generator.moc"
