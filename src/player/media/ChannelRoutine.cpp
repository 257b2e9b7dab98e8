#include "player/media/ChannelRoutine.h"

#include <algorithm>
#include <array>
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

// 24-bit frames one at a time: the ends of a buffer the stretches do not cover.
inline void copyFrames24(std::uint8_t *data, std::size_t from, std::size_t to, bool rightOntoLeft) noexcept
{
    const int dst = rightOntoLeft ? 0 : 3;
    const int src = rightOntoLeft ? 3 : 0;
    for (std::size_t i = from; i + 6 <= to; i += 6) {
        std::uint8_t *frame = data + i;
        frame[dst] = frame[src];
        frame[dst + 1] = frame[src + 1];
        frame[dst + 2] = frame[src + 2];
    }
}

// 24-bit frames are 6 bytes, which no word fits. Byte i of the buffer is a
// left sample byte when i % 6 < 3. Copying the right sample onto the left one
// is then "byte i takes byte i + 3 where i % 6 < 3" (the other way round,
// "byte i takes byte i - 3 where i % 6 >= 3"): a blend of the buffer with
// itself shifted by three bytes, 32 bytes at a time. The pattern repeats every
// 96 bytes, so three masks serve every stretch. The shifted reads only ever
// fetch bytes of the channel that is kept, so working in place is safe.
// Vectors of 32 bytes; where the processor lacks them the compiler splits them.
using Bytes32 = std::uint8_t __attribute__((vector_size(32)));

[[gnu::always_inline]] inline Bytes32 load32(const std::uint8_t *p) noexcept
{
    Bytes32 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

[[gnu::always_inline]] inline void store32(std::uint8_t *p, Bytes32 v) noexcept
{
    std::memcpy(p, &v, sizeof v);
}

// The left sample bytes of a 96-byte stretch (16 frames).
constexpr std::array<std::uint8_t, 96> LeftBytes = [] {
    std::array<std::uint8_t, 96> m{};
    for (std::size_t j = 0; j < m.size(); ++j)
        m[j] = j % 6 < 3 ? 0xFF : 0x00;
    return m;
}();

#define CHANNEL_ROUTINE_24_CLONES __attribute__((target_clones("avx2", "default")))

CHANNEL_ROUTINE_24_CLONES void copyHalves24(std::uint8_t *data, std::size_t frames, bool rightOntoLeft) noexcept
{
    const std::size_t length = frames * 6;
    const Bytes32 m0 = load32(LeftBytes.data()), m1 = load32(LeftBytes.data() + 32), m2 = load32(LeftBytes.data() + 64);
    auto blend = [](Bytes32 mask, Bytes32 whereSet, Bytes32 elsewhere) {
        return (mask & whereSet) | (~mask & elsewhere);
    };
    if (rightOntoLeft) {
        // Left bytes take the byte three further on: a read from the bytes
        // ahead, which this pass never changes.
        std::size_t at = 0;
        for (; at + 96 + 3 <= length; at += 96) {
            std::uint8_t *p = data + at;
            const Bytes32 a = blend(m0, load32(p + 3), load32(p));
            const Bytes32 b = blend(m1, load32(p + 35), load32(p + 32));
            const Bytes32 c = blend(m2, load32(p + 67), load32(p + 64));
            store32(p, a);
            store32(p + 32, b);
            store32(p + 64, c);
        }
        copyFrames24(data, at, length, true);
        return;
    }
    // Right bytes take the byte three before. Backwards, so that no read
    // overlaps the stretch stored just before it (a partly overlapping read
    // cannot take its bytes from the store and stalls).
    const std::size_t stretches = length / 96;
    copyFrames24(data, stretches * 96, length, false);
    for (std::size_t s = stretches; s-- > 1;) {
        std::uint8_t *p = data + s * 96;
        const Bytes32 a = blend(m0, load32(p), load32(p - 3));
        const Bytes32 b = blend(m1, load32(p + 32), load32(p + 29));
        const Bytes32 c = blend(m2, load32(p + 64), load32(p + 61));
        store32(p, a);
        store32(p + 32, b);
        store32(p + 64, c);
    }
    copyFrames24(data, 0, std::min<std::size_t>(96, length), false);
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

void applyChannelMode(std::uint8_t *data, std::size_t length, int widthBits, std::uint8_t mode) noexcept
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
