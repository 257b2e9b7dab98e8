// The library rule for karaoke songs: a .CDG or .LRC file is the song and
// its companion audio file gives no row of its own; other audio files are
// songs as before; a zip file is a song when it holds one CD+G song, and is
// otherwise left out and reported. On the engine of this run.
#include "manager/LibraryGenerator.h"
#include "shared/Database.h"
#include "support/MediaTree.h"
#include "support/TestDatabases.h"
#include "support/ZipWriter.h"

#include <QSqlQuery>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QByteArray zipOf(const QList<QByteArray> &names)
{
    ZipWriter zip;
    for (const QByteArray &name : names)
        zip.add(name, name.endsWith(".cdg") ? QByteArray(2400, '\x09') : QByteArray(500, 'a'));
    return zip.data();
}

} // namespace

class KaraokeLibraryTest : public QObject
{
    Q_OBJECT
private slots:
    void companionAudioIsNoSong_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("filter"); // extensions the generator skips
        QTest::addColumn<QStringList>("songs");  // file names listed, in order
        QTest::newRow("CD+G, LRC and a plain song")
            << QStringList{u"Song.cdg"_s, u"Song.mp3"_s, u"Other.lrc"_s, u"Other.ogg"_s, u"Plain.mp3"_s}
            << QStringList{} << QStringList{u"Other.lrc"_s, u"Plain.mp3"_s, u"Song.cdg"_s};
        QTest::newRow("case of names and extensions")
            << QStringList{u"LOUD.CDG"_s, u"loud.Mp3"_s, u"Quiet.LRC"_s, u"QUIET.flac"_s} << QStringList{}
            << QStringList{u"LOUD.CDG"_s, u"Quiet.LRC"_s};
        QTest::newRow("another base name or a video stays a song")
            << QStringList{u"Song.cdg"_s, u"Song 2.mp3"_s, u"Song.mpg"_s, u"Song.cdg.mp3"_s} << QStringList{}
            << QStringList{u"Song 2.mp3"_s, u"Song.cdg"_s, u"Song.cdg.mp3"_s, u"Song.mpg"_s};
        QTest::newRow("KAR has its own sound: the audio stays")
            << QStringList{u"Midi.kar"_s, u"Midi.mp3"_s} << QStringList{} << QStringList{u"Midi.kar"_s, u"Midi.mp3"_s};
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
        tree.add(folder + u"UPPER.ZIP"_s, zipOf({"x/Other.CDG", "x/other.ogg"}));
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
        QCOMPARE(listed, (QStringList{u"Pair=Pair.zip"_s, u"Plain=Plain.mp3"_s, u"UPPER=UPPER.ZIP"_s}));

        QStringList refused = result.refusedArchives;
        refused.sort();
        const QString base = tree.path(folder);
        QCOMPARE(refused, (QStringList{base + u"Escape.zip (the name ../Escape.cdg leads outside the archive)"_s,
                                       base + u"Not a zip.zip (it is not a zip archive)"_s,
                                       base + u"Two pairs.zip (it holds 2 .cdg files)"_s}));
        QVERIFY2(result.statusText.contains(u"3 zip files are not one CD+G song"_s), qPrintable(result.statusText));
        QVERIFY(result.skippedNames.isEmpty());
    }
};

QTEST_GUILESS_MAIN(KaraokeLibraryTest)
#include "tst_karaokelibrary.moc"
