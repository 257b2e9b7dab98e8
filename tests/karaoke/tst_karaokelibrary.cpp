// The library rule for karaoke songs: a .CDG or .LRC file is the song and
// its companion audio file gives no row of its own; other audio files are
// songs as before; a zip file is a song when it holds one CD+G song, and is
// otherwise left out and reported. An UltraStar .TXT file is a song under its
// headers' title and artist, and the files it names give no rows; subtitle
// scripts give none either. On the engine of this run.
#include "karaoke/KaraokeFiles.h"
#include "manager/LibraryGenerator.h"
#include "shared/Database.h"
#include "support/MediaTree.h"
#include "support/TestDatabases.h"
#include "support/ZipWriter.h"

#include <QFile>
#include <QSqlQuery>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QByteArray zipOf(const QList<QByteArray> &names)
{
    // A name ending in lower-case .cdg gets 2400 bytes of one repeated value; any other name,
    // x/Other.CDG included, gets 500 'a' bytes.
    ZipWriter zip;
    for (const QByteArray &name : names)
        zip.add(name, name.endsWith(".cdg") ? QByteArray(2400, '\x09') : QByteArray(500, 'a'));
    return zip.data();
}

} // namespace

// Runs LibraryGenerator over a MediaTree of named files, then compares the rows it wrote to the
// database, read back in serial order.
class KaraokeLibraryTest : public QObject
{
    Q_OBJECT
private slots:
    void companionAudioIsNoSong_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("filter"); // extensions the generator skips
        QTest::addColumn<QStringList>("songs");  // file names listed, in order
        // Song.mp3 and Other.ogg are companions of Song.cdg and Other.lrc and give no rows;
        // Plain.mp3 has no lyric file and stays.
        QTest::newRow("CD+G, LRC and a plain song")
            << QStringList{u"Song.cdg"_s, u"Song.mp3"_s, u"Other.lrc"_s, u"Other.ogg"_s, u"Plain.mp3"_s}
            << QStringList{} << QStringList{u"Other.lrc"_s, u"Plain.mp3"_s, u"Song.cdg"_s};
        QTest::newRow("case of names and extensions")
            << QStringList{u"LOUD.CDG"_s, u"loud.Mp3"_s, u"Quiet.LRC"_s, u"QUIET.flac"_s} << QStringList{}
            << QStringList{u"LOUD.CDG"_s, u"Quiet.LRC"_s};
        // Only audio whose base name equals the lyric file's counts as a companion: Song 2.mp3 and
        // Song.cdg.mp3 differ, and Song.mpg stays as a video.
        QTest::newRow("another base name or a video stays a song")
            << QStringList{u"Song.cdg"_s, u"Song 2.mp3"_s, u"Song.mpg"_s, u"Song.cdg.mp3"_s} << QStringList{}
            << QStringList{u"Song 2.mp3"_s, u"Song.cdg"_s, u"Song.cdg.mp3"_s, u"Song.mpg"_s};
        QTest::newRow("KAR has its own sound: the audio stays")
            << QStringList{u"Midi.kar"_s, u"Midi.mp3"_s} << QStringList{} << QStringList{u"Midi.kar"_s, u"Midi.mp3"_s};
        // With .CDG filtered out, the lyric file yields no row, so its audio is nobody's companion
        // and becomes the only song.
        QTest::newRow("a skipped .CDG leaves its audio a song")
            << QStringList{u"Song.cdg"_s, u"Song.mp3"_s} << QStringList{u".CDG"_s} << QStringList{u"Song.mp3"_s};
    }
    void companionAudioIsNoSong()
    {
        QFETCH(QStringList, files);
        QFETCH(QStringList, filter);
        QFETCH(QStringList, songs);
        MediaTree tree;
        for (const QString &file : files)
            tree.add(u"Songs1/Star1/"_s + file);
        TestLibrary lib;
        LibraryGenerator generator(lib.config(), {{tree.path(u"Songs1"_s)}, filter, 0x0804});
        generator.setPlayerCloser([](QString *) { return true; });
        const GeneratorResult result = generator.run();
        QCOMPARE(result.outcome, GeneratorResult::Success);
        // The count the generator reports must match the expected rows, not just the rows read
        // back.
        QCOMPARE(result.songs, songs.size());

        Database db(lib.config());
        QSqlQuery q = db.exec(u"select filepath from vcdgqb order by serial"_s);
        QStringList listed;
        while (q.next())
            listed << q.value(0).toString().section(u'/', -1);
        QCOMPARE(listed, songs);
    }

    // Archives of every kind in one folder: the songs among them are listed
    // under the archive's name, the others reported with their reason, and
    // the rebuild still succeeds.
    void zippedSongs()
    {
        MediaTree tree;
        const QString folder = u"Songs1/Star1/"_s;
        tree.add(folder + u"Pair.zip"_s, zipOf({"Pair.cdg", "Pair.mp3"}));
        // Entries in a subfolder and in other case still make one CD+G song, and the row is named
        // UPPER after the archive, not Other after its entry.
        tree.add(folder + u"UPPER.ZIP"_s, zipOf({"x/Other.CDG", "x/other.ogg"}));
        // Two .cdg entries, a name leading out of the archive with ../, and a file that is no zip
        // at all are each refused with the reason expected below.
        tree.add(folder + u"Two pairs.zip"_s, zipOf({"a.cdg", "a.mp3", "b.cdg", "b.mp3"}));
        tree.add(folder + u"Escape.zip"_s, zipOf({"../Escape.cdg", "../Escape.mp3"}));
        tree.add(folder + u"Not a zip.zip"_s, "plain text");
        tree.add(folder + u"Plain.mp3"_s);
        TestLibrary lib;
        LibraryGenerator generator(lib.config(), {{tree.path(u"Songs1"_s)}, {}, 0x0804});
        generator.setPlayerCloser([](QString *) { return true; });
        const GeneratorResult result = generator.run();
        QCOMPARE(result.outcome, GeneratorResult::Success);

        Database db(lib.config());
        QSqlQuery q = db.exec(u"select songname, filepath from vcdgqb order by serial"_s);
        QStringList listed;
        while (q.next())
            listed << q.value(0).toString() + u'=' + q.value(1).toString().section(u'/', -1);
        // Refused archives give no rows; each row reads as song name=file name.
        QCOMPARE(listed, (QStringList{u"Pair=Pair.zip"_s, u"Plain=Plain.mp3"_s, u"UPPER=UPPER.ZIP"_s}));

        QStringList refused = result.refusedArchives;
        // Sorted first, so the order in which the generator reports refusals does not matter.
        refused.sort();
        const QString base = tree.path(folder);
        QCOMPARE(refused, (QStringList{base + u"Escape.zip (the name ../Escape.cdg leads outside the archive)"_s,
                                       base + u"Not a zip.zip (it is not a zip archive)"_s,
                                       base + u"Two pairs.zip (it holds 2 .cdg files)"_s}));
        QVERIFY2(result.statusText.contains(u"3 zip files are not one CD+G song"_s), qPrintable(result.statusText));
        // Refused archives appear only as refusals, not among the skipped names.
        QVERIFY(result.skippedNames.isEmpty());
    }

    // Rows as "file|song name|artist", in code order.
    void ultraStarAndScripts_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("filter");
        QTest::addColumn<QStringList>("rows");
        // The filter names .TXT, yet Duet.txt still lists as an UltraStar song, while Notes.txt,
        // which is no song, is skipped by the same filter.
        const QStringList txtFilter{u".JPG"_s, u".TXT"_s};
        QTest::newRow("UltraStar: header title and artist, its sound no row, the .TXT filter no matter")
            << QStringList{u"Duet.txt"_s, u"Two Voices.wav"_s, u"cover.jpg"_s} << txtFilter
            << QStringList{u"Duet.txt|Two Voices|Test Pair"_s};
        // Clip.txt names song.mp3 and Clip.MP4, which match SONG.MP3 and clip.mp4 despite the
        // case, so neither gets a row; Other.mp3 is unrelated and lists with its folder Star as
        // artist.
        QTest::newRow("UltraStar naming a video and a sound in other case: neither listed")
            << QStringList{u"Clip.txt"_s, u"SONG.MP3"_s, u"clip.mp4"_s, u"Other.mp3"_s} << QStringList{}
            << QStringList{u"Clip.txt|Clip song|Video Band"_s, u"Other.mp3|Other|Star"_s};
        // Without the sound file it names, Duet.txt lists like any text file, named after its file
        // and its folder.
        QTest::newRow("UltraStar without its sound file: a text file as before")
            << QStringList{u"Duet.txt"_s, u"Plain.mp3"_s} << QStringList{}
            << QStringList{u"Duet.txt|Duet|Star"_s, u"Plain.mp3|Plain|Star"_s};
        QTest::newRow("a text file that is no song, unfiltered: a row as before")
            << QStringList{u"Notes.txt"_s, u"Plain.mp3"_s} << QStringList{}
            << QStringList{u"Notes.txt|Notes|Star"_s, u"Plain.mp3|Plain|Star"_s};
        QTest::newRow("a text file that is no song, filtered: none as before")
            << QStringList{u"Notes.txt"_s, u"Plain.mp3"_s} << txtFilter << QStringList{u"Plain.mp3|Plain|Star"_s};
        // Scripts beside a video, scripts beside audio in other case, and a script with no partner
        // all give no row.
        QTest::newRow("subtitle scripts give no row")
            << QStringList{u"Video.mp4"_s, u"Video.ass"_s, u"Song.mp3"_s, u"SONG.SSA"_s, u"Lone.ass"_s} << QStringList{}
            << QStringList{u"Song.mp3|Song|Star"_s, u"Video.mp4|Video|Star"_s};
    }
    void ultraStarAndScripts()
    {
        QFETCH(QStringList, files);
        QFETCH(QStringList, filter);
        QFETCH(QStringList, rows);
        MediaTree tree;
        // Files missing from this map get empty contents, since QMap::value returns a default
        // QByteArray.
        const QMap<QString, QByteArray> contents{
            {u"Duet.txt"_s, KaraokeFiles::ultraStarDuet()},
            {u"Clip.txt"_s, "#TITLE:Clip song\n#ARTIST:Video Band\n#MP3:song.mp3\n#VIDEO:Clip.MP4\n#BPM:120\n"
                            ": 0 4 60 la\nE\n"},
            {u"Notes.txt"_s, "Remember to dust the microphones.\n"},
        };
        for (const QString &file : files) {
            const QString relative = u"Songs1/Star/"_s + file;
            tree.add(relative);
            QFile f(tree.path(relative));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(contents.value(file));
        }
        TestLibrary lib;
        LibraryGenerator generator(lib.config(), {{tree.path(u"Songs1"_s)}, filter, 0x0409});
        generator.setPlayerCloser([](QString *) { return true; });
        QCOMPARE(generator.run().outcome, GeneratorResult::Success);

        Database db(lib.config());
        // The left join keeps songs with no matching gxflb row, whose third field then reads as
        // empty.
        QSqlQuery q = db.exec(u"select s.filepath, s.songname, a.name from vcdgqb s left join gxflb a on a.swanid = "
                              "s.swanid order by s.serial"_s);
        QStringList listed;
        while (q.next())
            listed << q.value(0).toString().section(u'/', -1) + u'|' + q.value(1).toString() + u'|'
                          + q.value(2).toString();
        QCOMPARE(listed, rows);
    }
};

QTEST_GUILESS_MAIN(KaraokeLibraryTest)
#include "tst_karaokelibrary.moc"
