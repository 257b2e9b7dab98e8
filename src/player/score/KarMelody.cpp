/*
 * Finds a MIDI karaoke file's melody. Non-drum note-ons are paired with their note-offs per track
 * and channel, and timed in milliseconds. The voice whose note starts fall nearest the most lyric
 * syllable starts is chosen. The lyric's lines become the score's lines, with the last one
 * stretched to the melody's last note end. read parses the MIDI events and the lyric from the same
 * bytes, and gives nothing when there are no syllables or the best voice matches fewer than half
 * of them.
 */
#include "player/score/KarMelody.h"

#include "player/karaoke/KarLyrics.h"
#include "player/karaoke/MidiFile.h"
#include "shared/SystemLanguage.h"

#include <algorithm>
#include <limits>
#include <map>
#include <utility>

namespace KarMelody {

namespace {

// Channel 10 counted from zero, as the status byte's low nibble gives it.
constexpr int DrumChannel = 9;
// A syllable falls on a note that starts this near it.
constexpr qint64 SyllableSlackMs = 60;

using Voice = std::pair<int, int>; // track, channel

// A held note ends at its own note-off, at a note-on with velocity 0, or when the same key on the
// same channel is struck again; a note still held when its track ends is dropped.
std::map<Voice, QList<NoteReference::Note>> notesByVoice(const MidiFile &file)
{
    std::map<Voice, QList<NoteReference::Note>> voices;
    for (int track = 0; track < file.tracks().size(); ++track) {
        std::map<std::pair<int, int>, qint64> sounding; // channel, key -> start
        for (const MidiFile::Event &event : file.tracks().at(track)) {
            // A note message needs a status, a key and a velocity byte, so anything shorter is
            // skipped.
            if (event.bytes.size() < 3)
                continue;
            const int status = quint8(event.bytes.at(0)) & 0xF0;
            const int channel = quint8(event.bytes.at(0)) & 0x0F;
            const int key = quint8(event.bytes.at(1));
            const int velocity = quint8(event.bytes.at(2));
            // Only note-on (0x90) and note-off (0x80) statuses pass; system and meta bytes, whose
            // high nibble is 0xF, are skipped here.
            if (channel == DrumChannel || (status != 0x90 && status != 0x80))
                continue;
            const qint64 ms = file.msAt(event.tick);
            const auto held = sounding.find({channel, key});
            if (held != sounding.end()) { // a note-off, or a note struck again
                voices[{track, channel}].append({held->second, ms, float(key)});
                sounding.erase(held);
            }
            // A note-on with velocity 0 counts as a note-off, so it only ends the held note and
            // starts nothing.
            if (status == 0x90 && velocity > 0)
                sounding[{channel, key}] = ms;
        }
    }
    return voices;
}

} // namespace

std::optional<NoteReference> read(const QByteArray &midiData)
{
    const MidiFile file = MidiFile::parse(midiData);
    // Only the syllables' times count here; the text's character set does not.
    const Lyrics lyrics = KarLyrics::parse(midiData, SystemLanguage::current());
    QList<qint64> syllables;
    QList<ScoreLine> lines;
    for (const LyricLine &line : lyrics.lines) {
        for (const LyricWord &word : line.words)
            if (!word.text.trimmed().isEmpty())
                syllables.append(word.startMs);
    }
    if (syllables.isEmpty())
        return std::nullopt;

    const auto voices = notesByVoice(file);
    const QList<NoteReference::Note> *melody = nullptr;
    qsizetype bestHits = 0;
    for (const auto &[voice, notes] : voices) {
        QList<qint64> starts;
        for (const NoteReference::Note &note : notes)
            starts.append(note.startMs);
        std::sort(starts.begin(), starts.end());
        qsizetype hits = 0;
        for (const qint64 at : syllables) {
            // lower_bound finds the first note start at or after at − 60, which must also be no
            // later than at + 60; e.g. a syllable at 1000 with starts {930, 1050} finds 1050 ≤
            // 1060, a hit.
            const auto near = std::lower_bound(starts.cbegin(), starts.cend(), at - SyllableSlackMs);
            hits += near != starts.cend() && *near <= at + SyllableSlackMs ? 1 : 0;
        }
        // Strictly greater keeps the first voice in track, channel order on a tie; a voice with no
        // hits is never chosen, since bestHits starts at 0.
        if (hits > bestHits) {
            bestHits = hits;
            melody = &notes;
        }
    }
    // E.g. 40 syllables need at least 20 hits: 19 hits give 2 × 19 = 38 < 40 and nothing is
    // returned.
    if (!melody || 2 * bestHits < syllables.size())
        return std::nullopt;
    // Each lyric line is a line of the score, from its first syllable to the
    // next line's start.
    for (qsizetype i = 0; i < lyrics.lines.size(); ++i) {
        const qint64 start = lyrics.lines.at(i).startMs;
        // The last line is open-ended until fixed below; a line whose start is not before the next
        // line's start is left out.
        const qint64 end =
            i + 1 < lyrics.lines.size() ? lyrics.lines.at(i + 1).startMs : std::numeric_limits<qint64>::max();
        if (end > start)
            lines.append({start, end});
    }
    if (!lines.isEmpty()) {
        qint64 last = 0;
        for (const NoteReference::Note &note : *melody)
            last = std::max(last, note.endMs);
        // The last line ends at the melody's last note end, but at least 1 ms after its own start,
        // so it never becomes empty.
        lines.last().endMs = std::max(last, lines.last().startMs + 1);
    }
    return NoteReference(*melody, lines);
}

} // namespace KarMelody
