// Any bytes as an UltraStar song, decoded and read as the player and the
// rebuild do: a song's lines hold notes of their own singer, in time order,
// with lengths of zero or more, and every bar the screen would draw stays
// inside its lane.
#include "FuzzSupport.h"
#include "player/karaoke/UltraStarRenderer.h"
#include "shared/LyricsEncoding.h"
#include "shared/UltraStarSong.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    (void)UltraStarSong::looksLikeSong(bytes);
    std::optional<UltraStarSong> song =
        UltraStarSong::parse(LyricsEncoding::decodeText(bytes, UltraStarSong::declaredEncoding(bytes), 0x0804));
    if (!song)
        return 0;
    FUZZ_CHECK(song->bpm > 0 && !song->lines.isEmpty());
    for (const UltraStarLine &line : song->lines) {
        FUZZ_CHECK(!line.notes.isEmpty() && (line.singer == 0 || line.singer == 1));
        for (qsizetype i = 0; i < line.notes.size(); ++i) {
            const UltraStarNote &note = line.notes.at(i);
            FUZZ_CHECK(note.singer == line.singer && note.durationMs >= 0);
            FUZZ_CHECK(i == 0 || line.notes.at(i - 1).startMs <= note.startMs);
        }
    }
    FUZZ_CHECK(song->notes().size() >= song->lines.size());
    const UltraStarRenderer renderer(std::move(*song));
    const UltraStarSong &read = renderer.song();
    for (int l = 0; l < read.lines.size(); ++l) {
        for (int n = 0; n < read.lines.at(l).notes.size(); ++n) {
            const QRect bar = renderer.barRect(l, n);
            FUZZ_CHECK(bar.top() >= 0 && bar.bottom() < UltraStarRenderer::Height);
        }
        // A line is on screen from the end of the one before it to its own end.
        const qint64 start = read.lines.at(l).startMs();
        const int shown = renderer.lineAt(read.lines.at(l).singer, start);
        FUZZ_CHECK(read.lines.at(l).endMs() <= start || (shown >= 0 && shown <= l));
        (void)renderer.keyAt(start);
    }
    return 0;
}
