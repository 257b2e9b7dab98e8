// CD+G decoding speed: a 60-second song of busy graphics (a full screen of
// tiles every second, XOR highlights and scrolls), decoded packet by packet
// with a 300×216 RGBA picture made every 12 packets, as the player's source
// does. Prints decoded video frames a second against the 25 the screen needs.
#include "player/karaoke/CdgDecoder.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Builds one packet in a zeroed array of PacketSize bytes: the mode in byte 0, the instruction in
// byte 1, and the given bytes from byte 4 on. Bytes 2 and 3, and every byte after the list, stay
// zero. The list must fit in the PacketSize - 4 bytes that follow.
void put(std::vector<std::uint8_t> &data, std::uint8_t instruction, std::initializer_list<std::uint8_t> bytes)
{
    std::uint8_t packet[CdgDecoder::PacketSize] = {};
    packet[0] = CdgDecoder::CdgMode;
    packet[1] = instruction;
    int i = 4;
    for (std::uint8_t b : bytes)
        packet[i++] = b;
    data.insert(data.end(), packet, packet + CdgDecoder::PacketSize);
}

// 300 packets a second, every one of them an instruction.
std::vector<std::uint8_t> busySong(int seconds)
{
    std::vector<std::uint8_t> data;
    // The colour load and the memory preset come before the loop, and both count toward the size
    // bound below.
    put(data, CdgDecoder::ColoursLow,
        {0x00, 0x00, 0x3C, 0x00, 0x03, 0x30, 0x00, 0x0F, 0x3F, 0x30, 0x0F, 0x3F, 0x33, 0x0F, 0x3F, 0x3F});
    put(data, CdgDecoder::MemoryPreset, {1});
    std::uint32_t n = 0;
    // Each put appends exactly one packet and the bound is checked before each, so the song ends
    // at exactly seconds × PacketsPerSecond packets, the two setup packets included.
    while (data.size() < std::size_t(seconds) * CdgDecoder::PacketsPerSecond * CdgDecoder::PacketSize) {
        // The columns go 0..49 and then the next row starts; rows wrap after 18. For example, n =
        // 125 gives row 125/50 % 18 = 2 and column 125 % 50 = 25.
        const std::uint8_t row = std::uint8_t(n / 50 % 18);
        const std::uint8_t column = std::uint8_t(n % 50);
        // Every 150th instruction (n = 149, 299, …) is a scroll. Of the rest, multiples of 3 are
        // XOR tiles and the others are normal tiles. For n = 149 both scroll bytes are 0x20 | 5 =
        // 0x25.
        if (n % 150 == 149)
            put(data, CdgDecoder::ScrollCopy, {0, std::uint8_t(0x20 | (n % 6)), std::uint8_t(0x20 | (n % 12))});
        else if (n % 3 == 0)
            put(data, CdgDecoder::TileXor,
                {0, 5, row, column, 0x2A, 0x15, 0x2A, 0x15, 0x2A, 0x15, 0x2A, 0x15, 0x2A, 0x15, 0x2A, 0x15});
        else
            put(data, CdgDecoder::TileNormal,
                {2, 7, row, column, 0x3F, 0x21, 0x21, 0x21, 0x21, 0x3F, 0x3F, 0x21, 0x21, 0x21, 0x21, 0x3F});
        ++n;
    }
    return data;
}

} // namespace

int main()
{
    constexpr int SongSeconds = 60;
    // Integer division: with the 300 packets a second in the header comment this is 12 packets per
    // 25 fps frame.
    constexpr int PacketsPerFrame = CdgDecoder::PacketsPerSecond / 25;
    const std::vector<std::uint8_t> song = busySong(SongSeconds);
    const std::size_t packets = song.size() / CdgDecoder::PacketSize;
    std::vector<std::uint8_t> frame(CdgDecoder::Width * CdgDecoder::Height * 4);

    double best = 1e30;
    std::uint64_t checksum = 0;
    // Each of the five rounds gets a fresh decoder, so every round decodes from the same start
    // state. Only the fastest round is kept.
    for (int round = 0; round < 5; ++round) {
        CdgDecoder decoder;
        const auto start = Clock::now();
        for (std::size_t p = 0; p < packets; ++p) {
            decoder.decodePacket(song.data() + p * CdgDecoder::PacketSize);
            // A picture is rendered after each PacketsPerFrame-th packet. With 12, that is after
            // zero-based packets 11, 23, 35, ….
            if ((p + 1) % PacketsPerFrame == 0) {
                decoder.renderRgba(frame.data());
                // One byte of each rendered frame, at a position that moves with p, goes into the
                // printed checksum, so the rendering's output is used.
                checksum += frame[(p * 4099) % frame.size()];
            }
        }
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    }
    // For example, 60 s × 300 packets = 18000 packets, and 18000 / 12 = 1500 frames.
    const double frames = double(packets) / PacketsPerFrame;
    std::printf("CD+G decode: %zu packets (%d s of song, every packet an instruction), %.0f frames\n", packets,
                SongSeconds, frames);
    // frames/best is the decode rate. Dividing it by 25 gives how many times the screen's need it
    // covers, and SongSeconds/best is the same margin against real time.
    std::printf("  best of 5: %.3f s = %.0f frames/s, %.0f× the 25 frames/s the screen needs "
                "(%.0f× real time) [checksum %llu]\n",
                best, frames / best, frames / best / 25, SongSeconds / best, static_cast<unsigned long long>(checksum));
    return 0;
}
