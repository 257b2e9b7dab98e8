// UltraStar songs: the notes read from the text (times from #GAP and #BPM,
// relative beats, duets, every note kind), texts that are not songs, the
// headers, and the screen drawn from the notes at chosen times.
#include "karaoke/KaraokeFiles.h"
#include "player/karaoke/AssSubtitles.h"
#include "player/karaoke/KaraokeSource.h"
#include "player/karaoke/UltraStarRenderer.h"
#include "shared/UltraStarSong.h"
#include "support/Pixels.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// "<singer>:note note|..." for each line, a note as
// "<kind>'<syllable>'@<start>+<duration>^<pitch>".
QString describe(const UltraStarSong &song)
{
    // The order of this table must match the note kinds' enum values, because a kind is used as an
    // index; a normal note prints as ":'Hel'@500+400^60".
    static const char kinds[] = {':', '*', 'F', 'R', 'G'};
    QStringList lines;
    for (const UltraStarLine &line : song.lines) {
        QStringList notes;
        for (const UltraStarNote &n : line.notes)
            notes << u"%1'%2'@%3+%4^%5"_s.arg(QString(QLatin1Char(kinds[int(n.kind)])), n.syllable)
                         .arg(n.startMs)
                         .arg(n.durationMs)
                         .arg(n.pitch);
        // Each line is prefixed with its singer index, which is how the duet rows tell the two
        // singers' lines apart.
        lines << u"%1:"_s.arg(line.singer) + notes.join(u' ');
    }
    return lines.join(u'|');
}

// This helper always decodes as UTF-8; the decoding tests go through KaraokeSource instead so that
// character-set detection is exercised.
std::optional<UltraStarSong> parse(const QByteArray &bytes)
{
    return UltraStarSong::parse(QString::fromUtf8(bytes));
}

} // namespace

// Tests parsing, header reading, decoding and the renderer, each built on a small UltraStar text
// or on the duet from KaraokeFiles.
class UltraStarTest : public QObject
{
    Q_OBJECT
private slots:
    void notes_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("lines");
        QTest::newRow("relative duet: gap, golden and freestyle notes, CRLF, comma BPM")
            << KaraokeFiles::ultraStarDuet()
            << u"0::'Hel'@500+400^60 *'lo'@900+400^62|0:F' free'@1500+400^64 :'dom'@1900+400^57|"
               "1::'Two'@700+400^55 :' voi'@1100+400^59 :'ces'@1500+200^57"_s;
        // At 300 BPM a beat lasts 60000 / (300 × 4) = 50 ms, so note b at beat 2 starts at 100 ms,
        // and c at beat 6 with length 1 runs from 300 to 350 ms; "- 5" starts a new line.
        QTest::newRow("absolute beats, rap and golden rap, a line break, negative pitch")
            << QByteArray("#TITLE:A\n#ARTIST:B\n#AUDIO:a.ogg\n#BPM:300\n#GAP:0\n: 0 2 0 a\nR 2 2 -3 b\n- 5\n"
                          "G 6 1 12 c\nE\n")
            << u"0::'a'@0+100^0 R'b'@100+100^-3|0:G'c'@300+50^12"_s;
        // At 150 BPM a beat is 100 ms. "- 4" moves the base to beat 4, so b at beat 0 lands at 400
        // ms; "- 2 6" adds 6 more, so c at beat 1 is beat 11, which is 1100 ms.
        QTest::newRow("relative: one number moves the base, two move it by the second")
            << QByteArray("#TITLE:A\n#ARTIST:B\n#MP3:a.mp3\n#BPM:150\n#RELATIVE:yes\n: 0 1 0 a\n- 4\n: 0 1 0 b\n"
                          "- 2 6\n: 1 1 0 c\n")
            << u"0::'a'@0+100^0|0::'b'@400+100^0|0::'c'@1100+100^0"_s;
        // Without #RELATIVE the break moves nothing, and #GAP shifts every note: b at beat 8 is
        // 1000 + 800 = 1800 ms.
        QTest::newRow("not relative: a break's numbers move nothing")
            << QByteArray("#TITLE:A\n#ARTIST:B\n#MP3:a.mp3\n#BPM:150\n#GAP:1000\n: 0 1 0 a\n- 4 6\n: 8 1 0 b\n")
            << u"0::'a'@1000+100^0|0::'b'@1800+100^0"_s;
        // Notes after P3 are copied into both singers' lines, so c appears for singer 0 and for
        // singer 1.
        QTest::newRow("P3 notes belong to both singers")
            << QByteArray("#TITLE:A\n#ARTIST:B\n#MP3:a.mp3\n#BPM:150\nP1\n: 0 1 1 a\nP2\n: 2 1 2 b\nP3\n: 4 1 3 c\n")
            << u"0::'a'@0+100^1|0::'c'@400+100^3|1::'b'@200+100^2|1::'c'@400+100^3"_s;
        QTest::newRow("a line's notes written out of order are read in time order")
            << QByteArray("#TITLE:A\n#ARTIST:B\n#MP3:a.mp3\n#BPM:150\n: 4 1 0 b\n: 0 1 0 a\n")
            << u"0::'a'@0+100^0 :'b'@400+100^0"_s;
        // A non-numeric beat, a note missing its pitch and syllable, an eleven-digit beat and a
        // line without a note marker are each skipped; only ok, at beat 1 (100 ms), survives.
        QTest::newRow("damaged note lines are skipped, the rest read")
            << QByteArray("#TITLE:A\n#ARTIST:B\n#MP3:a.mp3\n#BPM:150\n: x 1 0 a\n: 0 1\n* 99999999999 1 0 b\n"
                          ": 1 1 0 ok\nno note\n")
            << u"0::'ok'@100+100^0"_s;
    }
    void notes()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, lines);
        const std::optional<UltraStarSong> song = parse(file);
        QVERIFY(song);
        QCOMPARE(describe(*song), lines);
    }

    // Each row breaks a different requirement for a song: title, artist, a named sound file, a
    // non-zero BPM, and at least one note before the E line.
    void notASong_data()
    {
        const QByteArray head = "#TITLE:A\n#ARTIST:B\n#MP3:a.mp3\n#BPM:150\n";
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("plain text") << QByteArray("Shopping list\n: milk\n- bread\n");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("headers without notes") << head + "E\n";
        QTest::newRow("no BPM") << QByteArray("#TITLE:A\n#ARTIST:B\n#MP3:a.mp3\n: 0 1 0 a\n");
        QTest::newRow("BPM zero") << QByteArray("#TITLE:A\n#ARTIST:B\n#MP3:a.mp3\n#BPM:0\n: 0 1 0 a\n");
        QTest::newRow("no title") << QByteArray("#ARTIST:B\n#MP3:a.mp3\n#BPM:150\n: 0 1 0 a\n");
        QTest::newRow("no artist") << QByteArray("#TITLE:A\n#MP3:a.mp3\n#BPM:150\n: 0 1 0 a\n");
        QTest::newRow("no sound named") << QByteArray("#TITLE:A\n#ARTIST:B\n#BPM:150\n: 0 1 0 a\n");
        QTest::newRow("notes only after the end") << head + "E\n: 0 1 0 a\n";
        QTest::newRow("LRC lyrics") << KaraokeFiles::lrcSong();
    }
    void notASong()
    {
        QFETCH(QByteArray, file);
        QVERIFY(!parse(file));
    }

    // Header keys match regardless of case, values are trimmed, the byte-order mark is skipped,
    // unknown headers are ignored, #VIDEOGAP reads a decimal comma in seconds (1,5 → 1500 ms), and
    // #AUDIO wins even though #MP3 comes first.
    void headers()
    {
        const QByteArray file = "\xEF\xBB\xBF#title:T\xC3\xADtulo\n#Artist: Someone & Other \n#MP3:old.mp3\n"
                                "#AUDIO:song.ogg\n#VIDEO:clip.mp4\n#VIDEOGAP:1,5\n#BPM:200.5\n#GAP:-250\n"
                                "#ENCODING:CP1252\n#UNKNOWN:x\n: 0 1 0 a\n";
        const std::optional<UltraStarSong> song = parse(file);
        QVERIFY(song);
        QCOMPARE(song->title, u"Título"_s);
        QCOMPARE(song->artist, u"Someone & Other"_s);
        QCOMPARE(song->audioFile, u"song.ogg"_s); // #AUDIO before #MP3
        QCOMPARE(song->videoFile, u"clip.mp4"_s);
        QCOMPARE(song->videoGapMs, 1500);
        QCOMPARE(song->bpm, 200.5);
        QCOMPARE(song->gapMs, -250);
        QCOMPARE(song->encoding, u"CP1252"_s);
        QCOMPARE(UltraStarSong::declaredEncoding(file), QByteArray("CP1252"));
        // When #ENCODING is written after a note line, declaredEncoding returns nothing.
        QCOMPARE(UltraStarSong::declaredEncoding("#TITLE:A\n: 0 1 0 a\n#ENCODING:UTF8\n"), QByteArray());
        QVERIFY(UltraStarSong::looksLikeSong(file));
        QVERIFY(!UltraStarSong::looksLikeSong("#TITLE:only a title\nsome text\n"));
    }

    // Song texts and subtitle scripts read in their own character set: a
    // byte-order mark, else the label they carry (#ENCODING, a style's
    // Encoding code page) even where the bytes read as UTF-8 too.
    void decoding_data()
    {
        // The style line stops at its Encoding field, so each row appends the code page number
        // that its Dialogue bytes are written in.
        const QByteArray style = "[V4+ Styles]\nFormat: Name, Fontname, Fontsize, Encoding\nStyle: A,Arial,20,";
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text"); // the song's title, or a text the script holds
        // The label wins even though the bytes are valid UTF-8: C3 A9 read as CP1252 give the two
        // characters seen in "CafÃ©".
        QTest::newRow("UltraStar, #ENCODING:CP1252 over UTF-8-looking bytes")
            << u"a.txt"_s
            << QByteArray("#TITLE:Caf\xC3\xA9\n#ARTIST:B\n#ENCODING:CP1252\n#MP3:a.mp3\n#BPM:100\n: 0 1 0 a\n")
            << u"CafÃ©"_s;
        QTest::newRow("UltraStar in UTF-8 without a label")
            << u"b.txt"_s << QByteArray("#TITLE:Caf\xC3\xA9\n#ARTIST:B\n#MP3:a.mp3\n#BPM:100\n: 0 1 0 a\n")
            << u"Café"_s;
        // A little-endian byte-order mark is followed by the char16_t literal's bytes: 49 UTF-16
        // units, i.e. 98 bytes, leaving out the terminating null.
        QTest::newRow("UltraStar in UTF-16 with its byte-order mark")
            << u"c.txt"_s
            << QByteArray("\xFF\xFE")
                   + QByteArray(
                       reinterpret_cast<const char *>(u"#TITLE:\u6B4C\n#ARTIST:B\n#MP3:a.mp3\n#BPM:100\n: 0 1 0 a\n"),
                       2 * 49)
            << u"歌"_s;
        QTest::newRow("ASS, a style in Shift_JIS (128)")
            << u"d.ass"_s << style + "128\n[Events]\nDialogue: x\x89\xCCx\n"
            << u"x歌x"_s;
        // Style A declares 0 and style B declares 134; the row expects the dialogue to be decoded
        // as GBK.
        QTest::newRow("ASS, a style in GBK (134)")
            << u"e.ass"_s << style + "0\nStyle: B,Arial,20,134\n[Events]\nDialogue: x\xB8\xE8x\n"
            << u"x歌x"_s;
        QTest::newRow("ASS, a style in Korean (129)")
            << u"f.ass"_s << style + "129\n[Events]\nDialogue: x\xB3\xEB\xB7\xA1x\n"
            << u"x노래x"_s;
        QTest::newRow("ASS, a style in Thai (222)")
            << u"g.ass"_s << style + "222\n[Events]\nDialogue: x\xE0\xBE\xC5\xA7x\n"
            << u"xเพลงx"_s;
    }
    // The file name picks the reader: .txt goes to KaraokeSource::readUltraStar, and anything else
    // goes to AssSubtitles::readScript.
    void decoding()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QTemporaryDir dir;
        QFile out(dir.filePath(file));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        // Closing flushes the bytes to disk before the readers open the file by name.
        out.close();
        if (file.endsWith(u".txt"_s)) {
            const std::optional<UltraStarSong> song = KaraokeSource::readUltraStar(out.fileName());
            QVERIFY(song);
            QCOMPARE(song->title, text);
        } else {
            const QString script = AssSubtitles::readScript(out.fileName());
            QVERIFY2(script.contains(text), qPrintable(script));
        }
    }

    // The duet's screen: which line and syllables each singer is at, and
    // the colour in the middle of a note's bar.
    void screen_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<int>("singer");
        QTest::addColumn<int>("line"); // index into the song's lines, -1 none
        QTest::addColumn<int>("sung");
        QTest::addColumn<int>("note");
        QTest::addColumn<QRgb>("barMiddle"); // 0: neither bar colour (an outline)
        const QRgb first = UltraStarRenderer::SingerColours[0];
        const QRgb second = UltraStarRenderer::SingerColours[1];
        // In the duet, singer 0 has Hel at 500–900 and the golden lo at 900–1300, then a freestyle
        // note at 1500–1900 and dom at 1900–2300; singer 1's line is Two at 700–1100, voi at
        // 1100–1500 and ces at 1500–1700.
        QTest::newRow("before the gap, first line waiting")
            << qint64(300) << 0 << 0 << 0 << 0 << UltraStarRenderer::UnsungBar;
        // At 800 ms Hel's middle, 700, has passed, so its bar is in singer 0's colour and one note
        // counts as started.
        QTest::newRow("first note sung past its middle") << qint64(800) << 0 << 0 << 1 << 0 << first;
        // At 1000 ms lo has started, but its middle, 1100, has not been reached; at 1250 it has.
        QTest::newRow("golden note started, middle not yet")
            << qint64(1000) << 0 << 0 << 2 << 1 << qRgb(0x80, 0x68, 0x10);
        QTest::newRow("golden note past its middle") << qint64(1250) << 0 << 0 << 2 << 1 << UltraStarRenderer::Golden;
        QTest::newRow("freestyle note: an outline only") << qint64(1800) << 0 << 1 << 1 << 0 << QRgb(0);
        QTest::newRow("second line's pitched note") << qint64(2200) << 0 << 1 << 2 << 1 << first;
        // At 1000 ms the middle of Two, 900, has passed, but voi does not start until 1100.
        QTest::newRow("second singer in the other colour") << qint64(1000) << 1 << 2 << 1 << 0 << second;
        QTest::newRow("second singer's note not yet")
            << qint64(1000) << 1 << 2 << 1 << 1 << UltraStarRenderer::UnsungBar;
        // Singer 1's last note ends at 1700 and singer 0's at 2300, so each singer's lines are
        // gone by these times.
        QTest::newRow("second singer done") << qint64(1800) << 1 << -1 << 0 << 0 << QRgb(0);
        QTest::newRow("first singer done") << qint64(2400) << 0 << -1 << 0 << 0 << QRgb(0);
    }
    void screen()
    {
        QFETCH(qint64, ms);
        QFETCH(int, singer);
        QFETCH(int, line);
        QFETCH(int, sung);
        QFETCH(int, note);
        QFETCH(QRgb, barMiddle);
        const UltraStarRenderer renderer(*parse(KaraokeFiles::ultraStarDuet()));
        QCOMPARE(renderer.song().singerCount(), 2);
        QCOMPARE(renderer.lineAt(singer, ms), line);
        // A line of -1 is passed straight through, and the data expects 0 started notes for it.
        QCOMPARE(renderer.notesStartedAt(line, ms), sung);
        const QImage image = renderer.render(ms);
        const QImage lyric = image.copy(renderer.lyricArea(singer));
        const QRgb colour = UltraStarRenderer::SingerColours[singer];
        // Sung syllables in the singer's colour (the golden one in gold).
        QCOMPARE(pixelsNear(lyric, colour, 8) > 20, line >= 0 && sung > 0);
        QCOMPARE(pixelsNear(lyric, UltraStarRenderer::Unsung, 8) > 20,
                 line >= 0 && sung < renderer.song().lines.at(line).notes.size());
        if (line < 0)
            return;
        const QRect bar = renderer.barRect(line, note);
        QVERIFY(!bar.isEmpty());
        // Alpha is masked off, so only the RGB value of the bar's centre is compared.
        const QRgb middle = image.pixel(bar.center()) & 0xFFFFFF;
        if (barMiddle)
            QCOMPARE(middle, barMiddle & 0xFFFFFF);
        else
            QVERIFY(middle != (colour & 0xFFFFFF) && middle != (UltraStarRenderer::UnsungBar & 0xFFFFFF));
    }

    // Bars stand by pitch: a higher note higher up, equal ones level.
    void barsByPitch()
    {
        const UltraStarRenderer renderer(*parse(KaraokeFiles::ultraStarDuet()));
        QVERIFY(renderer.barRect(0, 1).top() < renderer.barRect(0, 0).top());   // 62 over 60
        QVERIFY(renderer.barRect(2, 1).top() < renderer.barRect(2, 2).top());   // 59 over 57
        QVERIFY(renderer.barRect(2, 0).left() < renderer.barRect(2, 1).left()); // in time order
        // The lines at index 0 and 2 belong to different singers, so their bars must lie in
        // separate lanes and not overlap.
        QVERIFY(!renderer.barRect(0, 1).intersects(renderer.barRect(2, 0)));    // the duet's lanes apart
    }
};

QTEST_MAIN(UltraStarTest)
#include "tst_ultrastar.moc"
