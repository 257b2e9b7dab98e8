// Zipped CD+G songs: which archives are one song and which are refused (and
// why), the same answer from a file as from memory, and entries read back
// whole, or refused when they hold more than they say. Archives are written
// here, bomb included.
#include "shared/ZippedSong.h"
#include "support/ZipWriter.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QByteArray Cdg = QByteArray(24 * 300, '\x09'); // one second of packets
// Ten header bytes plus 4000 filler bytes, 4010 in all; inspect must report that size for the
// audio entry.
const QByteArray Mp3 = QByteArray("ID3\x03\0\0\0\0\0\0", 10) + QByteArray(4000, '\x55');

// The .cdg entry uses add's default packing, while false makes the audio entry be written without
// deflate, the same flag entryLargerThanItSays varies.
ZipWriter pair(const QByteArray &base = "Song")
{
    ZipWriter zip;
    zip.add(base + ".cdg", Cdg);
    zip.add(base + ".mp3", Mp3, false);
    return zip;
}

} // namespace

class TestZippedSong : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        // A short write is fatal rather than a failed check, since every later assertion depends
        // on the file being whole.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // An empty refusal marks an accepted archive with the expected entry names; otherwise refusal
    // is a part of the text inspect must give.
    void inspect_data()
    {
        QTest::addColumn<QByteArray>("archive");
        QTest::addColumn<QString>("refusal"); // empty: a song
        QTest::addColumn<QString>("cdgName");
        QTest::addColumn<QString>("audioName");

        QTest::newRow("a pair") << pair().data() << QString() << u"Song.cdg"_s << u"Song.mp3"_s;
        {
            ZipWriter zip;
            zip.addFolder("歌/");
            // Names keep their case in the result, while the extension is matched regardless of
            // case.
            zip.add("歌/月亮.CDG", Cdg);
            zip.add("歌/月亮.Mp3", Mp3);
            QTest::newRow("a pair in a folder, names in any case")
                << zip.data() << QString() << u"歌/月亮.CDG"_s << u"歌/月亮.Mp3"_s;
        }
        {
            ZipWriter zip = pair();
            zip.add("Other.cdg", Cdg);
            zip.add("Other.mp3", Mp3);
            QTest::newRow("two pairs") << zip.data() << u"it holds 2 .cdg files"_s << QString() << QString();
        }
        // Pairs that would be songs but for where their names lead.
        const auto named = [](const QByteArray &base) { return pair(base).data(); };
        QTest::newRow("a ../ name") << named("../Song") << u"the name ../Song.cdg leads outside the archive"_s
                                    << QString() << QString();
        QTest::newRow("a .. inside the name")
            << named("a/../../Song") << u"leads outside the archive"_s << QString() << QString();
        QTest::newRow("a ..\\ name") << named("..\\Song") << u"leads outside the archive"_s << QString() << QString();
        QTest::newRow("an absolute name")
            << named("/tmp/Song") << u"leads outside the archive"_s << QString() << QString();
        QTest::newRow("a drive") << named("C:Song") << u"leads outside the archive"_s << QString() << QString();
        {
            ZipWriter zip;
            zip.add("Song.cdg", Cdg);
            // 300 << 20 is 314572800 bytes of zeros, past the 256 MB limit, stored in an archive
            // far smaller than that.
            zip.addZeros("Song.wav", 300u << 20);
            QTest::newRow("a bomb that expands past the limit")
                << zip.data() << u"it would expand to more than 256 MB"_s << QString() << QString();
        }
        {
            ZipWriter zip = pair();
            zip.add("readme.txt", "hello");
            QTest::newRow("anything else")
                << zip.data() << u"it holds readme.txt, which is not part of a CD+G song"_s << QString() << QString();
        }
        {
            ZipWriter zip = pair();
            zip.add("Song.ogg", Mp3);
            QTest::newRow("two audio files") << zip.data() << u"it holds 2 audio files"_s << QString() << QString();
        }
        {
            ZipWriter zip;
            zip.add("Song.cdg", Cdg);
            zip.add("Other.mp3", Mp3);
            QTest::newRow("audio of another name")
                << zip.data() << u"Other.mp3 is not the audio of Song.cdg"_s << QString() << QString();
        }
        {
            ZipWriter zip;
            zip.add("Song.cdg", Cdg);
            QTest::newRow("no audio") << zip.data() << u"it holds no audio file"_s << QString() << QString();
        }
        QTest::newRow("an empty archive") << ZipWriter().data() << u"it holds no .cdg file"_s << QString() << QString();
        QTest::newRow("not a zip") << Cdg << u"it is not a zip archive"_s << QString() << QString();
        // The pair's entries alone are more than 11000 bytes, so cutting at 3000 drops the central
        // directory at the archive's end.
        QTest::newRow("a cut-off zip") << pair().data().left(3000) << u"it is not a zip archive"_s << QString()
                                       << QString();
        {
            QByteArray damaged = pair().data();
            // indexOf finds the first central directory record, the .cdg entry's; XOR with 0x5A
            // changes the byte so the two CRC copies no longer match.
            damaged[damaged.indexOf("PK\x01\x02") + 16] ^= '\x5A'; // the directory's CRC disagrees with the entry's
            QTest::newRow("a damaged directory") << damaged << u"the archive is damaged"_s << QString() << QString();
        }
    }

    void inspect()
    {
        QFETCH(QByteArray, archive);
        QFETCH(QString, refusal);
        QFETCH(QString, cdgName);
        QFETCH(QString, audioName);
        const QString path = write(u"inspected.zip"_s, archive);
        // The same bytes are inspected from the file and from memory, and both must give the same
        // refusal text.
        const ZippedSong fromFile = ZippedSong::inspect(path);
        const ZippedSong fromMemory = ZippedSong::inspect(archive);
        QCOMPARE(fromMemory.refusal, fromFile.refusal);
        if (refusal.isEmpty()) {
            QVERIFY2(fromFile.isSong(), qPrintable(fromFile.refusal));
            QCOMPARE(fromFile.cdg.name, cdgName);
            QCOMPARE(fromFile.audio.name, audioName);
            QCOMPARE(fromFile.cdg.size, Cdg.size());
            QCOMPARE(fromFile.audio.size, Mp3.size());
            // An accepted song's entries must read back byte for byte as they were written.
            QCOMPARE(fromFile.readCdg(path), Cdg);
            QCOMPARE(fromFile.readAudio(path), Mp3);
        } else {
            QVERIFY(!fromFile.isSong());
            QVERIFY2(fromFile.refusal.contains(refusal), qPrintable(fromFile.refusal));
            // Reading from a refused archive throws instead of returning data.
            QVERIFY_THROWS_EXCEPTION(VenueError, fromFile.readAudio(path));
        }
    }

    // An entry that unpacks to more than the archive says is refused when it
    // is read, without reading more than one byte past what it says.
    void entryLargerThanItSays_data()
    {
        QTest::addColumn<bool>("deflated");
        QTest::newRow("stored") << false;
        QTest::newRow("deflated") << true;
    }
    void entryLargerThanItSays()
    {
        QFETCH(bool, deflated);
        ZipWriter zip;
        zip.add("Song.cdg", Cdg);
        zip.add("Song.mp3", Mp3, deflated);
        // The declared size lands on Song.mp3, as audio.size shows; 1000 is less than the 4010
        // bytes the entry really unpacks to, and the check must hold both stored and deflated.
        zip.declareSize(1000);
        const QString path = write(u"lying.zip"_s, zip.data());
        const ZippedSong song = ZippedSong::inspect(path);
        QVERIFY2(song.isSong(), qPrintable(song.refusal));
        QCOMPARE(song.audio.size, 1000);
        QCOMPARE(song.readCdg(path), Cdg);
        // The .cdg entry still reads whole, but the audio entry, holding more than its declared
        // size, throws VenueError.
        QVERIFY_THROWS_EXCEPTION(VenueError, song.readAudio(path));
    }
};

QTEST_GUILESS_MAIN(TestZippedSong)
#include "tst_zippedsong.moc"
