/*
 * Turns the text and lyric meta events of a MIDI file into timed lyric lines. parse collects every
 * meta 0x01 and 0x05 event from all tracks. It then keeps either the track with the most '/'- or
 * '\'-marked text events (plus any '@' text event) or, failing that, every lyric event, and orders
 * them by tick and file position. It finds one encoding for their joined bytes and splits the
 * words into lines, taking the title from the first @T tag. read only loads the file and passes
 * the bytes to parse.
 */
#include "player/karaoke/KarLyrics.h"

#include "player/karaoke/MidiFile.h"
#include "player/karaoke/SongFileError.h"
#include "shared/LyricsEncoding.h"

#include <algorithm>
#include <map>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

struct TextEvent {
    std::uint64_t tick = 0;
    int track = 0;
    int order = 0;      // position in the file, keeps events of one tick in order
    bool lyric = false; // meta 0x05 (lyric) rather than 0x01 (text)
    QByteArray bytes;
};

} // namespace

Lyrics KarLyrics::parse(const QByteArray &data, quint16 languageId)
{
    Lyrics lyrics;
    const MidiFile file = MidiFile::parse(data);
    std::vector<TextEvent> texts;
    int order = 0;
    for (int track = 0; track < file.tracks().size(); ++track)
        for (const MidiFile::Event &event : file.tracks().at(track))
            if (event.metaType == 0x01 || event.metaType == 0x05)
                texts.push_back({event.tick, track, order++, event.metaType == 0x05, event.payload});

    // Karaoke files keep their words as text events in one track and mark
    // lines with '/' or '\'; other files carry lyric events.
    std::map<int, int> markedTexts;
    for (const TextEvent &event : texts)
        if (!event.lyric && (event.bytes.startsWith('/') || event.bytes.startsWith('\\')))
            ++markedTexts[event.track];
    int wordsTrack = -1;
    int best = 0;
    // std::map visits tracks in ascending order and only a strictly larger count wins, so a tie
    // keeps the lower track: 10 marks in both track 1 and track 2 choose track 1.
    for (const auto &[t, count] : markedTexts)
        if (count > best) {
            best = count;
            wordsTrack = t;
        }
    const bool useLyricEvents = wordsTrack < 0;

    std::vector<TextEvent> chosen;
    for (const TextEvent &event : texts) {
        // In text mode an '@' header event is kept from any track, not only from the words track.
        if (useLyricEvents ? event.lyric : (!event.lyric && (event.track == wordsTrack || event.bytes.startsWith('@'))))
            chosen.push_back(event);
    }
    std::stable_sort(chosen.begin(), chosen.end(), [](const TextEvent &a, const TextEvent &b) {
        return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
    });

    QByteArray allText;
    for (const TextEvent &event : chosen)
        allText += event.bytes + '\n';
    LyricsEncoding encoding = LyricsEncoding::of(allText, {}, languageId);
    encoding.bomLength = 0; // a mark belongs to its own event, dropped from the decoded text below

    LyricLine line;
    // Drops a line with no words or only whitespace, so repeated breaks never append empty lines;
    // the line is reset either way.
    auto closeLine = [&] {
        if (!line.words.isEmpty() && !line.text().trimmed().isEmpty())
            lyrics.lines.append(line);
        line = LyricLine();
    };
    for (const TextEvent &event : chosen) {
        QString text = encoding.decode(event.bytes);
        if (text.startsWith(QChar::ByteOrderMark))
            text.remove(0, 1);
        const qint64 ms = file.msAt(event.tick);
        if (!useLyricEvents && text.startsWith(u'@')) {
            // Header tags: @T title (the first one), @K, @L, @I information.
            if (text.startsWith(u"@T"_s) && lyrics.title.isEmpty())
                lyrics.title = text.mid(2).trimmed();
            continue;
        }
        bool breakAfter = false;
        if (useLyricEvents) {
            // Each leading CR or LF closes the open line once: "\r\nLa" closes it, then finds it
            // empty, so "La" begins a fresh line.
            while (text.startsWith(u'\r') || text.startsWith(u'\n')) {
                text.remove(0, 1);
                closeLine();
            }
            // Trailing breaks are stripped now but close the line only after this event's word is
            // appended.
            while (text.endsWith(u'\r') || text.endsWith(u'\n')) {
                text.chop(1);
                breakAfter = true;
            }
        } else if (text.startsWith(u'/') || text.startsWith(u'\\')) {
            text.remove(0, 1);
            closeLine();
        }
        if (!text.isEmpty()) {
            // A line starts at its first word's time.
            if (line.words.isEmpty())
                line.startMs = ms;
            line.words.append(LyricWord{ms, text});
        }
        if (breakAfter)
            closeLine();
    }
    // Flushes the last line, which no break may have closed.
    closeLine();
    return lyrics;
}

Lyrics KarLyrics::read(const QString &path, quint16 languageId)
{
    return parse(readSongFile(path), languageId);
}
