// The lyric readers: LRC stamps, tags, offsets and per-word times; MIDI text
// and lyric events with tempo changes; the steady-tempo rewrite; damaged
// files, which give what can be read and never fail; and both formats in the
// character sets lyric files come in.
#include "karaoke/KaraokeFiles.h"
#include "player/karaoke/KarLyrics.h"
#include "player/karaoke/LrcLyrics.h"
#include "player/karaoke/MidiFile.h"

#include <QStringEncoder>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The venue's language where a test does not choose: short GBK lines read as GBK.
constexpr quint16 Mainland = 0x0804;

// "start:text|start:text" for each line, words as "text@start".
QString describe(const Lyrics &lyrics)
{
    // Flattens lyrics into one comparable string; for example, two single-word lines at 1000 and
    // 2500 ms give "1000:a@1000|2500:b@2500".
    QStringList lines;
    for (const LyricLine &line : lyrics.lines) {
        QStringList words;
        for (const LyricWord &word : line.words)
            words << u"%1@%2"_s.arg(word.text).arg(word.startMs);
        // A line with no words gives just "start:", while the empty stamped-line row expects
        // "2000:@2000", so the parser keeps one empty word there.
        lines << u"%1:"_s.arg(line.startMs) + words.join(u'+');
    }
    return lines.join(u'|');
}

} // namespace

// Data-driven tests compare parsed lyrics with describe() strings; each parse uses the mainland
// language id unless a row picks another.
class LyricsTest : public QObject
{
    Q_OBJECT
private slots:
    void lrc_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("lines");
        // Each precision converts to milliseconds: [01:04.125] is 64 × 1000 + 125 = 64125, and
        // [00:02.5] is 2500.
        QTest::newRow("stamps of every precision") << QByteArray("[00:01]a\n[00:02.5]b\n[00:03.25]c\n[01:04.125]d\n")
                                                   << u"1000:a@1000|2500:b@2500|3250:c@3250|64125:d@64125"_s;
        // A line is emitted once per stamp, and all lines come out sorted by time, so chorus
        // appears at 1000 and again at 5000.
        QTest::newRow("several stamps on one line, out of order")
            << QByteArray("[00:05.00][00:01.00]chorus\n[00:03.00]verse\n")
            << u"1000:chorus@1000|3000:verse@3000|5000:chorus@5000"_s;
        // The +500 offset is subtracted from every stamp, including one above the tag: 1000
        // becomes 500, and 200 would become −300, which the row expects as 0.
        QTest::newRow("offset shows lines earlier, wherever it stands")
            << QByteArray("[00:01.00]a\n[offset:+500]\n[00:00.20]b\n") << u"0:b@0|500:a@500"_s;
        // A negative offset is added instead: 1000 + 250 = 1250.
        QTest::newRow("negative offset shows them later")
            << QByteArray("[offset:-250]\n[00:01.00]a\n") << u"1250:a@1250"_s;
        QTest::newRow("per-word times") << QByteArray("[00:10.00]<00:10.00>Hel<00:10.50>lo <00:11.20>you\n")
                                        << u"10000:Hel@10000+lo @10500+you@11200"_s;
        QTest::newRow("text before the first word time belongs to the line")
            << QByteArray("[00:02.00]Oh <00:02.40>yes\n") << u"2000:Oh @2000+yes@2400"_s;
        // Tag lines, blank lines, lines without a stamp and a bracket with non-numeric fields all
        // produce nothing, and the CR of each CRLF does not stay in the text.
        QTest::newRow("tags, blank and unstamped lines skipped, CRLF")
            << QByteArray("[ti:Title]\r\n[ar:Singer]\r\n\r\nno stamp\r\n[00:01.00]a\r\n[xx:yy]b\r\n")
            << u"1000:a@1000"_s;
        QTest::newRow("an empty stamped line clears the screen")
            << QByteArray("[00:01.00]a\n[00:02.00]\n") << u"1000:a@1000|2000:@2000"_s;
        QTest::newRow("GBK text") << QByteArray("[00:01.00]\xB8\xE8\n") << u"1000:歌@1000"_s;
        QTest::newRow("UTF-8 with a byte-order mark")
            << QByteArray("\xEF\xBB\xBF[00:01.00]\xE6\xAD\x8C\n") << u"1000:歌@1000"_s;
        // Sixty-one seconds, a negative minute and a four-digit fraction each drop their line,
        // "<bad>" stays as word text, and the unterminated stamp at the end of the file is
        // ignored.
        QTest::newRow("malformed stamps are text or skipped")
            << QByteArray("[00:61.00]a\n[-1:00]b\n[00:01.0000]c\n[00:01.00]<bad>d<00:02>e\n[00:0")
            << u"1000:<bad>d@1000+e@2000"_s;
    }
    void lrc()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, lines);
        QCOMPARE(describe(LrcLyrics::parse(file, Mainland)), lines);
    }

    void lrcTags()
    {
        const Lyrics lyrics = LrcLyrics::parse(KaraokeFiles::lrcSong(), Mainland);
        QCOMPARE(lyrics.title, u"Test song"_s);
        QCOMPARE(lyrics.artist, u"Test singer"_s);
        QCOMPARE(lyrics.lineAt(0), 0);
        QCOMPARE(lyrics.lineAt(499), 0);
        QCOMPARE(lyrics.lineAt(500), 1);
        QCOMPARE(lyrics.wordsSungAt(2, 1999), 1);
        QCOMPARE(lyrics.wordsSungAt(2, 2000), 2);
    }

    void kar_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("lines");
        QTest::addColumn<QString>("title");
        QTest::newRow("karaoke text events with a tempo change")
            << KaraokeFiles::karSong() << u"500:Hel@500+lo@750|1000:world@1000|2000:again@2000"_s << u"Test song"_s;

        MidiWriter lyricEvents(96);
        // With 96 ticks a quarter note and a tempo of 1000000 µs a quarter, one tick is 1000/96
        // ms: tick 144 is 1500 ms and tick 240 is 2500 ms.
        lyricEvents.addTrack({MidiWriter::tempo(0, 1000000), MidiWriter::text(0, "Copyright"),
                              MidiWriter::lyric(96, "One "), MidiWriter::lyric(144, "two\r"),
                              MidiWriter::lyric(192, "three\n"), MidiWriter::lyric(240, "four")});
        // A trailing CR or LF ends the line after that syllable; the plain text event at tick 0
        // shows up neither in the lines nor as the title.
        QTest::newRow("lyric events, line breaks at CR and LF")
            << lyricEvents.data() << u"1000:One @1000+two@1500|2000:three@2000|2500:four@2500"_s << QString();

        // Bytes 12 and 13 of the MThd chunk hold the division; overwriting them with a negative
        // frame rate and a count of ticks per frame makes each tick one millisecond, so tick 250
        // reads as 250 ms.
        QByteArray smpteFile = [] {
            MidiWriter w;
            w.addTrack({MidiWriter::lyric(250, "a"), MidiWriter::lyric(500, "b")});
            QByteArray data = w.data();
            data[12] = char(0xE7); // -25 frames a second
            data[13] = char(40);   // 40 ticks a frame: 1000 ticks a second
            return data;
        }();
        QTest::newRow("SMPTE time") << smpteFile << u"250:a@250+b@500"_s << QString();

        QByteArray truncated = KaraokeFiles::karSong();
        // Chopping keeps everything up to and including the "wo" of "world", so the file ends
        // inside that event; the words before it and the title survive.
        truncated.chop(truncated.size() - truncated.indexOf("world") - 2);
        QTest::newRow("truncated in an event: what was read") << truncated << u"500:Hel@500+lo@750"_s << u"Test song"_s;
        QTest::newRow("not MIDI") << QByteArray("RIFF....WAVEfmt ") << QString() << QString();
        // These fourteen bytes are a valid header that declares one track and a division of
        // 0x01E0, with no track chunk after it.
        QTest::newRow("header only") << QByteArray("MThd\0\0\0\x06\0\x01\0\x01\x01\xE0", 14) << QString() << QString();
        QByteArray hugeLength = KaraokeFiles::karSong();
        // The four-byte length 8F FF FF 7F is a variable-length quantity of 0x1FFFFFF, far beyond
        // the end of the file; the row expects no lines and no title at all.
        hugeLength.replace(QByteArray("\xFF\x01\x04\\Hel", 7), QByteArray("\xFF\x01\x8F\xFF\xFF\x7F", 6));
        QTest::newRow("meta length past the end") << hugeLength << QString() << QString();
        // A division of zero gives no way to turn ticks into time, and the row expects empty
        // lyrics rather than a failure.
        QTest::newRow("zero division") << QByteArray("MThd\0\0\0\x06\0\x01\0\x01\0\0", 14) << QString() << QString();
    }
    void kar()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, lines);
        QFETCH(QString, title);
        const Lyrics lyrics = KarLyrics::parse(file, Mainland);
        QCOMPARE(describe(lyrics), lines);
        QCOMPARE(lyrics.title, title);
    }

    // LRC lines, and MIDI text events of one syllable each (too little to
    // tell a character set by), in each character set; the venue's code page
    // is one that would read them wrongly, unless the text is too short.
    void characterSets_data()
    {
        QTest::addColumn<QByteArray>("encoding");
        QTest::addColumn<QByteArray>("mark");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("languageId");
        const QStringList simplified = {u"甜蜜蜜你笑得甜蜜蜜"_s, u"好像花儿开在春风里"_s, u"开在春风里"_s};
        const QStringList traditional = {u"甜蜜蜜你笑得甜蜜蜜"_s, u"好像花兒開在春風裡"_s, u"開在春風裡"_s};
        const QStringList japanese = {u"さくら さくら"_s, u"弥生の空は"_s, u"見わたす限り"_s};
        const QStringList korean = {u"아리랑 아리랑 아라리요"_s, u"아리랑 고개로"_s, u"넘어간다"_s};
        const QStringList french = {u"Où est la fête?"_s, u"Ça va très bien"_s, u"déjà vu"_s};
        QTest::newRow("UTF-8, Taiwan venue") << "UTF-8"_ba << QByteArray() << simplified << 0x0404;
        QTest::newRow("GB18030, Taiwan venue") << "GB18030"_ba << QByteArray() << simplified << 0x0404;
        QTest::newRow("Big5, mainland venue") << "Big5"_ba << QByteArray() << traditional << 0x0804;
        QTest::newRow("Shift_JIS, mainland venue") << "Shift_JIS"_ba << QByteArray() << japanese << 0x0804;
        QTest::newRow("EUC-KR, English venue") << "EUC-KR"_ba << QByteArray() << korean << 0x0409;
        QTest::newRow("Windows-1252, mainland venue") << "windows-1252"_ba << QByteArray() << french << 0x0804;
        // The byte-order mark is placed only in front of the LRC bytes; KAR events never carry it.
        QTest::newRow("LRC with a UTF-8 mark, mainland venue") << "UTF-8"_ba
                                                               << "\xEF\xBB\xBF"_ba << korean << 0x0804;
        QTest::newRow("short Big5, Taiwan venue: its code page")
            << "Big5"_ba << QByteArray() << QStringList{u"我愛你"_s} << 0x0404;
    }
    void characterSets()
    {
        QFETCH(QByteArray, encoding);
        QFETCH(QByteArray, mark);
        QFETCH(QStringList, lines);
        QFETCH(int, languageId);
        auto encode = [&](const QString &text) {
            // A fresh encoder for each text means no state carries over between syllables.
            QStringEncoder encoder(encoding.constData());
            return QByteArray(encoder.encode(text));
        };
        QString lrcText;
        MidiWriter kar(96);
        QList<MidiWriter::Event> events{MidiWriter::tempo(0, 1000000)};
        quint32 tick = 0;
        QStringList expected;
        for (int i = 0; i < lines.size(); ++i) {
            // Line i is stamped at i + 1 seconds, e.g. [00:01.00] for the first line, which
            // matches the expected "1000:" prefix.
            lrcText += u"[00:%1.00]%2\n"_s.arg(i + 1, 2, 10, QLatin1Char('0')).arg(lines.at(i));
            for (int c = 0; c < lines.at(i).size(); ++c) {
                // Each character becomes its own text event, and a leading "/" on a line's first
                // character is what must split the KAR text into the expected lines.
                const QString syllable = (c == 0 ? u"/"_s : QString()) + lines.at(i).at(c);
                // The tick is advanced before use, so events fall at 48, 96, 144 … ticks, half a
                // second apart at this tempo.
                events.append(MidiWriter::text(tick += 48, encode(syllable)));
            }
            expected << u"%1:%2"_s.arg((i + 1) * 1000).arg(lines.at(i));
        }
        kar.addTrack(events);
        auto texts = [](const Lyrics &lyrics) {
            QStringList out;
            for (const LyricLine &line : lyrics.lines)
                out << u"%1:%2"_s.arg(line.startMs).arg(line.text());
            return out;
        };
        const QStringList fromLrc = texts(LrcLyrics::parse(mark + encode(lrcText), quint16(languageId)));
        QCOMPARE(fromLrc, expected);
        QStringList fromKar;
        // Only the KAR texts are compared, since the events' times follow the tick count rather
        // than whole seconds.
        for (const LyricLine &line : KarLyrics::parse(kar.data(), quint16(languageId)).lines)
            fromKar << line.text();
        QCOMPARE(fromKar, lines);
    }

    // The steady-tempo rewrite keeps every event's time and leaves one tempo.
    void steadyTempo()
    {
        const QByteArray original = KaraokeFiles::karSong();
        const QByteArray steady = MidiFile::withSteadyTempo(original);
        QVERIFY(steady != original);
        const MidiFile before = MidiFile::parse(original);
        const MidiFile after = MidiFile::parse(steady);
        QCOMPARE(before.tempoChanges(), 2);
        QCOMPARE(after.tempoChanges(), 1);
        // Tracks are compared one to one, so the rewrite must neither add nor merge tracks.
        QCOMPARE(after.tracks().size(), before.tracks().size());
        for (int t = 0; t < before.tracks().size(); ++t) {
            QList<QPair<qint64, QByteArray>> a, b;
            // Tempo meta events (type 0x51) are left out because their number differs; every other
            // event must keep its bytes and its time in milliseconds, within 1 ms of rounding.
            for (const MidiFile::Event &e : before.tracks().at(t))
                if (e.metaType != 0x51)
                    a.append({before.msAt(e.tick), e.bytes});
            for (const MidiFile::Event &e : after.tracks().at(t))
                if (e.metaType != 0x51)
                    b.append({after.msAt(e.tick), e.bytes});
            QCOMPARE(b.size(), a.size());
            for (int i = 0; i < a.size(); ++i) {
                QCOMPARE(b[i].second, a[i].second);
                QVERIFY(std::abs(b[i].first - a[i].first) <= 1);
            }
        }
        // The lyric timing read from both files must be identical.
        QCOMPARE(describe(KarLyrics::parse(steady, Mainland)), describe(KarLyrics::parse(original, Mainland)));
        // One tempo only: nothing to rewrite.
        const QByteArray plain = KaraokeFiles::karArrangement();
        QCOMPARE(MidiFile::withSteadyTempo(plain), plain);
    }
};

// Creates a console application object without a GUI, since this test only parses files.
QTEST_GUILESS_MAIN(LyricsTest)
#include "tst_lyrics.moc"
