// Any bytes as LRC lyrics: lines come out sorted, with words, and the line
// lookup agrees with them.
#include "player/karaoke/LrcLyrics.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const Lyrics lyrics = LrcLyrics::parse(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)), 0x0804);
    for (qsizetype i = 0; i < lyrics.lines.size(); ++i) {
        const LyricLine &line = lyrics.lines.at(i);
        if (line.words.isEmpty() || line.startMs < 0)
            std::abort();
        if (i > 0 && lyrics.lines.at(i - 1).startMs > line.startMs)
            std::abort();
        if (lyrics.lineAt(line.startMs) < i)
            std::abort();
        (void)lyrics.wordsSungAt(int(i), line.startMs);
    }
    return 0;
}
