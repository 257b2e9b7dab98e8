/*
 * Keeps the CD+G machine state and updates it packet by packet: a 300×216 memory of colour
 * indices, a 16-entry colour table, a border index, scroll offsets and a transparent index.
 * decode() walks whole packets; decodePacket() checks the mode and dispatches on the instruction
 * to the preset, tile, scroll and colour handlers, each reading only the low bits of its data
 * bytes. renderRgba() reads that state without changing it, mapping indices through the table into
 * RGBA, with the border round a window moved by the scroll offsets. reset() sets memory to index 0
 * and every table entry to opaque black.
 */
#include "player/karaoke/CdgDecoder.h"

#include <algorithm>
#include <cstring>

namespace {

// Each CD+G byte carries six bits, so the top two are masked off; Low4 keeps a colour index in
// 0..15.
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
    // Only whole packets are applied: 50 bytes give packets at 0 and 24, and the last 2 bytes are
    // ignored.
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
        // Until this instruction m_transparent is −1 and no index is transparent; afterwards
        // colour() drops the alpha of this one.
        m_transparent = data[0] & Low4;
        break;
    case ColoursLow:
        loadColours(data, 0);
        break;
    case ColoursHigh:
        // The second instruction loads table entries 8..15.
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
        // Rows above 12 and from 204 down are filled whole; the rest get columns 0..5 and
        // 294..299.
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
    // Rows take five bits and columns six; only rows 0..17 and columns 0..49 lie in memory, and
    // others are ignored.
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
            // The leftmost pixel is bit 5: bits 0x21 give colour1 to pixels 0 and 5 and colour0 to
            // the rest.
            const bool set = bits & (0x20 >> x);
            const std::uint8_t value = set ? colour1 : colour0;
            // Both indices are in 0..15, so the XOR result stays in the table's range.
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
    // Offsets are held to 0..5 and 0..11, so renderRgba's window reads at most up to column 298
    // and row 214 and stays inside memory.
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
    // An offset-only scroll changes no memory.
    if (dx == 0 && dy == 0)
        return;

    // Rows read from the copy while memory is overwritten: with dy = 12, row y takes the old row y
    // − 12, and rows 0..11 get the fill colour or, when copying, the old rows 204..215.
    m_scratch = m_screen;
    for (int y = 0; y < Height; ++y) {
        std::uint8_t *target = &m_screen[std::size_t(y) * Width];
        int fromY = y - dy;
        if (fromY < 0 || fromY >= Height) {
            if (fill) {
                std::fill(target, target + Width, colour);
                continue;
            }
            fromY = (fromY + Height) % Height; // copy: what leaves one edge comes back at the other
        }
        const std::uint8_t *source = &m_scratch[std::size_t(fromY) * Width];
        if (dx >= 0) {
            // With dx = 6 each row moves right six pixels; columns 0..5 then get the fill colour
            // or the row's last six pixels.
            std::copy(source, source + Width - dx, target + dx);
            if (fill)
                std::fill(target, target + dx, colour);
            else
                std::copy(source + Width - dx, source + Width, target);
        } else {
            const int shift = -dx;
            std::copy(source + shift, source + Width, target);
            if (fill)
                std::fill(target + Width - shift, target + Width, colour);
            else
                std::copy(source, source + shift, target + Width - shift);
        }
    }
}

void CdgDecoder::loadColours(const std::uint8_t *data, int first)
{
    for (int i = 0; i < 8; ++i) {
        const std::uint8_t high = data[2 * i] & Low6;
        const std::uint8_t low = data[2 * i + 1] & Low6;
        const std::uint32_t red = (high >> 2) & Low4;
        // The two bytes hold RRRRGG and GGBBBB: high 0x3F and low 0x3F give 0xF for every
        // component, which becomes 0xFFFFFFFF.
        const std::uint32_t green = ((high & 0x03) << 2) | ((low >> 4) & 0x03);
        const std::uint32_t blue = low & Low4;
        // Four bits a component, spread over eight: 0xF becomes 0xFF.
        m_table[std::size_t(first + i)] = 0xFF000000u | (red * 17) << 16 | (green * 17) << 8 | blue * 17;
    }
}

std::uint32_t CdgDecoder::colour(int index) const
{
    const std::uint32_t rgb = m_table[std::size_t(index & Low4)];
    // The table lookup masks the index but the transparency test does not, so only an exact match
    // in 0..15 loses its alpha.
    return index == m_transparent ? rgb & 0x00FFFFFFu : rgb;
}

void CdgDecoder::renderRgba(std::uint8_t *out) const
{
    // One 32-bit store a pixel, the colours already in R, G, B, A byte order.
    std::array<std::uint8_t, 16 * 4> palette;
    for (int i = 0; i < 16; ++i) {
        const std::uint32_t c = colour(i);
        palette[std::size_t(i * 4)] = std::uint8_t(c >> 16);
        palette[std::size_t(i * 4 + 1)] = std::uint8_t(c >> 8);
        palette[std::size_t(i * 4 + 2)] = std::uint8_t(c);
        palette[std::size_t(i * 4 + 3)] = std::uint8_t(c >> 24);
    }
    std::uint32_t pixels[16];
    // Copying the bytes into 32-bit words keeps R, G, B, A in memory order whatever the machine's
    // byte order.
    std::memcpy(pixels, palette.data(), sizeof pixels);
    const std::uint32_t border = pixels[m_border];

    // One row is built on the stack and copied out; `out` advances Width × 4 bytes a row.
    std::uint32_t line[Width];
    for (int y = 0; y < Height; ++y) {
        if (y < BorderY || y >= BorderY + VisibleHeight) {
            std::fill(line, line + Width, border);
        } else {
            // The window onto memory moves with the scroll offsets.
            const std::uint8_t *source =
                &m_screen[std::size_t(y + m_vOffset) * Width + std::size_t(BorderX + m_hOffset)];
            std::fill(line, line + BorderX, border);
            for (int x = 0; x < VisibleWidth; ++x)
                line[BorderX + x] = pixels[source[x]];
            std::fill(line + BorderX + VisibleWidth, line + Width, border);
        }
        std::memcpy(out + std::size_t(y) * Width * 4, line, sizeof line);
    }
}
