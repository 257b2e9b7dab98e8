// Any bytes through the CD+G decoder, packet by packet, and the picture
// rendered at the end: indices stay in range and nothing is read or written
// outside the screen.
#include "player/karaoke/CdgDecoder.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static CdgDecoder decoder;
    static std::vector<std::uint8_t> frame(CdgDecoder::Width * CdgDecoder::Height * 4);
    decoder.reset();
    decoder.decode(data, size);
    decoder.renderRgba(frame.data());
    for (int y = 0; y < CdgDecoder::Height; y += 7)
        for (int x = 0; x < CdgDecoder::Width; x += 5)
            if (decoder.indexAt(x, y) > 15)
                std::abort();
    if (decoder.horizontalOffset() >= CdgDecoder::TileWidth || decoder.verticalOffset() >= CdgDecoder::TileHeight)
        std::abort();
    return 0;
}
