#include "player/karaoke/CdgDecoder.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::uint8_t Low6 = 0x3F;
constexpr std::uint8_t Low4 = 0x0F;

} // namespace

CdgDecoder::CdgDecoder()
{
    reset();
}

void CdgDecoder::reset()
{
    m_screen.fill(0);
    m_table.fill(0xFF000000u);
    m_border = 0;
    m_hOffset = 0;
    m_vOffset = 0;
    m_transparent = -1;
}

void CdgDecoder::decode(const std::uint8_t *data, std::size_t size)
{
    for (std::size_t at = 0; at + PacketSize <= size; at += PacketSize)
        decodePacket(data + at);
}

void CdgDecoder::decodePacket(const std::uint8_t *packet)
{
    if ((packet[0] & Low6) != CdgMode)
        return;
    // Bytes 2..3 and 20..23 are parity; the 16 data bytes carry 6 bits each.
    const std::uint8_t *data = packet + 4;
    switch (packet[1] & Low6) {
    case MemoryPreset:
        presetMemory(data);
        break;
    case BorderPreset:
        presetBorder(data);
        break;
    case TileNormal:
        drawTile(data, false);
        break;
    case TileXor:
        drawTile(data, true);
        break;
    case ScrollPreset:
        scroll(data, true);
        break;
    case ScrollCopy:
        scroll(data, false);
        break;
    case TransparentColour:
        m_transparent = data[0] & Low4;
        break;
    case ColoursLow:
        loadColours(data, 0);
        break;
    case ColoursHigh:
        loadColours(data, 8);
        break;
    default:
        break;
    }
}

void CdgDecoder::presetMemory(const std::uint8_t *data)
{
    // Discs repeat the preset (data[1] counts them) to survive read errors;
    // applying every copy gives the same screen.
    m_screen.fill(std::uint8_t(data[0] & Low4));
}

void CdgDecoder::presetBorder(const std::uint8_t *data)
{
    const std::uint8_t colour = data[0] & Low4;
    m_border = colour;
    for (int y = 0; y < Height; ++y) {
        std::uint8_t *row = &m_screen[std::size_t(y) * Width];
        if (y < BorderY || y >= BorderY + VisibleHeight) {
            std::fill(row, row + Width, colour);
        } else {
            std::fill(row, row + BorderX, colour);
            std::fill(row + BorderX + VisibleWidth, row + Width, colour);
        }
    }
}

void CdgDecoder::drawTile(const std::uint8_t *data, bool exclusiveOr)
{
    const std::uint8_t colour0 = data[0] & Low4;
    const std::uint8_t colour1 = data[1] & Low4;
    const int row = data[2] & 0x1F;
    const int column = data[3] & Low6;
    if (row >= Height / TileHeight || column >= Width / TileWidth)
        return;
    const int x0 = column * TileWidth;
    const int y0 = row * TileHeight;
    for (int line = 0; line < TileHeight; ++line) {
        const std::uint8_t bits = data[4 + line] & Low6;
        std::uint8_t *target = &m_screen[std::size_t(y0 + line) * Width + std::size_t(x0)];
        for (int x = 0; x < TileWidth; ++x) {
            const bool set = bits & (0x20 >> x);
            const std::uint8_t value = set ? colour1 : colour0;
            target[x] = exclusiveOr ? std::uint8_t(target[x] ^ value) : value;
        }
    }
}

void CdgDecoder::scroll(const std::uint8_t *data, bool fill)
{
    const std::uint8_t colour = data[0] & Low4;
    const int hScroll = data[1] & Low6;
    const int vScroll = data[2] & Low6;
    const int hCommand = (hScroll & 0x30) >> 4;
    const int vCommand = (vScroll & 0x30) >> 4;
    m_hOffset = std::min(hScroll & 0x07, TileWidth - 1);
    m_vOffset = std::min(vScroll & 0x0F, TileHeight - 1);

    // Command 1 moves the picture right (down), 2 left (up), by one tile.
    int dx = 0;
    int dy = 0;
    if (hCommand == 1)
        dx = TileWidth;
    else if (hCommand == 2)
        dx = -TileWidth;
    if (vCommand == 1)
        dy = TileHeight;
    else if (vCommand == 2)
        dy = -TileHeight;
    if (dx == 0 && dy == 0)
        return;

    m_scratch = m_screen;
    for (int y = 0; y < Height; ++y) {
        const int fromY = y - dy;
        const bool rowInside = fromY >= 0 && fromY < Height;
        for (int x = 0; x < Width; ++x) {
            const int fromX = x - dx;
            const bool inside = rowInside && fromX >= 0 && fromX < Width;
            std::uint8_t value;
            if (inside)
                value = m_scratch[std::size_t(fromY) * Width + std::size_t(fromX)];
            else if (fill)
                value = colour;
            else // copy: what leaves one edge comes back at the other
                value = m_scratch[std::size_t((fromY + Height) % Height) * Width
                                  + std::size_t((fromX + Width) % Width)];
            m_screen[std::size_t(y) * Width + std::size_t(x)] = value;
        }
    }
}

void CdgDecoder::loadColours(const std::uint8_t *data, int first)
{
    for (int i = 0; i < 8; ++i) {
        const std::uint8_t high = data[2 * i] & Low6;
        const std::uint8_t low = data[2 * i + 1] & Low6;
        const std::uint32_t red = (high >> 2) & Low4;
        const std::uint32_t green = ((high & 0x03) << 2) | ((low >> 4) & 0x03);
        const std::uint32_t blue = low & Low4;
        // Four bits a component, spread over eight: 0xF becomes 0xFF.
        m_table[std::size_t(first + i)] = 0xFF000000u | (red * 17) << 16 | (green * 17) << 8 | blue * 17;
    }
}

std::uint32_t CdgDecoder::colour(int index) const
{
    const std::uint32_t rgb = m_table[std::size_t(index & Low4)];
    return index == m_transparent ? rgb & 0x00FFFFFFu : rgb;
}

void CdgDecoder::renderRgba(std::uint8_t *out) const
{
    std::array<std::uint32_t, 16> colours;
    for (int i = 0; i < 16; ++i)
        colours[std::size_t(i)] = colour(i);
    auto put = [&](std::uint8_t *pixel, int index) {
        const std::uint32_t c = colours[std::size_t(index)];
        pixel[0] = std::uint8_t(c >> 16);
        pixel[1] = std::uint8_t(c >> 8);
        pixel[2] = std::uint8_t(c);
        pixel[3] = std::uint8_t(c >> 24);
    };
    for (int y = 0; y < Height; ++y) {
        std::uint8_t *line = out + std::size_t(y) * Width * 4;
        const bool borderRow = y < BorderY || y >= BorderY + VisibleHeight;
        for (int x = 0; x < Width; ++x) {
            if (borderRow || x < BorderX || x >= BorderX + VisibleWidth) {
                put(line + x * 4, m_border);
            } else {
                // The window onto memory moves with the scroll offsets.
                put(line + x * 4, indexAt(x + m_hOffset, y + m_vOffset));
            }
        }
    }
}
