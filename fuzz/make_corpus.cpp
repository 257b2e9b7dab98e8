// Writes the fuzzers' seed corpus from the tests' own writers and fixtures
// and the programs' own writers:
//   make_corpus OUTPUT_FOLDER   (makes cdg/, lrc/, kar/, ini/, keymap/,
//                                savedqueue/, phrases/ and zip/ in it)
#include "karaoke/KaraokeFiles.h"
#include "player/core/MyWideMemoField.h"
#include "player/core/SavedQueues.h"
#include "shared/IniFile.h"
#include "shared/KeyMapFile.h"
#include "support/ZipWriter.h"
#include "textkeys/TextKeysTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Writes data to name inside dir, replacing any file there. Returns false when the file cannot be
// opened or fewer than data.size() bytes are written; the callers chain results with && so the
// first failure stops later writes.
bool put(const QDir &dir, const QString &name, const QByteArray &data)
{
    QFile file(dir.filePath(name));
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// An unreadable file gives an empty array, which put() still writes as an empty seed and reports
// as success.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// INI files as the configuration tests hold them, and one written by IniFile.
bool iniSeeds(const QDir &out)
{
    // Raw seeds cover CRLF and LF endings, a leading comment, non-UTF-8 bytes, UTF-8 with and
    // without a byte order mark, empty and blank section names, and a 3000-character value.
    bool ok = put(out, u"kept.ini"_s,
                  "; a venue's own note\r\n[Skin]\r\ndata1=Wood (internal)\r\nHueset=12\r\n[Printer]\r\nTray=2\r\n")
              && put(out, u"gbk.ini"_s, "[Skin]\ndata2=Wood (internal)\n[A]\nname=\xB8\xE8\xD0\xC7\n")
              && put(out, u"mixed.ini"_s, u"[Skin]\ndata2=中文皮肤\n"_s.toUtf8() + "[A]\nname=\x80\xFF\n")
              && put(out, u"bom.ini"_s, u"\uFEFF[Skin]\r\ndata2=中文皮肤\r\n[A]\r\nname=歌星\r\n"_s.toUtf8())
              && put(out, u"odd.ini"_s, "[Database]\nx=1\n[]\ny=2\n[ ]\nw=4\n")
              && put(out, u"long.ini"_s, "[A]\nk=" + QByteArray(3000, 'x') + "\n");
    QTemporaryDir dir;
    IniFile written(dir.filePath(u"written.ini"_s));
    written.setValue(u"Database"_s, u"Engine"_s, u"PostgreSQL"_s);
    written.setValue(u"Database"_s, u"Host"_s, u"  server  "_s);
    written.setValue(u"Skin"_s, u"data2"_s, u"line\nbreak = ;[x]"_s);
    written.save();
    // The temporary folder is removed when the function returns, so the saved file is read back
    // inside the return expression while it still exists.
    return ok && put(out, u"written.ini"_s, contents(written.fileName()));
}

// The key map as the manager first writes it, and one bound by hand.
bool keyMapSeeds(const QDir &out)
{
    // The defaults are saved into a scratch folder and copied from KeyMapFile::path() before that
    // folder is removed at return.
    QTemporaryDir dir;
    KeyMapFile::save(dir.path(), KeyMapFile::boxDefaults());
    return put(out, u"defaults.ini"_s, contents(KeyMapFile::path(dir.path())))
           && put(out, u"typed.ini"_s,
                  "[RemoteKey]\nVideo full screen= F3 \nPlay=PAGEUP\n"
                  "Play list top=\xD6\xD0\n[Other]\nx=1\n")
           && put(out, u"lower.ini"_s, "[remotekey]\r\nPLAY=F5\r\nDelete=\r\n");
}

// Saved lists in the column's form, as SavedQueues writes them.
bool savedQueueSeeds(const QDir &out)
{
    // Chinese text, a '|' inside a title and a path, a one-space artist, a character outside the
    // Basic Multilingual Plane and quotes, serialised by SavedQueues and then encoded.
    const QList<QueueEntry> entries{
        {1, u"月亮代表我的心"_s, u"邓丽君"_s, u"/media/月亮代表我的心.mpg"_s, 2, 70},
        {2, u"Either|Or"_s, u"O'Brien"_s, u"/media/Either|Or.mpg"_s, 1, 100},
        {3, u"Live 2019"_s, u" "_s, u"/songs/Live 2019.mkv"_s, 1, 85},
        {4, u"Mic \U0001F3A4"_s, u"\"Quoted\""_s, u"/m/b.mpg"_s, 1, 85},
    };
    // The other two encode hand-made text: a list whose last entry stops early, and one made only
    // of '|' characters.
    return put(out, u"list.bin"_s, MyWideMemoField::encode(SavedQueues::serialise(entries)))
           && put(out, u"broken-tail.bin"_s, MyWideMemoField::encode(u"A|a|/a|1|85|B|b|/b|2|"_s))
           && put(out, u"separators.bin"_s, MyWideMemoField::encode(u"||||||||||"_s));
}

// The phrase dictionary fixture of the text-key tests, and its UTF-8 copy.
bool phraseSeeds(const QDir &out)
{
    // Each entry line goes through gbk() from the text-key test support; lines vary spacing, tabs,
    // line endings, an empty reading or word and a missing bar.
    QByteArray file;
    file += "# phrase readings, a comment: it has no bar\n";
    file += gbk("长大|zhang da") + "\r\n";
    file += gbk("长大成人|x y z w") + "\n";
    file += gbk("成长|cheng zhang") + "\n";
    file += gbk("银行|yin  \t hang") + "\n";
    file += gbk("  重庆 | chong qing  ") + "\n";
    file += gbk("的|") + "\n";
    file += gbk("|empty word") + "\n";
    file += gbk("重来 chong lai") + "\n";
    file += gbk("億萬|q w") + "\n";
    file += "a|b|c\n|\n\n";
    return put(out, u"fixture.db"_s, file)
           && put(out, u"utf8.db"_s, "\xEF\xBB\xBF" + u"银行|yin hang\n重庆|chong qing\n"_s.toUtf8());
}

// Zipped songs: one accepted, and one of each refusal.
bool zipSeeds(const QDir &out)
{
    // Every member gets the first 480 bytes (24 * 20) of the fixture CD+G song. Names ending in
    // '/' get no data, and the third argument is false only for names ending in .mp3.
    const QByteArray cdg = KaraokeFiles::cdgSong().left(24 * 20);
    const auto zip = [&](const QList<QByteArray> &names) {
        ZipWriter writer;
        for (const QByteArray &name : names)
            writer.add(name, name.endsWith('/') ? QByteArray() : cdg, !name.endsWith(".mp3"));
        return writer.data();
    };
    // The zeros member holds 1 << 20 = 1,048,576 bytes, and declareSize receives 300u << 20 =
    // 314,572,800.
    ZipWriter bomb;
    bomb.add("Song.cdg", cdg);
    bomb.addZeros("Song.wav", 1 << 20);
    bomb.declareSize(300u << 20);
    // Besides the accepted pair: a folder entry with mixed-case names, two songs, names climbing
    // out with ../ and ..\, and an extra text member.
    return put(out, u"pair.zip"_s, zip({"Song.cdg", "Song.mp3"}))
           && put(out, u"folder.zip"_s, zip({"a/", "a/Song.CDG", "a/song.ogg"}))
           && put(out, u"two-pairs.zip"_s, zip({"a.cdg", "a.mp3", "b.cdg", "b.mp3"}))
           && put(out, u"escape.zip"_s, zip({"../Song.cdg", "..\\Song.mp3"}))
           && put(out, u"other.zip"_s, zip({"Song.cdg", "Song.mp3", "readme.txt"}))
           && put(out, u"bomb.zip"_s, bomb.data());
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Exits with 2 before any folder is made unless exactly one output folder is given.
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_corpus OUTPUT_FOLDER\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    // mkpath creates missing parents and also succeeds when the folder already exists; any failure
    // exits with 1 before a seed is written.
    for (const QString &sub : {u"cdg"_s, u"lrc"_s, u"kar"_s, u"ini"_s, u"keymap"_s, u"savedqueue"_s, u"phrases"_s,
                               u"zip"_s, u"ass"_s, u"ultrastar"_s})
        if (!out.mkpath(sub))
            return 1;
    const QDir cdg(out.filePath(u"cdg"_s)), lrc(out.filePath(u"lrc"_s)), kar(out.filePath(u"kar"_s));

    CdgWriter all;
    all.colours(0,
                {{{0, 0, 0}, {15, 0, 0}, {0, 15, 0}, {0, 0, 15}, {15, 15, 0}, {0, 15, 15}, {15, 0, 15}, {15, 15, 15}}});
    all.colours(8, {{{1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4}, {5, 5, 5}, {6, 6, 6}, {7, 7, 7}, {8, 8, 8}}});
    all.memoryPreset(1);
    all.borderPreset(2);
    all.transparent(3);
    all.tile(4, 7, 1, 2, {0x2A, 0x15, 0x2A, 0x15, 0x2A, 0x15, 0x2A, 0x15, 0x2A, 0x15, 0x2A, 0x15});
    all.solidTile(4, 7, 5, true);
    all.scroll(true, 6, 1, 2, 2, 5);
    all.scroll(false, 0, 2, 4, 1, 11);
    bool ok = put(cdg, u"instructions.cdg"_s, all.data()) && put(cdg, u"song.cdg"_s, KaraokeFiles::cdgSong());

    // words.lrc adds an offset tag, inline word stamps, a stamp without fraction and one at minute
    // 99.
    ok = ok && put(lrc, u"song.lrc"_s, KaraokeFiles::lrcSong())
         && put(lrc, u"words.lrc"_s, "[offset:-250]\n[01:02.345]<01:02.345>a <01:03.00>b\n[1:2]x\n[99:59.999]end\n");

    // One track mixing tempo, note and lyric events, the lyrics ending in a space, a carriage
    // return and a line feed.
    MidiWriter lyricEvents(96);
    lyricEvents.addTrack({MidiWriter::tempo(0, 400000), MidiWriter::noteOn(0, 60), MidiWriter::lyric(96, "One "),
                          MidiWriter::lyric(144, "two\r"), MidiWriter::lyric(192, "three\n"),
                          MidiWriter::tempo(200, 700000), MidiWriter::noteOff(300, 60)});
    ok = ok && put(kar, u"song.kar"_s, KaraokeFiles::karSong())
         && put(kar, u"arrangement.kar"_s, KaraokeFiles::karArrangement())
         && put(kar, u"lyric-events.mid"_s, lyricEvents.data());
    const QDir ass(out.filePath(u"ass"_s)), ultraStar(out.filePath(u"ultrastar"_s));
    ok = ok && put(ass, u"karaoke.ass"_s, KaraokeFiles::assSong())
         && put(ass, u"old.ssa"_s,
                "[Script Info]\nScriptType: v4.00\n\n[V4 Styles]\nFormat: Name, Fontname, Fontsize, "
                "PrimaryColour, SecondaryColour, TertiaryColour, BackColour, Bold, Italic, BorderStyle, Outline, "
                "Shadow, Alignment, MarginL, MarginR, MarginV, AlphaLevel, Encoding\nStyle: D,Arial,20,65535,"
                "16711680,0,0,0,0,1,1,0,2,10,10,10,0,134\n\n[Events]\nFormat: Marked, Start, End, Style, Name, "
                "MarginL, MarginR, MarginV, Effect, Text\nDialogue: Marked=0,0:00:00.20,0:00:01.80,D,,0,0,0,,"
                "{\\ko40}a{\\kf60}b{\\k30}c\\Nd\n");
    // plain.txt declares CP1252 and has ':', 'R' and 'G' note lines, a '-' line and the closing E.
    ok = ok && put(ultraStar, u"duet.txt"_s, KaraokeFiles::ultraStarDuet())
         && put(ultraStar, u"plain.txt"_s,
                "#TITLE:A\n#ARTIST:B\n#MP3:a.mp3\n#BPM:300\n#GAP:0\n#ENCODING:CP1252\n: 0 2 0 a\n"
                "R 2 2 -3 b\n- 5\nG 6 1 12 c\nE\n");
    // The seed helpers run left to right only while ok stays true, so after the first failed write
    // later folders stay empty and the exit code is 1.
    ok = ok && iniSeeds(QDir(out.filePath(u"ini"_s))) && keyMapSeeds(QDir(out.filePath(u"keymap"_s)))
         && savedQueueSeeds(QDir(out.filePath(u"savedqueue"_s))) && phraseSeeds(QDir(out.filePath(u"phrases"_s)))
         && zipSeeds(QDir(out.filePath(u"zip"_s)));
    return ok ? 0 : 1;
}
