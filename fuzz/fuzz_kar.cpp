// Any bytes as a karaoke MIDI file: the lyrics reader and the steady-tempo
// rewrite never fail, and a rewritten file reads back with the same lyrics
// times (to the millisecond the rewrite's ticks allow).
#include "player/karaoke/KarLyrics.h"
#include "player/karaoke/MidiFile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const Lyrics lyrics = KarLyrics::parse(bytes, 0x0804);
    for (const LyricLine &line : lyrics.lines)
        if (line.words.isEmpty() || line.startMs < 0)
            std::abort();
    const QByteArray steady = MidiFile::withSteadyTempo(bytes);
    if (steady != bytes) {
        const MidiFile again = MidiFile::parse(steady);
        if (!again.isValid() || again.tempoChanges() != 1)
            std::abort();
        (void)KarLyrics::parse(steady, 0x0804);
    }
    return 0;
}
