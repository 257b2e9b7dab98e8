#pragma once
#include <cstddef>
#include <cstdint>

// Channel mode of the channel filter. The numbers are stored as one byte and
// read by the streaming thread without a lock.
enum class AudioChannel : std::uint8_t {
    Stereo = 0, // both channels as recorded
    Left = 1,   // both channels carry the right-hand signal
    Right = 2,  // both channels carry the left-hand signal
};

// Applies a channel mode in place to `length` bytes of interleaved
// two-channel frames, left sample first, `widthBits` bits a sample.
// Mode 1 copies the right sample over the left one, mode 2 the left over the
// right; mode 0, any other mode and any width other than 8/16/24/32 leave the
// buffer alone. Samples are copied byte for byte, so integer and float
// samples are treated alike. An incomplete last frame is left unchanged.
// One pass, no allocation; safe to call on the streaming thread.
void applyChannelMode(std::uint8_t *data, std::size_t length, int widthBits, std::uint8_t mode) noexcept;
