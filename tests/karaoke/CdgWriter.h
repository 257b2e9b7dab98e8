#pragma once
#include "player/karaoke/CdgDecoder.h"

#include <QByteArray>

#include <array>
#include <cstdint>

// Writes CD+G packets with known pictures, for tests and the fuzzing corpus.
// Every call appends one 24-byte packet; wait() appends empty packets (time
// passes at 300 packets a second).
class CdgWriter
{
public:
    struct Rgb4 {
        int r, g, b; // 0..15 each
    };

    const QByteArray &data() const { return m_data; }

    void memoryPreset(int colour) { packet(CdgDecoder::MemoryPreset, {std::uint8_t(colour)}); }
    void borderPreset(int colour) { packet(CdgDecoder::BorderPreset, {std::uint8_t(colour)}); }
    void transparent(int colour) { packet(CdgDecoder::TransparentColour, {std::uint8_t(colour)}); }
    // Colours `first` .. `first` + 7 (first is 0 or 8).
    void colours(int first, const std::array<Rgb4, 8> &table)
    {
        std::array<std::uint8_t, 16> data{};
        for (int i = 0; i < 8; ++i) {
            const Rgb4 c = table[std::size_t(i)];
            data[std::size_t(2 * i)] = std::uint8_t((c.r << 2) | (c.g >> 2));
            data[std::size_t(2 * i + 1)] = std::uint8_t(((c.g & 3) << 4) | c.b);
        }
        packet(first == 0 ? CdgDecoder::ColoursLow : CdgDecoder::ColoursHigh, data);
    }
    // A 6×12 tile at (row, column): `rows` holds 12 rows of 6 bits (bit 5 is
    // the leftmost pixel); set bits get colour1, clear bits colour0.
    void tile(int row, int column, int colour0, int colour1, const std::array<std::uint8_t, 12> &rows,
              bool exclusiveOr = false)
    {
        std::array<std::uint8_t, 16> data{};
        data[0] = std::uint8_t(colour0);
        data[1] = std::uint8_t(colour1);
        data[2] = std::uint8_t(row);
        data[3] = std::uint8_t(column);
        for (int i = 0; i < 12; ++i)
            data[std::size_t(4 + i)] = rows[std::size_t(i)];
        packet(exclusiveOr ? CdgDecoder::TileXor : CdgDecoder::TileNormal, data);
    }
    void solidTile(int row, int column, int colour, bool exclusiveOr = false)
    {
        std::array<std::uint8_t, 12> rows;
        rows.fill(0x3F);
        tile(row, column, 0, colour, rows, exclusiveOr);
    }
    // hCommand/vCommand: 0 none, 1 right/down, 2 left/up; offsets 0..5 / 0..11.
    void scroll(bool preset, int colour, int hCommand, int hOffset, int vCommand, int vOffset)
    {
        packet(
            preset ? CdgDecoder::ScrollPreset : CdgDecoder::ScrollCopy,
            {std::uint8_t(colour), std::uint8_t((hCommand << 4) | hOffset), std::uint8_t((vCommand << 4) | vOffset)});
    }
    // Empty packets up to the time `ms` from the start.
    void waitUntil(int ms)
    {
        const qsizetype packets = qsizetype(ms) * CdgDecoder::PacketsPerSecond / 1000;
        while (m_data.size() / CdgDecoder::PacketSize < packets)
            m_data.append(QByteArray(CdgDecoder::PacketSize, '\0'));
    }

private:
    template <typename Bytes> void packet(std::uint8_t instruction, const Bytes &data)
    {
        QByteArray p(CdgDecoder::PacketSize, '\0');
        p[0] = char(CdgDecoder::CdgMode);
        p[1] = char(instruction);
        int i = 0;
        for (std::uint8_t b : data)
            p[4 + i++] = char(b);
        m_data.append(p);
    }
    void packet(std::uint8_t instruction, std::initializer_list<std::uint8_t> data)
    {
        packet<std::initializer_list<std::uint8_t>>(instruction, data);
    }

    QByteArray m_data;
};
