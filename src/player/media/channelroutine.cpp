#include "channelroutine.h"

#include <bit>
#include <cstring>

static_assert(std::endian::native == std::endian::little,
              "frames are read as little-endian words: the left sample is the low half");

namespace {

// A frame of two samples read as one unsigned word (Frame), so the copy of
// one half onto the other is a shift and a mask the compiler can vectorise.
template <typename Frame>
[[gnu::always_inline]] inline void copyHalves(std::uint8_t *data, std::size_t frames, bool rightOntoLeft) noexcept
{
    constexpr int halfBits = int(sizeof(Frame)) * 4;
    constexpr Frame low = Frame(~Frame(0)) >> halfBits;
    constexpr Frame high = Frame(~low);
    if (rightOntoLeft) {
#pragma GCC unroll 4
        for (std::size_t i = 0; i < frames; ++i) {
            Frame f;
            std::memcpy(&f, data + i * sizeof(Frame), sizeof(Frame));
            f = Frame((f & high) | (f >> halfBits));
            std::memcpy(data + i * sizeof(Frame), &f, sizeof(Frame));
        }
    } else {
#pragma GCC unroll 4
        for (std::size_t i = 0; i < frames; ++i) {
            Frame f;
            std::memcpy(&f, data + i * sizeof(Frame), sizeof(Frame));
            f = Frame((f & low) | Frame(f << halfBits));
            std::memcpy(data + i * sizeof(Frame), &f, sizeof(Frame));
        }
    }
}

// 24-bit frames are 6 bytes: no word type fits one frame, but four frames are
// exactly three 64-bit words. Within them (bit ranges, little-endian):
//   w0: L0 0-23, R0 24-47, L1 bytes 0-1 48-63
//   w1: L1 byte 2 0-7, R1 8-31, L2 32-55, R2 byte 0 56-63
//   w2: R2 bytes 1-2 0-15, L3 16-39, R3 40-63
// The last frames that do not fill a group are copied byte by byte.
void copyHalves24(std::uint8_t *data, std::size_t frames, bool rightOntoLeft) noexcept
{
    constexpr std::uint64_t b8 = 0xFF, b16 = 0xFFFF, b24 = 0xFFFFFF;
    const std::size_t groups = frames / 4;
    for (std::size_t g = 0; g < groups; ++g) {
        std::uint8_t *p = data + g * 24;
        std::uint64_t w0, w1, w2;
        std::memcpy(&w0, p, 8);
        std::memcpy(&w1, p + 8, 8);
        std::memcpy(&w2, p + 16, 8);
        if (rightOntoLeft) {
            w0 = (w0 & (b24 << 24)) | ((w0 >> 24) & b24) | (((w1 >> 8) & b16) << 48);
            w1 = (w1 & ((b24 << 8) | (b8 << 56))) | ((w1 >> 24) & b8)
                 | ((((w1 >> 56) & b8) | ((w2 & b16) << 8)) << 32);
            w2 = (w2 & (b16 | (b24 << 40))) | (((w2 >> 40) & b24) << 16);
        } else {
            const std::uint64_t l1 = (w0 >> 48) | ((w1 & b8) << 16);
            const std::uint64_t l2 = (w1 >> 32) & b24;
            w0 = (w0 & ~(b24 << 24)) | ((w0 & b24) << 24);
            w1 = (w1 & (b8 | (b24 << 32))) | (l1 << 8) | ((l2 & b8) << 56);
            w2 = (w2 & (b24 << 16)) | (l2 >> 8) | (((w2 >> 16) & b24) << 40);
        }
        std::memcpy(p, &w0, 8);
        std::memcpy(p + 8, &w1, 8);
        std::memcpy(p + 16, &w2, 8);
    }
    const int dst = rightOntoLeft ? 0 : 3;
    const int src = rightOntoLeft ? 3 : 0;
    for (std::size_t i = groups * 4; i < frames; ++i) {
        std::uint8_t *frame = data + i * 6;
        frame[dst] = frame[src];
        frame[dst + 1] = frame[src + 1];
        frame[dst + 2] = frame[src + 2];
    }
}

// The word-sized paths, built for AVX-512 or AVX2 where the processor has it (the
// routine runs on every audio buffer) and for the baseline otherwise.
#define CHANNEL_ROUTINE_CLONES __attribute__((target_clones("avx512f", "avx2", "default")))

CHANNEL_ROUTINE_CLONES void copyHalves8(std::uint8_t *d, std::size_t n, bool r) noexcept
{
    copyHalves<std::uint16_t>(d, n, r);
}
CHANNEL_ROUTINE_CLONES void copyHalves16(std::uint8_t *d, std::size_t n, bool r) noexcept
{
    copyHalves<std::uint32_t>(d, n, r);
}
CHANNEL_ROUTINE_CLONES void copyHalves32(std::uint8_t *d, std::size_t n, bool r) noexcept
{
    copyHalves<std::uint64_t>(d, n, r);
}

} // namespace

void applyChannelMode(std::uint8_t *data, std::size_t length, int widthBits,
                      std::uint8_t mode) noexcept
{
    if (data == nullptr || (mode != 1 && mode != 2))
        return;
    const bool rightOntoLeft = mode == 1;
    switch (widthBits) {
    case 8:
        copyHalves8(data, length / 2, rightOntoLeft);
        break;
    case 16:
        copyHalves16(data, length / 4, rightOntoLeft);
        break;
    case 24:
        copyHalves24(data, length / 6, rightOntoLeft);
        break;
    case 32:
        copyHalves32(data, length / 8, rightOntoLeft);
        break;
    default:
        break;
    }
}
