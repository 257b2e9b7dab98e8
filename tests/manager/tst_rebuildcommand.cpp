// "Tunekeep --rebuild" as a venue runs it from a terminal, over a tree of a
// few thousand songs, on the engine of this run.
#include "shared/Database.h"
#include "support/MediaTree.h"
#include "support/TestDatabases.h"
#include "support/TunekeepRun.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QSqlQuery>
#include <QTest>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {
// Trims first, so a newline after the final message does not make the last line empty; an empty
// text gives an empty string.
QString lastLine(const QString &text)
{
    return text.trimmed().split(u'\n').last();
}

// Artists and titles in simplified and traditional Chinese and English.
const QStringList ArtistNames{u"周杰伦1"_s, u"鄧麗君0"_s,        u"王菲0"_s, u"Beyond3"_s,
                              u"S.H.E2"_s,  u"Guns N' Roses3"_s, u"Adele"_s, u"张学友1"_s};
// Picked by s % 10 in the first test: s = 6, 16, 26 … are all "Hello", s = 7 is "Rock 'n' Roll"
// and s = 5 is 海闊天空.
const QStringList TitleWords{u"月亮"_s,     u"朋友"_s,  u"Love"_s,          u"晴天"_s, u"愛情"_s,
                             u"海闊天空"_s, u"Hello"_s, u"Rock 'n' Roll"_s, u"后来"_s, u"時光"_s};
} // namespace

class TestRebuildCommand : public QObject
{
    Q_OBJECT
private slots:
    void rebuildsAFewThousandSongs()
    {
        // Each of the 2 × 8 artist folders gets 198 songs split by s % 3 into three groups of 66:
        // s = 0, 3, … 195 directly in the artist folder, s % 3 == 1 in Hits/ and s % 3 == 2 in
        // "Karaoke 2/".
        MediaTree tree;
        int expected = 0;
        for (int m = 0; m < 2; ++m) {
            for (int a = 0; a < ArtistNames.size(); ++a) {
                const QString artist = QString(u"Main%1/%2"_s).arg(m + 1).arg(ArtistNames[a]);
                for (int s = 0; s < 198; ++s) {
                    const QString child = s % 3 == 0 ? u""_s : (s % 3 == 1 ? u"Hits/"_s : u"Karaoke 2/"_s);
                    // A song's file name is its title word, a space and s, so s = 7 gives
                    // "<artist>/Hits/Rock 'n' Roll 7.mp4".
                    tree.add(QString(u"%1/%2%3 %4.mp4"_s).arg(artist, child, TitleWords[s % TitleWords.size()]).arg(s));
                    ++expected;
                }
                // These marker and picture files carry the extensions given to --filter and add
                // nothing to expected; the checks below expect the 66 songs beside _Mandarin.Lang
                // to get yyid 2 and the 66 beside _NewSong.Music to be new songs.
                tree.add(artist + u"/_Mandarin.Lang"_s);
                tree.add(artist + u"/Hits/_NewSong.Music"_s);
                tree.add(artist + u"/cover.jpg"_s);
                tree.add(artist + u"/Live Disc/_Live in Taipei.DVD"_s);
                tree.add(artist + u"/Live Disc/VIDEO_TS/VIDEO_TS.IFO"_s);
                tree.add(artist + u"/Live Disc/VIDEO_TS/VTS_01_1.VOB"_s);
                // Broken Disc differs from Live Disc only in having no VIDEO_TS/VIDEO_TS.IFO.
                tree.add(artist + u"/Broken Disc/_Nothing.DVD"_s);
                tree.add(artist + u"/Broken Disc/VIDEO_TS/VTS_01_1.VOB"_s);
                // One song per artist from the disc folders, matching the dvd = 1 count of 2 × 8
                // below, so expected ends at 2 × 8 × 199 = 3184.
                expected += 1;
            }
        }
        TestLibrary lib;
        // Both main folders go to one rebuild; the filter lists extensions joined by '|', with a
        // trailing '|'.
        const TunekeepRun run = runTunekeep(lib.folder(), {u"--rebuild"_s, tree.path(u"Main1"_s), tree.path(u"Main2"_s),
                                                           u"--filter"_s, u".JPG|.LANG|.MUSIC|.DVD|"_s});
        QVERIFY2(run.exitCode == 0, qPrintable(run.out + run.err));
        QCOMPARE(lastLine(run.out), QString(u"Media library is setup successfully!"_s));
        // The artist count is 8, not 16: the same artist folder under Main1 and Main2 counts once.
        QVERIFY2(run.out.contains(QString(u"%1 songs, %2 artists"_s).arg(expected).arg(ArtistNames.size())),
                 qPrintable(run.out));

        Database db(lib.config());
        // Together with max(serial) below, this shows the serials reach exactly the number of
        // songs.
        QCOMPARE(db.scalar(u"select count(*) from vcdgqb"_s).toInt(), expected);
        QCOMPARE(db.scalar(u"select min(gqid) from vcdgqb"_s).toInt(), 1);
        QCOMPARE(db.scalar(u"select max(serial) from vcdgqb"_s).toInt(), expected);
        QCOMPARE(db.scalar(u"select count(*) from vcdgqb where dvd = 1"_s).toInt(), 2 * ArtistNames.size());
        // 66 per artist folder are the songs with s % 3 == 0, those in the same folder as
        // _Mandarin.Lang; songs in Hits/, "Karaoke 2/" and Live Disc are not counted here.
        QCOMPARE(db.scalar(u"select count(*) from vcdgqb where yyid = 2"_s).toInt(), 2 * ArtistNames.size() * 66);
        // 66 per artist folder are the songs with s % 3 == 1, those in Hits/ next to
        // _NewSong.Music.
        QCOMPARE(db.scalar(u"select count(*) from vcdgqb where newsong = true"_s).toInt(), 2 * ArtistNames.size() * 66);
        // 66 per artist folder are the songs with s % 3 == 2, the ones under "Karaoke 2/".
        QCOMPARE(db.scalar(u"select count(*) from vcdgqb where channel = 2"_s).toInt(), 2 * ArtistNames.size() * 66);
        // The stored name drops the folder name's trailing digit ("Guns N' Roses3" becomes "Guns
        // N' Roses"), and py keeps the letters uppercased, with the spaces and apostrophe left
        // out.
        QCOMPARE(db.scalar(u"select py from gxflb where name = ?"_s, {u"Guns N' Roses"_s}).toString(),
                 QString(u"GUNSNROSES"_s));
        // The folder "鄧麗君0" is stored without its digit, and its py has three letters for the
        // three characters.
        QCOMPARE(db.scalar(u"select py from gxflb where name = ?"_s, {u"鄧麗君"_s}).toString(), QString(u"DLJ"_s));
        // For the folder "S.H.E2" the sex column is expected to be false.
        QCOMPARE(db.scalar(u"select sex from gxflb where name = ?"_s, {u"S.H.E"_s}).toBool(), false);
        // A song's py keeps the digits of its number: s = 7 is title word 7, stored under Hits/,
        // with the spaces and apostrophes gone.
        QCOMPARE(db.scalar(u"select py from vcdgqb where songname = ?"_s, {u"Rock 'n' Roll 7"_s}).toString(),
                 QString(u"ROCKNROLL7"_s));
        // s = 5 picks 海闊天空 and lands in "Karaoke 2/"; the song name has neither folder nor
        // extension.
        QCOMPARE(db.scalar(u"select py from vcdgqb where songname = ?"_s, {u"海闊天空 5"_s}).toString(),
                 QString(u"HKTK5"_s));
        // Folders and files are taken in name order without regard to case:
        // Adele's own files first, "Hello 126" before "Hello 6".
        QCOMPARE(db.scalar(u"select songname from vcdgqb where serial = 1"_s).toString(), QString(u"Hello 126"_s));
        // Adele's direct "Hello" songs are s = 6, 36, 66, 96, 126, 156, 186 (s % 10 == 6 and s % 3
        // == 0); compared as text, "Hello 126" < "Hello 156" < "Hello 186" < "Hello 36", and
        // "Hello" comes before "Love" and "Rock 'n' Roll".
        QCOMPARE(db.scalar(u"select songname from vcdgqb where serial = 2"_s).toString(), QString(u"Hello 156"_s));
    }

    void usesTheFilterFileAndReportsFailures()
    {
        MediaTree tree;
        tree.add(u"M/Nova/a.mp3"_s);
        tree.add(u"M/Nova/b.txt"_s);
        TestLibrary lib;
        // A filter file in the library folder is used when no --filter is given; it leaves out
        // .TXT, so only a.mp3 counts.
        QFile filter(lib.folder() + u"filtersearch.dat"_s);
        QVERIFY(filter.open(QIODevice::WriteOnly));
        filter.write("[FILETYPE]\ndata=.TXT|\n");
        filter.close();
        TunekeepRun run = runTunekeep(lib.folder(), {u"--rebuild"_s, tree.path(u"M"_s)});
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.out.contains(u"1 songs, 1 artists"_s));

        // A path that does not exist fails with a nonzero exit and the reason on stderr.
        run = runTunekeep(lib.folder(), {u"--rebuild"_s, tree.path(u"no such folder"_s)});
        QVERIFY(run.exitCode != 0);
        QVERIFY(run.err.contains(u"is not a folder"_s));

        // A main folder whose only artist folder is empty also fails, but its message is the last
        // line of stdout.
        tree.addFolder(u"Empty/Nova"_s);
        run = runTunekeep(lib.folder(), {u"--rebuild"_s, tree.path(u"Empty"_s)});
        QVERIFY(run.exitCode != 0);
        QCOMPARE(lastLine(run.out),
                 QString(u"The main folder is not correct or the program can not find songs in the folder."_s));
    }

    // Every mode of the command line, run without a display: its exit code,
    // its words, and a library that only a good rebuild changes.
    void exitCodesAndTexts_data()
    {
        // %M: a main folder of two songs, %E: an empty one, %G: one with a GBK
        // name, %Z: one with a song and a zip file that is no song.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("stream");
        QTest::addColumn<QString>("text");
        // songsAfter is the library's song count after the run; every row starts from a rebuild of
        // %M with its two songs, so 2 means the library was left as it was.
        QTest::addColumn<int>("songsAfter");
        QTest::newRow("--help") << QStringList{u"--help"_s} << 0 << "out"
                                << "Usage: Tunekeep" << 2;
        QTest::newRow("-h") << QStringList{u"-h"_s} << 0 << "out"
                            << "--rebuild DIR" << 2;
        QTest::newRow("unknown option") << QStringList{u"--bogus"_s} << 1 << "err"
                                        << "Unknown option --bogus." << 2;
        // "%M/gone" is a folder inside %M that does not exist; the first folder is fine, and the
        // whole run is still refused.
        QTest::newRow("missing folder") << QStringList{u"--rebuild"_s, u"%M"_s, u"%M/gone"_s} << 1 << "err"
                                        << "/gone is not a folder." << 2;
        // "%M/" names the same folder as "%M", so a trailing slash does not make it a second
        // folder.
        QTest::newRow("folder twice") << QStringList{u"--rebuild"_s, u"%M"_s, u"%M/"_s} << 1 << "err"
                                      << "is already listed" << 2;
        QTest::newRow("no songs") << QStringList{u"--rebuild"_s, u"%E"_s} << 2 << "out"
                                  << "No songs found; the library was left as it was." << 2;
        // Exit code 3 with 1 song after: the rebuild goes through with the one good song and names
        // the left-out file on stderr.
        QTest::newRow("a name that is not UTF-8") << QStringList{u"--rebuild"_s, u"%G"_s} << 3 << "err"
                                                  << "left out (name not UTF-8)" << 1;
        // The same partial outcome for a .zip that does not hold a valid archive: d.mp3 stays,
        // e.zip is named on stderr with the reason.
        QTest::newRow("a zip file that is no song")
            << QStringList{u"--rebuild"_s, u"%Z"_s} << 3 << "err"
            << "left out (not a zipped CD+G song): %Z/Nova/e.zip (it is not a zip archive)" << 1;
        // The book path is inside the empty folder; the test function checks afterwards that no
        // file was written there.
        QTest::newRow("song book of an unknown kind")
            << QStringList{u"--songbook"_s, u"code"_s, u"%E/book.docx"_s} << 2 << "err"
            << "unknown kind of file" << 2;
    }

    void exitCodesAndTexts()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, stream);
        QFETCH(QString, text);
        QFETCH(int, songsAfter);
        // The tree is built again for each row, so no row sees another's files.
        MediaTree tree;
        tree.add(u"M/Nova/a.mp3"_s);
        tree.add(u"M/Star1/b.mp3"_s);
        tree.addFolder(u"E"_s);
        tree.add(u"G/Nova/c.mp3"_s);
        tree.add(u"Z/Nova/d.mp3"_s);
        tree.add(u"Z/Nova/e.zip"_s, "not a zip");
        // The name is raw bytes appended to the encoded folder path, so it is not valid UTF-8; it
        // is opened through fopen because a QString name would be encoded again.
        const QByteArray gbk = QFile::encodeName(tree.path(u"G/Nova/"_s)) + "\xB8\xE8.mp3";
        QFile gbkFile;
        // AutoCloseHandle makes close() also close the FILE* that fopen returned.
        QVERIFY(gbkFile.open(::fopen(gbk.constData(), "w"), QIODevice::WriteOnly, QFileDevice::AutoCloseHandle));
        gbkFile.close();
        TestLibrary lib;
        // Gives the library %M's two songs, the baseline that songsAfter = 2 stands for.
        QCOMPARE(runTunekeep(lib.folder(), {u"--rebuild"_s, tree.path(u"M"_s)}).exitCode, 0);

        // Placeholders are replaced inside each argument, so "%M/gone" becomes the real path of M
        // followed by "/gone".
        for (QString &arg : args)
            arg.replace(u"%M"_s, tree.path(u"M"_s))
                .replace(u"%E"_s, tree.path(u"E"_s))
                .replace(u"%G"_s, tree.path(u"G"_s))
                .replace(u"%Z"_s, tree.path(u"Z"_s));
        // Only the zip row's expected text holds a placeholder.
        text.replace(u"%Z"_s, tree.path(u"Z"_s));
        const TunekeepRun run = runTunekeep(lib.folder(), args, false);
        QVERIFY2(run.exitCode == exitCode, qPrintable(QString::number(run.exitCode) + u" "_s + run.out + run.err));
        QVERIFY2((stream == u"out" ? run.out : run.err).contains(text), qPrintable(run.out + run.err));
        // The run must not write warnings that mention XDG_RUNTIME_DIR or QPainter to stderr.
        QVERIFY2(!run.err.contains(u"XDG_RUNTIME_DIR"_s) && !run.err.contains(u"QPainter"_s), qPrintable(run.err));
        // No row may leave a song book file in E, not even the row whose book kind is refused.
        QVERIFY(!QFile::exists(tree.path(u"E/book.docx"_s)));
        Database db(lib.config());
        QCOMPARE(db.scalar(u"select count(*) from vcdgqb"_s).toInt(), songsAfter);
    }

    void createDatabaseMakesTheTablesOnceOnly()
    {
        // An empty database: a new SQLite file, or a new database on the server.
        TestLibrary configured; // only for its configuration of the server
        // For SQLite the library file will be made in this empty folder; for PostgreSQL a
        // configuration written into it points at a new, empty database.
        QTemporaryDir folder;
        QString dropDatabase;
        if (TestLibrary::engineUnderTest() == DatabaseConfig::PostgreSQL) {
            // The process id in the name keeps concurrent runs of this test on one server apart.
            dropDatabase = u"venue_created_"_s + QString::number(QCoreApplication::applicationPid());
            Database admin(testServer());
            // A leftover database of the same name is dropped first, so the created one is always
            // empty.
            admin.exec(u"drop database if exists "_s + dropDatabase);
            admin.exec(u"create database "_s + dropDatabase);
            QFile cfg(folder.filePath(u"ztManagercfg.dat"_s));
            QVERIFY(cfg.open(QIODevice::WriteOnly));
            // The port comes from the configured library, so the new database is on the same
            // server as the other tests.
            cfg.write(QString(u"[Database]\nEngine=postgresql\nHost=127.0.0.1\nPort=%1\nName=%2\nUser=postgres\n"_s)
                          .arg(configured.config().port)
                          .arg(dropDatabase)
                          .toUtf8());
        }
        TunekeepRun run = runTunekeep(folder.path(), {u"--create-database"_s});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        {
            Database db(DatabaseConfig::library(folder.path()));
            // A new library starts with language id 1 named "English".
            QCOMPARE(db.scalar(u"select name from yyflb where yyid = 1"_s).toString(), QString(u"English"_s));
            // A marker row: if the second run made the tables again, it would be gone.
            db.exec(u"insert into czyb (name, pw, system) values ('Kept', 'x', true)"_s);
        }
        run = runTunekeep(folder.path(), {u"--create-database"_s});
        // The second run refuses with exit code 1 instead of making the tables again.
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(u"already holds the tables"_s), qPrintable(run.err));
        {
            Database db(DatabaseConfig::library(folder.path()));
            // Only the marker row is there: the second run neither replaced the table nor added
            // rows to it.
            QCOMPARE(db.scalar(u"select count(*) from czyb"_s).toInt(), 1);
        }
        if (!dropDatabase.isEmpty()) {
            Database admin(testServer());
            // "with (force)" drops the database even if connections to it are still open.
            admin.exec(u"drop database "_s + dropDatabase + u" with (force)"_s);
        }
    }

    // The main folders of the last --rebuild (or of the window) are used by
    // a --rebuild without folders; one that is gone now is refused by name,
    // and the library is kept.
    void rebuildWithoutFoldersUsesTheRememberedOnes()
    {
        MediaTree tree;
        tree.add(u"M1/Nova/a.mp3"_s);
        tree.add(u"M2/Star1/b.mp3"_s);
        TestLibrary lib;
        // With no folder given and none remembered yet, the rebuild is refused with exit code 1.
        TunekeepRun run = runTunekeep(lib.folder(), {u"--rebuild"_s});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(u"Please choose your media main folder."_s), qPrintable(run.err));

        // M2 is listed before M1; that order is kept and printed by the next run.
        run = runTunekeep(lib.folder(), {u"--rebuild"_s, tree.path(u"M2"_s), tree.path(u"M1"_s)});
        QCOMPARE(run.exitCode, 0);
        {
            Database db(lib.config());
            // Emptying the songs lets the count below show that the run without folders really
            // rebuilt.
            db.exec(u"delete from vcdgqb"_s);
        }
        run = runTunekeep(lib.folder(), {u"--rebuild"_s});
        QVERIFY2(run.exitCode == 0, qPrintable(run.out + run.err));
        QVERIFY2(
            run.out.contains(u"The main folders listed last: %1, %2"_s.arg(tree.path(u"M2"_s), tree.path(u"M1"_s))),
            qPrintable(run.out));
        // Both remembered folders were read again, giving back the two songs.
        QCOMPARE(Database(lib.config()).scalar(u"select count(*) from vcdgqb"_s).toInt(), 2);

        // Renaming M1 makes one remembered folder missing.
        QVERIFY(QDir().rename(tree.path(u"M1"_s), tree.path(u"M1 unmounted"_s)));
        run = runTunekeep(lib.folder(), {u"--rebuild"_s});
        QCOMPARE(run.exitCode, 1);
        // The refusal names each missing folder on its own line.
        QVERIFY2(run.err.contains(u"missing now:\n%1\n"_s.arg(tree.path(u"M1"_s))), qPrintable(run.err));
        // The refused run leaves the library's two songs in place.
        QCOMPARE(Database(lib.config()).scalar(u"select count(*) from vcdgqb"_s).toInt(), 2);
    }

    // A new venue keeps its song codes: after a second rebuild, over a tree
    // with an artist folder that sorts before the others and a song gone, the
    // printed book shows the codes the library has, which are the first ones.
    void theSongBookShowsTheKeptCodes()
    {
        MediaTree tree;
        tree.add(u"M/Bravo/b1.mp3"_s);
        tree.add(u"M/Bravo/b2.mp3"_s);
        tree.add(u"M/Charlie/c1.mp3"_s);
        TestLibrary lib;
        // The first rebuild numbers in name order: b1 1, b2 2, c1 3.
        QCOMPARE(runTunekeep(lib.folder(), {u"--rebuild"_s, tree.path(u"M"_s)}).exitCode, 0);
        tree.add(u"M/Alpha/a1.mp3"_s);
        QVERIFY(QFile::remove(tree.path(u"M/Bravo/b2.mp3"_s)));
        // Without folders the remembered M is used again.
        const TunekeepRun second = runTunekeep(lib.folder(), {u"--rebuild"_s});
        QVERIFY2(second.exitCode == 0, qPrintable(second.out + second.err));
        QVERIFY2(second.out.contains(u"3 songs found: 1 new, 1 removed (codes kept)"_s), qPrintable(second.out));
        QCOMPARE(lastLine(second.out), QString(u"Media library is setup successfully!"_s));

        QMap<QString, int> library;
        {
            Database db(lib.config());
            QSqlQuery q = db.exec(u"select songname, serial from vcdgqb"_s);
            while (q.next())
                library.insert(q.value(0).toString(), q.value(1).toInt());
        }
        // a1 gets 4, the next code after the highest, though Alpha sorts first; b2's code 2 is not
        // given out again, and b1 and c1 keep theirs.
        QCOMPARE(library, (QMap<QString, int>{{u"a1"_s, 4}, {u"b1"_s, 1}, {u"c1"_s, 3}}));

        // The template is copied into the library folder under the name the song book is made
        // from.
        QVERIFY(QFile::copy(QStringLiteral(SONGBOOK_TEMPLATE), lib.folder() + u"DevidaduSongList.fr3"_s));
        const QString csvPath = lib.folder() + u"book.csv"_s;
        const TunekeepRun book = runTunekeep(lib.folder(), {u"--songbook"_s, u"code"_s, csvPath});
        QVERIFY2(book.exitCode == 0, qPrintable(book.out + book.err));
        QFile csv(csvPath);
        QVERIFY(csv.open(QIODevice::ReadOnly));
        QMap<QString, int> printed;
        // Only lines whose first ';'-separated cell is a number and that have a second cell are
        // taken as song rows; other lines are skipped.
        for (const QString &line : QString::fromUtf8(csv.readAll()).split(u'\n')) {
            const QStringList cells = line.trimmed().split(u';');
            bool isCode = false;
            const int code = cells.value(0).toInt(&isCode);
            if (isCode && cells.size() > 1)
                printed.insert(cells.at(1), code);
        }
        // Each song's printed code must be the one stored in the library.
        QCOMPARE(printed, library);
    }

    void missingLibraryIsReported()
    {
        // Only SQLite has a library file that can be missing.
        if (TestLibrary::engineUnderTest() != DatabaseConfig::SQLite)
            QSKIP("a missing file is SQLite's case");
        MediaTree tree;
        tree.add(u"M/Nova/a.mp3"_s);
        QTemporaryDir emptyFolder;
        // The empty folder holds no library file.
        const TunekeepRun run = runTunekeep(emptyFolder.path(), {u"--rebuild"_s, tree.path(u"M"_s)});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(u"ORBDataBaseEN.dat"_s), qPrintable(run.err));
        // The error goes to stderr and stdout ends with just "Error".
        QCOMPARE(lastLine(run.out), QString(u"Error"_s));
        // The failed run must not create an empty library file as a side effect.
        QVERIFY(!QFile::exists(emptyFolder.filePath(u"ORBDataBaseEN.dat"_s)));
    }
};

QTEST_GUILESS_MAIN(TestRebuildCommand)
#include "tst_rebuildcommand.moc"
