// The library generator over real folder trees, on the engine of this run.
#include "manager/GeneratorTexts.h"
#include "manager/LibraryGenerator.h"
#include "manager/core/GeneratorRunner.h"
#include "manager/core/ManagerConfig.h"
#include "shared/Database.h"
#include "support/MediaTree.h"
#include "support/TestDatabases.h"

#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {
// File suffixes the generator leaves out of the song list: the marker files read as folder
// settings, and cover pictures. markersActOnTheirOwnFolder shows the match ignores case, as
// _lovesong.music and LOVESONG.MUSIC are both left out.
const QStringList MarkerFilter{u".LANG"_s, u".MOVIE"_s, u".OTHER"_s, u".MUSIC"_s, u".DVD"_s, u".JPG"_s};

// One row of vcdgqb as songs() selects it, with fields in the order of its select list; path is
// cut down to the part below the tree's root.
struct Song {
    int serial;
    QString name;
    QString path; // relative to the tree
    QString py;
    int zsid;
    int yyid;
    // Nullable columns stay QVariant so a test can tell NULL (isNull) from a stored 0.
    QVariant swanid, movieid, otherid, channel, dvd;
    bool newSong, loveSong, disco;
};
} // namespace

// Each slot builds a folder tree with MediaTree and points a fresh TestLibrary at it. It then runs
// the generator through rebuild() or directly. Last, it reads the result object and the vcdgqb and
// gxflb tables back through songs(), artists() and find().
class TestGenerator : public QObject
{
    Q_OBJECT

    GeneratorResult rebuild(const TestLibrary &lib, const QStringList &mainFolders,
                            const QStringList &filter = MarkerFilter, quint16 languageId = 0x0804,
                            GeneratorProgress progress = {}, bool keepSongCodes = false)
    {
        // Options go in the order main folders, suffix filter, language id, keep-codes switch; the
        // defaults above give the marker filter, 0x0804 and codes numbered anew.
        LibraryGenerator generator(lib.config(), {mainFolders, filter, languageId, keepSongCodes});
        // The player closer always reports success, so run() never stops with PlayerDidNotClose
        // unless a test installs its own closer, as failedOrStoppedRunKeepsThePreviousLibrary
        // does.
        generator.setPlayerCloser([](QString *) { return true; });
        generator.setProgress(std::move(progress));
        // The result is read straight after run() returns, with no event loop in between.
        return generator.run();
    }

    // Opens its own Database on each call and lists songs by gqid, the order they were stored in.
    // The stored filepath is absolute: with root /tmp/t and filepath /tmp/t/M/Nova/a.mp3,
    // mid(root.size() + 1) drops the root and its slash and leaves M/Nova/a.mp3.
    static QList<Song> songs(const TestLibrary &lib, const QString &root)
    {
        Database db(lib.config());
        QSqlQuery q =
            db.exec(u"select serial, songname, filepath, py, zsid, yyid, swanid, movieid, otherid, channel, "_s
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

    // Renders each gxflb row as one comparable string, swanid first. Sex true gives M and false F;
    // zh true gives G and false S. So swanid 1, Band, BAND, sex true, zh true becomes 1 Band BAND
    // MG.
    static QStringList artists(const TestLibrary &lib)
    {
        Database db(lib.config());
        QSqlQuery q = db.exec(u"select swanid, name, py, sex, zh from gxflb order by swanid"_s);
        QStringList rows;
        while (q.next()) {
            rows << QString(u"%1 %2 %3 %4%5"_s)
                        .arg(q.value(0).toInt())
                        .arg(q.value(1).toString(), q.value(2).toString())
                        .arg(q.value(3).toBool() ? u"M"_s : u"F"_s, q.value(4).toBool() ? u"G"_s : u"S"_s);
        }
        return rows;
    }

    // Returns the first song with exactly that name, or nullptr; the pointer points into list and
    // can be used only while that list lives.
    static const Song *find(const QList<Song> &list, const QString &name)
    {
        for (const Song &s : list) {
            if (s.name == name)
                return &s;
        }
        return nullptr;
    }

private slots:
    // The trailing digit of an artist folder is cut from the name and sets the sex and group
    // flags, as the expected rows show: 0 gives FS, 1 MS, 2 FG, 3 MG, and no digit (Nova) FS. The
    // apostrophe of O'Brien is kept in the name but not in the key OBRIEN.
    void artistFoldersGiveNameGenderAndGroup()
    {
        MediaTree tree;
        for (const QString &artist :
             {u"Star1"_s, u"Duo2"_s, u"Band3"_s, u"Solo0"_s, u"Nova"_s, u"O'Brien1"_s, u"周杰伦1"_s})
            tree.add(u"Songs1/"_s + artist + u"/song.mp3"_s);
        tree.addFolder(u"Songs1/Empty3"_s); // an artist without songs still gets its row
        TestLibrary lib;
        const GeneratorResult result = rebuild(lib, {tree.path(u"Songs1"_s)});
        QCOMPARE(result.outcome, GeneratorResult::Success);
        QCOMPARE(result.statusText, GeneratorTexts::Success);
        // Seven, not eight: Empty3 holds no file, so it adds an artist row but no song.
        QCOMPARE(result.songs, 7);
        // Listed without regard to case: Band3, Duo2, Empty3, Nova, O'Brien1, Solo0, Star1, 周杰伦1.
        QCOMPARE(artists(lib), (QStringList{u"1 Band BAND MG"_s, u"2 Duo DUO FG"_s, u"3 Empty EMPTY MG"_s,
                                            u"4 Nova NOVA FS"_s, u"5 O'Brien OBRIEN MS"_s, u"6 Solo SOLO FS"_s,
                                            u"7 Star STAR MS"_s, u"8 周杰伦 ZJL MS"_s}));
        const QList<Song> list = songs(lib, tree.root());
        // Songs are stored artist by artist in the sorted order, so the first song belongs to Band
        // (swanid 1) and the last to 周杰伦 (swanid 8), which sorts after every Latin name.
        QCOMPARE(list.first().serial, 1);
        QCOMPARE(list.first().swanid.toInt(), 1);
        QCOMPARE(list.last().path, QString(u"Songs1/周杰伦1/song.mp3"_s));
        QCOMPARE(list.last().swanid.toInt(), 8);
    }

    // Files directly in the artist folder get no channel (shown as -), while files in child and
    // grandchild folders get one. Only those two levels below the artist folder are scanned.
    void channelsFollowChildAndGrandchildFolders()
    {
        MediaTree tree;
        tree.add(u"M/Star1/direct.mp3"_s);
        tree.add(u"M/Star1/Hits/g1 plain/one.mp3"_s);
        tree.add(u"M/Star1/Hits/g2 2/two.mp3"_s);
        tree.add(u"M/Star1/Hits/g3 after/three.mp3"_s); // carries the 2 of the grandchild before it
        tree.add(u"M/Star1/Hits/hit.mp3"_s);
        tree.add(u"M/Star1/Karaoke 2/k.mp3"_s);
        tree.add(u"M/Star1/Karaoke 2/sub/k-sub.mp3"_s);
        tree.add(u"M/Star1/Vol 12/v.mp3"_s);
        tree.add(u"M/Star1/Hits/g1 plain/too deep/deep.mp3"_s); // below grandchild folders: ignored
        tree.add(u"M/loose.mp3"_s);                             // directly in a main folder: ignored
        tree.add(u"M/.hidden/.x/secret.mp3"_s);
        tree.add(u"M/Star1/.DS_Store"_s);
        TestLibrary lib;
        // Eight songs: direct, hit, one, two, three, k, k-sub and v. deep lies too deep and loose
        // sits in the main folder itself; secret.mp3 below .hidden and .DS_Store are not counted
        // either.
        QCOMPARE(rebuild(lib, {tree.path(u"M"_s)}).songs, 8);
        const QList<Song> list = songs(lib, tree.root());
        QStringList order;
        for (const Song &s : list)
            order << QString(u"%1:%2:%3"_s)
                         .arg(s.serial)
                         .arg(s.name)
                         .arg(s.channel.isNull() ? u"-"_s : s.channel.toString());
        // Scan order puts a folder's own files before its sub-folders (hit before g1 plain) and
        // sorts sub-folders by name (Hits, Karaoke 2, Vol 12). three, in g3 after, carries channel
        // 2 from g2 2 before it. k-sub, in sub, takes the 2 of Karaoke 2.
        QCOMPARE(order, (QStringList{u"1:direct:-"_s, u"2:hit:1"_s, u"3:one:1"_s, u"4:two:2"_s, u"5:three:2"_s,
                                     u"6:k:2"_s, u"7:k-sub:2"_s, u"8:v:2"_s}));
    }

    // A marker file is named by its stem after the underscore and applies only to the songs of the
    // folder that holds it, not to its sub-folders: Live gets none of Nova's markers. Suffixes
    // match in any letter case.
    void markersActOnTheirOwnFolder()
    {
        MediaTree tree;
        tree.add(u"M/Nova/_Cantonese.Lang"_s);
        tree.add(u"M/Nova/_action.MOVIE"_s);
        tree.add(u"M/Nova/_Duet.Other"_s);
        tree.add(u"M/Nova/_lovesong.music"_s);
        tree.add(u"M/Nova/_NEWSONG.Music"_s);
        tree.add(u"M/Nova/a.mp3"_s);
        tree.add(u"M/Nova/cover.jpg"_s);
        tree.add(u"M/Nova/Live/_Klingon.Lang"_s); // no such language: the default
        tree.add(u"M/Nova/Live/_Disco.music"_s);
        tree.add(u"M/Nova/Live/LOVESONG.MUSIC"_s); // without the underscore: nothing
        tree.add(u"M/Nova/Live/b.mp3"_s);
        tree.add(u"M/Nova/Live/c.avi"_s);
        TestLibrary lib;
        rebuild(lib, {tree.path(u"M"_s)});
        const QList<Song> list = songs(lib, tree.root());
        // Three songs: a.mp3, b.mp3 and c.avi. The markers, the picture and LOVESONG.MUSIC fall to
        // the marker filter.
        QCOMPARE(list.size(), 3);
        const Song *a = find(list, u"a"_s);
        QVERIFY(a);
        // _Cantonese.Lang sets language id 3; in Live the unknown _Klingon.Lang leaves the default
        // id 1, checked on b below.
        QCOMPARE(a->yyid, 3);
        QCOMPARE(a->movieid.toInt(), 1);
        QCOMPARE(a->otherid.toInt(), 1);
        QVERIFY(a->loveSong && a->newSong && !a->disco);
        const Song *b = find(list, u"b"_s);
        QVERIFY(b);
        QCOMPARE(b->yyid, 1);
        QVERIFY(b->movieid.isNull() && b->otherid.isNull());
        // Only _Disco.music applies in Live: LOVESONG.MUSIC lacks the underscore and Nova's own
        // markers stay in Nova.
        QVERIFY(!b->loveSong && !b->newSong && b->disco);
        // Live is a child folder with no number, which gives channel 1, as Hits does in the
        // channel test.
        QCOMPARE(b->channel.toInt(), 1);
    }

    void withoutFilterMarkersAndPicturesAreSongs()
    {
        MediaTree tree;
        tree.add(u"M/Nova/_English.Lang"_s);
        tree.add(u"M/Nova/cover.JPG"_s);
        tree.add(u"M/Nova/song.mp3"_s);
        TestLibrary lib;
        // An empty filter makes every file a song, markers and pictures included, so three are
        // found.
        QCOMPARE(rebuild(lib, {tree.path(u"M"_s)}, {}).songs, 3);
        // The lower-case entry with a trailing space still leaves out cover.JPG, so only the
        // marker and song.mp3 count.
        QCOMPARE(rebuild(lib, {tree.path(u"M"_s)}, {u".jpg "_s}).songs, 2); // entries compare in upper case
    }

    // A folder holding a .DVD marker and a VIDEO_TS folder with its start file gives one song. The
    // song is named by the marker's stem and has the start file as its path. Loose files next to
    // the marker, such as notes.mp3 and other.mp3, are not songs.
    void dvdFolders()
    {
        MediaTree tree;
        tree.add(u"M/Nova/Disc/_Concert.DVD"_s);
        tree.add(u"M/Nova/Disc/notes.mp3"_s);
        tree.add(u"M/Nova/Disc/video_ts/Video_TS.ifo"_s);
        tree.add(u"M/Nova/Disc/video_ts/VTS_01_1.VOB"_s);
        tree.add(u"M/Nova/Broken/_Gone.dvd"_s); // no start file: nothing
        tree.add(u"M/Nova/Broken/other.mp3"_s);
        TestLibrary lib;
        // The disc's own VIDEO_TS folder gives no songs of its own; other
        // sub-folders of a DVD folder are scanned as usual.
        tree.add(u"M/Nova/Broken/Video_TS/VTS_01_1.VOB"_s);
        tree.add(u"M/Nova2/Disc/_Show.DVD"_s);
        tree.add(u"M/Nova2/Disc/VIDEO_TS/VIDEO_TS.IFO"_s);
        tree.add(u"M/Nova2/Disc/Extras/interview.mp4"_s);
        // Three songs: Concert, Show and interview. Broken, with only a VOB in its Video_TS, gives
        // none.
        QCOMPARE(rebuild(lib, {tree.path(u"M"_s)}).songs, 3);
        const QList<Song> list = songs(lib, tree.root());
        QCOMPARE(list.size(), 3);
        // Nova sorts before Nova2, and within Nova2 the disc's own song comes before Extras.
        QCOMPARE(list[1].name, QString(u"Show"_s));
        QCOMPARE(list[2].name, QString(u"interview"_s));
        QCOMPARE(list[0].name, QString(u"Concert"_s));
        // The start file is found whatever the letter case of video_ts and Video_TS.ifo, and its
        // path is stored as it is on disk.
        QCOMPARE(list[0].path, QString(u"M/Nova/Disc/video_ts/Video_TS.ifo"_s));
        QCOMPARE(list[0].dvd.toInt(), 1);
        // zsid counts the characters of the title: Concert has 7.
        QCOMPARE(list[0].zsid, 7);
    }

    // Main folders are scanned in the order given, B before A, and serials run on across them.
    // Star1 in both is one artist with swanid 1, and Zed gets 2.
    void numberingRunsAcrossMainFoldersAndArtistsAreShared()
    {
        MediaTree tree;
        tree.add(u"A/Star1/a1.mp3"_s);
        tree.add(u"A/Zed/z.mp3"_s);
        tree.add(u"B/Star1/b1.mp3"_s);
        tree.add(u"B/Star1/A very long title.mp3"_s);
        TestLibrary lib;
        QCOMPARE(rebuild(lib, {tree.path(u"B"_s), tree.path(u"A"_s)}).songs, 4);
        const QList<Song> list = songs(lib, tree.root());
        QStringList order;
        for (const Song &s : list)
            order << QString(u"%1:%2:%3"_s).arg(s.serial).arg(s.name).arg(s.swanid.toInt());
        QCOMPARE(order, (QStringList{u"1:A very long title:1"_s, u"2:b1:1"_s, u"3:a1:1"_s, u"4:z:2"_s}));
        // The 17-character title is expected to give zsid 10; its key keeps every letter in upper
        // case with the spaces dropped.
        QCOMPARE(list[0].zsid, 10);
        QCOMPARE(list[0].py, QString(u"AVERYLONGTITLE"_s));
        QCOMPARE(artists(lib).size(), 2);
    }

    // Songs are written many to a statement: a library of any size, across
    // the statements' boundaries, is stored whole and in the order found.
    void everySongOfALargerTreeIsStored_data()
    {
        QTest::addColumn<int>("count");
        // The rows sit below, at and past the statement boundaries: 250 fills two statements of
        // 100 and part of a third.
        QTest::newRow("one short of a statement") << 99;
        QTest::newRow("exactly one statement") << 100;
        QTest::newRow("two statements and a part") << 250;
    }

    void everySongOfALargerTreeIsStored()
    {
        QFETCH(int, count);
        MediaTree tree;
        QStringList expected;
        for (int i = 0; i < count; ++i) {
            // The first half goes to Alpha and the rest to Beta: with 99, i < 49 sends 49 songs to
            // Alpha and 50 to Beta.
            const QString artist = i < count / 2 ? u"Alpha"_s : u"Beta"_s;
            // Zero-padding to three digits keeps name order equal to i (Song 009 before Song 010),
            // so the expected serial is i + 1.
            const QString name = u"Song %1"_s.arg(i, 3, 10, QLatin1Char('0'));
            tree.add(u"M/%1/%2.mp3"_s.arg(artist, name));
            expected << u"%1:%2:M/%3/%2.mp3"_s.arg(i + 1).arg(name, artist);
        }
        TestLibrary lib;
        QCOMPARE(rebuild(lib, {tree.path(u"M"_s)}).songs, count);
        QStringList stored;
        for (const Song &s : songs(lib, tree.root()))
            stored << u"%1:%2:%3"_s.arg(s.serial).arg(s.name, s.path);
        QCOMPARE(stored, expected);
        Database db(lib.config());
        // max - min + 1 equal to count means the gqid values have no gap across statements.
        QCOMPARE(db.scalar(u"select max(gqid) - min(gqid) + 1 from vcdgqb"_s).toInt(), count);
    }

    void keysOfChineseTitles_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("languageId");
        QTest::addColumn<QString>("key");
        // Keys are the initials of the title's readings in upper case; Latin words and digits stay
        // whole, as LOVE2000 shows.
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
        tree.add(u"M/Nova/"_s + title + u".mp3"_s);
        TestLibrary lib;
        rebuild(lib, {tree.path(u"M"_s)}, MarkerFilter, quint16(languageId));
        // value(0) yields a default Song when nothing was stored, so a missing song fails the
        // compare instead of crashing.
        QCOMPARE(songs(lib, tree.root()).value(0).py, key);
    }

    // A rebuild replaces the songs and artists and numbers them from 1 again: the second rebuild
    // of two songs gives gqid 1 and 2, not 3 and 4.
    void aSecondRebuildStartsIdentifiersAgain()
    {
        MediaTree tree;
        tree.add(u"M/Star1/a.mp3"_s);
        tree.add(u"M/Star1/b.mp3"_s);
        TestLibrary lib;
        rebuild(lib, {tree.path(u"M"_s)});
        rebuild(lib, {tree.path(u"M"_s)});
        Database db(lib.config());
        QCOMPARE(db.scalar(u"select min(gqid) from vcdgqb"_s).toInt(), 1);
        QCOMPARE(db.scalar(u"select max(gqid) from vcdgqb"_s).toInt(), 2);
        QCOMPARE(db.scalar(u"select min(swanid) from gxflb"_s).toInt(), 1);
        QCOMPARE(db.scalar(u"select count(*) from yyflb"_s).toInt(), 12); // other tables keep their rows
    }

    // A rebuild never leaves less than the library had by mistake: a tree
    // without songs (an unmounted disk looks so), a main folder that is gone
    // and a folder listed twice each leave every row as it was.
    void aMistakenRebuildKeepsTheLibrary_data()
    {
        QTest::addColumn<QString>("mistake");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("message"); // the start of the message; the status text for "no songs"
        // NoSongs rows carry the status text to compare; BadMainFolder rows carry a pattern that
        // the test fills in.
        QTest::newRow("empty tree") << "empty" << int(GeneratorResult::NoSongs) << GeneratorTexts::NoSongs;
        QTest::newRow("tree without song files")
            << "no files" << int(GeneratorResult::NoSongs) << GeneratorTexts::NoSongs;
        QTest::newRow("missing folder") << "missing" << int(GeneratorResult::BadMainFolder) << u"%1 is not a folder."_s;
        QTest::newRow("folder listed twice")
            << "twice" << int(GeneratorResult::BadMainFolder) << u"%1/ is already listed (as %1)."_s;
        QTest::newRow("same folder through a link")
            << "link" << int(GeneratorResult::BadMainFolder) << u"%2 is already listed (as %1)."_s;
    }

    void aMistakenRebuildKeepsTheLibrary()
    {
        QFETCH(QString, mistake);
        QFETCH(int, outcome);
        QFETCH(QString, message);
        MediaTree tree;
        tree.add(u"M/Star1/a.mp3"_s);
        tree.add(u"M/Nova/b.mp3"_s);
        TestLibrary lib;
        // A library of two songs is built first; each mistaken rebuild must leave exactly that
        // library.
        QCOMPARE(rebuild(lib, {tree.path(u"M"_s)}).songs, 2);
        const QList<Song> before = songs(lib, tree.root());
        const QStringList artistsBefore = artists(lib);

        // Other and Link are only paths until a case creates them; the missing case never does.
        const QString m = tree.path(u"M"_s);
        const QString other = tree.path(u"Other"_s);
        const QString link = tree.path(u"Link"_s);
        QStringList folders;
        if (mistake == u"empty") {
            tree.addFolder(u"Other"_s);
            folders = {other};
        } else if (mistake == u"no files") {
            // A grandchild folder without files and a file loose in the main folder: neither
            // yields a song, so this tree counts as songless.
            tree.addFolder(u"Other/Star1/Hits"_s);
            tree.add(u"Other/loose.mp3"_s);
            folders = {other};
        } else if (mistake == u"missing") {
            folders = {m, other};
        } else if (mistake == u"twice") {
            folders = {m, m + u"/"_s};
        } else {
            // QFile::link makes a symbolic link here, so Link and M are one folder under two
            // names.
            QVERIFY(QFile::link(m, link));
            folders = {m, link};
        }
        const GeneratorResult result = rebuild(lib, folders);
        QCOMPARE(int(result.outcome), outcome);
        // A songless tree reports through the status text and writes no artists; a bad main folder
        // reports through message.
        if (outcome == GeneratorResult::NoSongs) {
            QCOMPARE(result.statusText, message);
            QCOMPARE(result.artists, 0);
        } else {
            // For missing, %1 is Other; for twice, it is M; for link, it is M with %2 the link.
            QCOMPARE(result.message,
                     message.arg(folders.last() == link ? m : (mistake == u"missing" ? other : m), link));
        }
        const QList<Song> after = songs(lib, tree.root());
        QCOMPARE(after.size(), before.size());
        // Rows are compared one by one in gqid order: name, serial and swanid must all be
        // unchanged.
        for (qsizetype i = 0; i < after.size(); ++i) {
            QCOMPARE(after[i].name, before[i].name);
            QCOMPARE(after[i].serial, before[i].serial);
            QCOMPARE(after[i].swanid, before[i].swanid);
        }
        QCOMPARE(artists(lib), artistsBefore);
    }

    void noMainFolder()
    {
        TestLibrary lib;
        // An empty list of main folders has its own outcome and its own message.
        const GeneratorResult none = rebuild(lib, {});
        QCOMPARE(none.outcome, GeneratorResult::NoMainFolder);
        QCOMPARE(none.message, GeneratorTexts::NoMainFolder);
    }

    // Names that are not UTF-8 cannot be stored and opened again by their
    // text: they are counted and named, never dropped without a word.
    // A DVD marker whose VIDEO_TS folder is missing, empty or without its
    // start file gives no song and is named in the report, like a name that
    // cannot be read.
    void dvdFoldersWithoutTheirStartFileAreReported()
    {
        // Disc is the only complete DVD folder. Empty has an empty VIDEO_TS, Half has a VOB but no
        // VIDEO_TS.IFO, and Marker has no VIDEO_TS at all.
        MediaTree tree;
        tree.add(u"M/Nova/Disc/_Concert.DVD"_s);
        tree.add(u"M/Nova/Disc/VIDEO_TS/VIDEO_TS.IFO"_s);
        tree.add(u"M/Nova/Empty/_Nothing.DVD"_s);
        tree.addFolder(u"M/Nova/Empty/VIDEO_TS"_s);
        tree.add(u"M/Nova/Half/_Half.DVD"_s);
        tree.add(u"M/Nova/Half/VIDEO_TS/VTS_01_1.VOB"_s);
        tree.add(u"M/Nova/Marker/_Marker.DVD"_s);
        tree.add(u"M/Star1/a.mp3"_s);
        TestLibrary lib;
        const GeneratorResult result = rebuild(lib, {tree.path(u"M"_s)});
        QCOMPARE(result.outcome, GeneratorResult::Success);
        // Concert and a.mp3.
        QCOMPARE(result.songs, 2);
        const QStringList left{tree.path(u"M/Nova/Empty"_s), tree.path(u"M/Nova/Half"_s),
                               tree.path(u"M/Nova/Marker"_s)};
        // skippedDvds lists the three folders by full path in scan order, and the report text
        // starts with their count and the same paths joined by commas.
        QCOMPARE(result.skippedDvds, left);
        QVERIFY(result.skippedNames.isEmpty());
        QCOMPARE(result.statusText, GeneratorTexts::Success); // a folder without its disc gives no song, as ever
        QVERIFY2(result.dvdReport.startsWith(u"3 DVD folders have no VIDEO_TS/VIDEO_TS.IFO and were left out: "_s
                                             + left.join(u", "_s)),
                 qPrintable(result.dvdReport));
    }

    // Each row writes one entry whose name bytes are not valid UTF-8, beside the good songs a.mp3
    // and b.mp3. It also gives how the report should show that entry below the main folder.
    void namesThatAreNotUtf8AreReported_data()
    {
        QTest::addColumn<QByteArray>("relative"); // below the main folder, as bytes
        QTest::addColumn<QString>("shown");       // as the report names it, below the main folder
        QTest::addColumn<int>("songs");           // of the two good ones
        QTest::newRow("GBK artist folder")
            << QByteArray("\xD6\xD0\xCE\xC4/c.mp3") << QString::fromUtf8("中文 (GBK)") << 2;
        QTest::newRow("GBK song file") << QByteArray("Star1/\xB8\xE8.mp3") << QString::fromUtf8("Star1/歌.mp3 (GBK)")
                                       << 2;
        QTest::newRow("GBK child folder")
            << QByteArray("Star1/\xB8\xE8 2/d.mp3") << QString::fromUtf8("Star1/歌 2 (GBK)") << 2;
        // Bytes that fit neither decoding are shown with U+FFFD replacement characters and no tag.
        QTest::newRow("neither UTF-8 nor GBK")
            << QByteArray("Star1/\xFF\xFE.mp3") << QString::fromUtf8("Star1/\uFFFD\uFFFD.mp3") << 2;
    }

    void namesThatAreNotUtf8AreReported()
    {
        QFETCH(QByteArray, relative);
        QFETCH(QString, shown);
        QFETCH(int, songs);
        MediaTree tree;
        tree.add(u"M/Star1/a.mp3"_s);
        tree.add(u"M/Nova/b.mp3"_s);
        // The path is built as bytes: encodeName gives the main folder in the file system's
        // encoding, and the raw relative bytes are appended unchanged.
        const QByteArray full = QFile::encodeName(tree.path(u"M"_s)) + '/' + relative;
        // The folder by its bytes: Qt would make its name from text.
        const QByteArray folder = full.left(full.lastIndexOf('/'));
        // Only the last folder level is made. EEXIST is accepted because for the song-file row
        // that folder is Star1, which tree.add already created.
        QVERIFY(::mkdir(folder.constData(), 0755) == 0 || errno == EEXIST);
        // An empty file is enough; fopen with w creates it under the raw name.
        FILE *f = ::fopen(full.constData(), "w");
        QVERIFY(f);
        ::fclose(f);
        TestLibrary lib;
        const GeneratorResult result = rebuild(lib, {tree.path(u"M"_s)});
        QCOMPARE(result.outcome, GeneratorResult::Success);
        // The bad entry is not stored; in the artist-folder row c.mp3 goes with its folder, and
        // the two good songs remain.
        QCOMPARE(result.songs, songs);
        // skippedNames holds exactly one entry: the main folder path plus the shown form.
        QCOMPARE(result.skippedNames, QStringList{tree.path(u"M/"_s) + shown});
        QVERIFY(result.statusText.startsWith(GeneratorTexts::Success));
        // The status text keeps the success text at its start and adds the count, the name and a
        // mention of convmv.
        QVERIFY2(result.statusText.contains(u"1 file or folder names are not UTF-8"_s), qPrintable(result.statusText));
        QVERIFY(result.statusText.contains(tree.path(u"M/"_s) + shown));
        QVERIFY(result.statusText.contains(u"convmv"_s));
    }

    // One artist whatever the letter case of its folders; word counts count characters.
    void artistNamesIgnoreCaseAndWordCountsCountCharacters()
    {
        MediaTree tree;
        tree.add(u"M/Star1/a.mp3"_s);
        tree.add(u"M/star1/b.mp3"_s);
        tree.add(u"N/STAR1/c.mp3"_s);
        tree.add(QString::fromUtf8("M/Nova/\U00020000.mp3"));
        tree.add(QString::fromUtf8("M/Nova/\U0001F3A4 Mic.mp3"));
        TestLibrary lib;
        QCOMPARE(rebuild(lib, {tree.path(u"M"_s), tree.path(u"N"_s)}).artists, 2);
        QCOMPARE(artists(lib), (QStringList{u"1 Nova NOVA FS"_s, u"2 Star STAR MS"_s}));
        const QList<Song> list = songs(lib, tree.root());
        for (const QString &name : {u"a"_s, u"b"_s, u"c"_s})
            QCOMPARE(find(list, name)->swanid.toInt(), 2);
        // U+20000 lies outside the Basic Multilingual Plane and takes two UTF-16 units, yet counts
        // as 1; the microphone emoji, a space and Mic count 5.
        QCOMPARE(find(list, QString::fromUtf8("\U00020000"))->zsid, 1);
        QCOMPARE(find(list, QString::fromUtf8("\U0001F3A4 Mic"))->zsid, 5);
    }

    // The first rebuild stores 30 songs under one artist. Zed/new.mp3 is then added, so a rebuild
    // that went through would change both tables.
    void failedOrStoppedRunKeepsThePreviousLibrary()
    {
        MediaTree tree;
        for (int i = 0; i < 30; ++i)
            tree.add(QString(u"M/Star1/song %1.mp3"_s).arg(i));
        TestLibrary lib;
        QCOMPARE(rebuild(lib, {tree.path(u"M"_s)}).songs, 30);
        tree.add(u"M/Zed/new.mp3"_s);

        // A database failure halfway.
        {
            // Empty suffix filter and codes numbered anew, set directly rather than through
            // rebuild().
            LibraryGenerator generator(lib.config(), {{tree.path(u"M"_s)}, {}, 0x0804});
            generator.setPlayerCloser([](QString *) { return true; });
            int calls = 0;
            // The tenth call of the key function throws SqlError partway through the scan, and
            // run() must turn it into a Failed result carrying the error's text. Calls before it
            // return the first letter of each text.
            generator.setKeyFunction([&calls](const QString &text) {
                if (++calls == 10)
                    throw SqlError(u"database or disk is full"_s);
                return text.left(1);
            });
            const GeneratorResult result = generator.run();
            QCOMPARE(result.outcome, GeneratorResult::Failed);
            QCOMPARE(result.message, QString(u"database or disk is full"_s));
        }
        // A stop asked for from another thread's point of view: the progress callback.
        {
            LibraryGenerator generator(lib.config(), {{tree.path(u"M"_s)}, {}, 0x0804});
            generator.setPlayerCloser([](QString *) { return true; });
            GeneratorProgress progress;
            // Index 1 is the second artist folder, Zed after Star1, so cancel is asked for after
            // the scan has begun.
            progress.artistFolderStarted = [&generator](int index, const QString &) {
                if (index == 1)
                    generator.requestCancel();
            };
            generator.setProgress(progress);
            QCOMPARE(generator.run().outcome, GeneratorResult::Cancelled);
        }
        // A player that will not let go of the database.
        {
            LibraryGenerator generator(lib.config(), {{tree.path(u"M"_s)}, {}, 0x0804});
            // The closer fills in the error and returns false; that text becomes the result's
            // message.
            generator.setPlayerCloser([](QString *error) {
                *error = u"The player did not close"_s;
                return false;
            });
            const GeneratorResult result = generator.run();
            QCOMPARE(result.outcome, GeneratorResult::PlayerDidNotClose);
            QCOMPARE(result.message, QString(u"The player did not close"_s));
        }
        // After all three runs the library still holds 30 songs and one artist: Zed and new.mp3
        // were never written.
        Database db(lib.config());
        QCOMPARE(db.scalar(u"select count(*) from vcdgqb"_s).toInt(), 30);
        QCOMPARE(db.scalar(u"select count(*) from gxflb"_s).toInt(), 1);
    }

    // A rebuild started from the window runs below the computer's other work
    // (rooms, the desk or the library's server on the same machine) where it
    // holds nothing they wait for: on a server. On SQLite, whose write lock
    // it holds throughout, it keeps its priority, as does the window's thread.
    void aRebuildFromTheWindowRunsAtALowerPriorityOnAServer()
    {
        MediaTree tree;
        tree.add(u"M/Star1/a.mp3"_s);
        TestLibrary lib;
        // Nice value of the test's own thread, read by thread id because the priority is set per
        // thread.
        const int before = ::getpriority(PRIO_PROCESS, id_t(::gettid()));
        GeneratorRunner runner;
        // -100 lies outside the nice range, so if status is never emitted the compare below fails.
        std::atomic_int rebuildNice{-100};
        connect(
            &runner, &GeneratorRunner::status, this,
            [&rebuildNice] { rebuildNice = ::getpriority(PRIO_PROCESS, id_t(::gettid())); }, Qt::DirectConnection);
        QSignalSpy finished(&runner, &GeneratorRunner::finished);
        // The rebuild runs on another thread; finished.wait spins the event loop for up to 60 s
        // until the signal arrives.
        runner.start(lib.config(), {{tree.path(u"M"_s)}, MarkerFilter, 0x0804}, u"venue-test-no-player"_s);
        QVERIFY(finished.wait(60000));
        QVERIFY(finished.first().first().value<GeneratorResult>().succeeded());
        const bool server = lib.config().engine == DatabaseConfig::PostgreSQL;
        // On PostgreSQL the rebuild thread runs at nice 10, or at the caller's value if that is
        // already higher: with before 0 it is 10, with before 15 it stays 15. On SQLite it equals
        // before.
        QCOMPARE(rebuildNice.load(), server ? qMax(before, 10) : before);
        // The test's own thread is left as it was.
        QCOMPARE(::getpriority(PRIO_PROCESS, id_t(::gettid())), before);
    }

    // Song codes over three rebuilds of one tree, with the switch as each row
    // sets it per rebuild ("k" kept, "-" numbered anew in scan order). Between
    // the first and the second: an artist folder that sorts before the others
    // is added, a song removed, a song renamed, a file moved to another artist
    // folder. Between the second and the third: the song with the highest
    // code is removed and another artist added.
    void songCodesOverRebuilds_data()
    {
        QTest::addColumn<QString>("switches");
        QTest::addColumn<QStringList>("codes"); // after each rebuild, by song name
        // The first rebuild numbers songs in scan order: Bravo, then Charlie1, then Delta.
        const QString first = u"b1=1 b2=2 c1=3 d1=4"_s;
        QTest::newRow("a new library, kept")
            << u"kkk"_s << QStringList{first, u"a1=5 b1=1 b2 live=6 d1=7"_s, u"a1=5 b1=1 b2 live=6 e1=8"_s};
        QTest::newRow("off: numbered anew")
            << u"---"_s << QStringList{first, u"a1=1 b1=2 b2 live=3 d1=4"_s, u"a1=1 b1=2 b2 live=3 e1=4"_s};
        QTest::newRow("turned on for an existing library")
            << u"--k"_s << QStringList{first, u"a1=1 b1=2 b2 live=3 d1=4"_s, u"a1=1 b1=2 b2 live=3 e1=5"_s};
        QTest::newRow("turned off again")
            << u"kk-"_s << QStringList{first, u"a1=5 b1=1 b2 live=6 d1=7"_s, u"a1=1 b1=2 b2 live=3 e1=4"_s};
    }

    void songCodesOverRebuilds()
    {
        QFETCH(QString, switches);
        QFETCH(QStringList, codes);
        MediaTree tree;
        tree.add(u"M/Bravo/b1.mp3"_s);
        tree.add(u"M/Bravo/b2.mp3"_s);
        tree.add(u"M/Charlie1/c1.mp3"_s);
        tree.add(u"M/Delta/d1.mp3"_s);
        TestLibrary lib;
        const QStringList main{tree.path(u"M"_s)};
        // Pairs are sorted by text so the comparison does not depend on gqid order.
        auto codesNow = [&] {
            QStringList pairs;
            for (const Song &song : songs(lib, tree.root()))
                pairs << QString(u"%1=%2"_s).arg(song.name).arg(song.serial);
            pairs.sort();
            return pairs.join(u' ');
        };
        auto rebuildWith = [&](int step) {
            // Each step reads its own switch: k keeps codes for that rebuild, and any other
            // character numbers anew.
            const bool keep = switches.at(step) == u'k';
            const GeneratorResult result = rebuild(lib, main, MarkerFilter, 0x0804, {}, keep);
            QCOMPARE(result.outcome, GeneratorResult::Success);
            if (keep && step > 0) {
                // The second finds three new (a1, b2 live, d1 moved) and three gone (c1, b2,
                // d1 where it was); the third one of each (e1; d1).
                QCOMPARE(result.newSongs, step == 1 ? 3 : 1);
                QCOMPARE(result.removedSongs, step == 1 ? 3 : 1);
            }
            QCOMPARE(result.codesKept, keep);
            QCOMPARE(result.statusText, GeneratorTexts::Success);
            // Logs each step's codes so a failing row can be followed in the test output.
            qInfo().noquote()
                << QString(u"rebuild %1 (%2): %3"_s).arg(step + 1).arg(keep ? u"kept"_s : u"anew"_s, codesNow());
        };

        rebuildWith(0);
        QCOMPARE(codesNow(), codes[0]);

        // Alpha sorts before the others. c1 goes, b2 is renamed, and d1 moves from Delta to Bravo,
        // leaving Delta empty.
        tree.add(u"M/Alpha/a1.mp3"_s);
        QVERIFY(QFile::remove(tree.path(u"M/Charlie1/c1.mp3"_s)));
        QVERIFY(QFile::rename(tree.path(u"M/Bravo/b2.mp3"_s), tree.path(u"M/Bravo/b2 live.mp3"_s)));
        QVERIFY(QFile::rename(tree.path(u"M/Delta/d1.mp3"_s), tree.path(u"M/Bravo/d1.mp3"_s)));
        rebuildWith(1);
        QCOMPARE(codesNow(), codes[1]);

        // d1 held the highest code, 7 in the kept rows.
        QVERIFY(QFile::remove(tree.path(u"M/Bravo/d1.mp3"_s)));
        tree.add(u"M/Echo/e1.mp3"_s);
        rebuildWith(2);
        QCOMPARE(codesNow(), codes[2]);
    }

    // Five digits bound the codes: new songs that would need a sixth are
    // refused with the way out, and the library stays as it was.
    void keptCodesStopAtFiveDigits()
    {
        MediaTree tree;
        tree.add(u"M/Nova/a.mp3"_s);
        TestLibrary lib;
        const QStringList main{tree.path(u"M"_s)};
        QCOMPARE(rebuild(lib, main, MarkerFilter, 0x0804, {}, true).outcome, GeneratorResult::Success);
        // Sets the recorded highest code to one below LibraryGenerator::HighestSongCode, so the
        // three new songs b, c and d cannot all receive a code within the bound.
        Database(lib.config()).exec(u"update songcodes set highest = ?"_s, {LibraryGenerator::HighestSongCode - 1});
        tree.add(u"M/Nova/b.mp3"_s);
        tree.add(u"M/Nova/c.mp3"_s);
        tree.add(u"M/Nova/d.mp3"_s);
        const GeneratorResult refused = rebuild(lib, main, MarkerFilter, 0x0804, {}, true);
        QCOMPARE(refused.outcome, GeneratorResult::Failed);
        QCOMPARE(refused.message, GeneratorTexts::CodesExhausted.arg(99999).arg(2));
        // The refused run stores nothing: a alone remains, still with code 1.
        QCOMPARE(songs(lib, tree.root()).size(), 1);
        QCOMPARE(songs(lib, tree.root()).first().serial, 1);

        // Numbered anew once, then kept again from there.
        QCOMPARE(rebuild(lib, main, MarkerFilter, 0x0804, {}, false).songs, 4);
        tree.add(u"M/Nova/e.mp3"_s);
        QCOMPARE(rebuild(lib, main, MarkerFilter, 0x0804, {}, true).newSongs, 1);
        // Kept again, e follows the anew numbering's highest, 4, so the near-limit value set
        // earlier no longer applies.
        QCOMPARE(find(songs(lib, tree.root()), u"e"_s)->serial, 5);
    }

    // Until the owner chooses, a library without songs (a new venue) keeps
    // codes and one with songs does not; the answer is written down.
    void keepingCodesDefaultsByLibrary()
    {
        MediaTree tree;
        tree.add(u"M/Nova/a.mp3"_s);
        TestLibrary fresh;
        TestLibrary listed;
        QCOMPARE(rebuild(listed, {tree.path(u"M"_s)}).songs, 1);
        // Both libraries run the same steps; isNew picks the expected default.
        for (const TestLibrary *lib : {&fresh, &listed}) {
            const bool isNew = lib == &fresh;
            // No choice has been stored for either folder yet.
            QVERIFY(!ManagerConfig::keepSongCodes(lib->folder()).has_value());
            Database db(lib->config());
            // With no stored choice the default comes from the library: the empty one keeps codes,
            // the one with a song does not.
            QCOMPARE(LibraryGenerator::resolveKeepSongCodes(lib->folder(), db), isNew);
            // resolveKeepSongCodes also stores the default it chose.
            QVERIFY(ManagerConfig::keepSongCodes(lib->folder()) == std::optional<bool>(isNew));
            ManagerConfig::saveKeepSongCodes(lib->folder(), !isNew); // the owner's choice stands
            // Once saved, the opposite choice wins over the library's contents.
            QCOMPARE(LibraryGenerator::resolveKeepSongCodes(lib->folder(), db), !isNew);
        }
    }

    void progressFollowsTheScan()
    {
        MediaTree tree;
        tree.add(u"M/Star1/a.mp3"_s);
        tree.add(u"M/Zed/b.mp3"_s);
        TestLibrary lib;
        QStringList events;
        GeneratorProgress progress;
        progress.status = [&](const QString &text) { events << u"status "_s + text; };
        // mainFolderStarted gets the index and the artist folder names found in it, joined here by
        // commas.
        progress.mainFolderStarted = [&](int i, const QString &, const QStringList &names) {
            events << QString(u"main %1 %2"_s).arg(i).arg(names.join(u','));
        };
        progress.artistFolderStarted = [&](int i, const QString &name) {
            events << QString(u"artist %1 %2"_s).arg(i).arg(name);
        };
        // songsFound reports the running total, 1 after Star1 and 2 after Zed, not a count per
        // folder.
        progress.songsFound = [&](int n) { events << QString(u"songs %1"_s).arg(n); };
        rebuild(lib, {tree.path(u"M"_s)}, MarkerFilter, 0x0804, progress);
        // Order: one status line, the main folder with both artists, then each artist's start
        // followed by the total so far.
        QCOMPARE(events, (QStringList{u"status "_s + GeneratorTexts::Generating, u"main 0 Star1,Zed"_s,
                                      u"artist 0 Star1"_s, u"songs 1"_s, u"artist 1 Zed"_s, u"songs 2"_s}));
    }
};

QTEST_GUILESS_MAIN(TestGenerator)
#include "tst_generator.moc"
