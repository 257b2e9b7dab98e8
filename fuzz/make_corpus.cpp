// Writes the fuzzers' seed corpus from the tests' own writers:
//   make_corpus OUTPUT_FOLDER   (makes cdg/, lrc/ and kar/ in it)
#include "karaoke/KaraokeFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

bool put(const QDir &dir, const QString &name, const QByteArray &data)
{
    QFile file(dir.filePath(name));
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_corpus OUTPUT_FOLDER\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    for (const QString &sub : {u"cdg"_s, u"lrc"_s, u"kar"_s})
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

    ok = ok && put(lrc, u"song.lrc"_s, KaraokeFiles::lrcSong())
         && put(lrc, u"words.lrc"_s, "[offset:-250]\n[01:02.345]<01:02.345>a <01:03.00>b\n[1:2]x\n[99:59.999]end\n");

    MidiWriter lyricEvents(96);
    lyricEvents.addTrack({MidiWriter::tempo(0, 400000), MidiWriter::noteOn(0, 60), MidiWriter::lyric(96, "One "),
                          MidiWriter::lyric(144, "two\r"), MidiWriter::lyric(192, "three\n"),
                          MidiWriter::tempo(200, 700000), MidiWriter::noteOff(300, 60)});
    ok = ok && put(kar, u"song.kar"_s, KaraokeFiles::karSong())
         && put(kar, u"arrangement.kar"_s, KaraokeFiles::karArrangement())
         && put(kar, u"lyric-events.mid"_s, lyricEvents.data());
    return ok ? 0 : 1;
}
