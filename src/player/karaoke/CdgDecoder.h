#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// Decodes CD+G graphics: a stream of 24-byte packets, 300 a second, that draw
// into a 300×216 screen of 4-bit colour indices (of which 288×192 show inside
// the border). Plain C++, no media framework: the player's source element and
// the tests feed it packets and read RGBA frames back.
//
// Packets with another mode than CD+G, unknown instructions and out-of-range
// tiles are ignored, so any byte string decodes without harm.
class CdgDecoder
{
public:
    static constexpr int Width = 300;
    static constexpr int Height = 216;
    static constexpr int VisibleWidth = 288;
    static constexpr int VisibleHeight = 192;
    static constexpr int BorderX = 6;
    static constexpr int BorderY = 12;
    static constexpr int TileWidth = 6;
    static constexpr int TileHeight = 12;
    static constexpr int PacketSize = 24;
    static constexpr int PacketsPerSecond = 300;

    // Instruction codes of the CD+G mode.
    enum Instruction : std::uint8_t {
        MemoryPreset = 1,
        BorderPreset = 2,
        TileNormal = 6,
        ScrollPreset = 20,
        ScrollCopy = 24,
        TransparentColour = 28,
        ColoursLow = 30,
        ColoursHigh = 31,
        TileXor = 38,
    };
    static constexpr std::uint8_t CdgMode = 9;

    CdgDecoder();

    // Back to the state before the first packet: black table, all index 0.
    void reset();

    // Applies one packet (PacketSize bytes).
    void decodePacket(const std::uint8_t *packet);
    // Applies every whole packet of `size` bytes; a trailing part is ignored.
    void decode(const std::uint8_t *data, std::size_t size);

    // The colour index at screen position (x, y) of the 300×216 memory.
    int indexAt(int x, int y) const { return m_screen[std::size_t(y) * Width + std::size_t(x)]; }
    // Colour table entry as 0xAARRGGBB (alpha 0 for the transparent index).
    std::uint32_t colour(int index) const;
    int horizontalOffset() const { return m_hOffset; }
    int verticalOffset() const { return m_vOffset; }
    int transparentIndex() const { return m_transparent; }

    // The screen as shown: 300×216 RGBA bytes (R, G, B, A per pixel), the
    // border in the border area and the 288×192 window inside it moved by the
    // scroll offsets. `out` must hold Width * Height * 4 bytes.
    void renderRgba(std::uint8_t *out) const;

private:
    void presetMemory(const std::uint8_t *data);
    void presetBorder(const std::uint8_t *data);
    void drawTile(const std::uint8_t *data, bool exclusiveOr);
    void scroll(const std::uint8_t *data, bool fill);
    void loadColours(const std::uint8_t *data, int first);

    std::array<std::uint8_t, Width * Height> m_screen{};
    std::array<std::uint8_t, Width * Height> m_scratch{};
    std::array<std::uint32_t, 16> m_table{};
    int m_border = 0;
    int m_hOffset = 0;
    int m_vOffset = 0;
    int m_transparent = -1;
};
