// The library rule for karaoke songs: a .CDG or .LRC file is the song and
// its companion audio file gives no row of its own; other audio files are
// songs as before. On the engine of this run.
#include "manager/LibraryGenerator.h"
#include "shared/Database.h"
#include "support/MediaTree.h"
#include "support/TestDatabases.h"

#include <QSqlQuery>
#include <QTest>

using namespace Qt::StringLiterals;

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
};

QTEST_GUILESS_MAIN(KaraokeLibraryTest)
#include "tst_karaokelibrary.moc"
