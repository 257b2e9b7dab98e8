// The CD+G decoder on packets of our writer: each instruction's effect on the
// screen memory, the shown picture (border, scroll offsets, colour table,
// transparent colour), and damaged data.
#include "karaoke/CdgWriter.h"
#include "player/karaoke/CdgDecoder.h"

#include <QRandomGenerator>
#include <QTest>

#include <vector>

namespace {

// Passes the whole byte array to a new decoder in one decode call and returns that decoder, so
// each test row starts from a fresh screen.
CdgDecoder decoded(const QByteArray &data)
{
    CdgDecoder decoder;
    decoder.decode(reinterpret_cast<const std::uint8_t *>(data.constData()), std::size_t(data.size()));
    return decoder;
}

// Rows 0..11 of a tile: the left half set, the right half clear.
constexpr std::array<std::uint8_t, 12> LeftHalf = {0x38, 0x38, 0x38, 0x38, 0x38, 0x38,
                                                   0x38, 0x38, 0x38, 0x38, 0x38, 0x38};

} // namespace

// Drives CdgDecoder with packet streams built by CdgWriter: screenMemory checks single memory
// indices, shownPicture the colour table and the RGBA rendering, and damagedData that arbitrary
// input keeps every index and offset in range.
class CdgDecoderTest : public QObject
{
    Q_OBJECT
private slots:
    // The colour index at a memory position after a sequence of packets.
    void screenMemory_data()
    {
        QTest::addColumn<QByteArray>("packets");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("index");

        // The memory preset fills all of memory, border included, so even (0, 0) reads 7.
        CdgWriter preset;
        preset.memoryPreset(7);
        QTest::newRow("memory preset, inside") << preset.data() << 150 << 100 << 7;
        QTest::newRow("memory preset, border area") << preset.data() << 0 << 0 << 7;

        CdgWriter border;
        border.memoryPreset(7);
        border.borderPreset(3);
        // The border preset covers only the 6 outer columns at each side and the 12 outer rows at
        // top and bottom of the 300 by 216 memory, so (5, 100) is border while (6, 12) and (293,
        // 203), the first and last inner pixels, keep 7.
        QTest::newRow("border preset, corner") << border.data() << 299 << 215 << 3;
        QTest::newRow("border preset, left strip") << border.data() << 5 << 100 << 3;
        QTest::newRow("border preset, first inner pixel") << border.data() << 6 << 12 << 7;
        QTest::newRow("border preset, last inner pixel") << border.data() << 293 << 203 << 7;

        CdgWriter tile;
        tile.memoryPreset(1);
        // Tile row 5, column 10 of 6 by 12 pixel tiles covers x 60..65 and y 60..71; with
        // LeftHalf, x 60..62 take colour 9 and x 63..65 take colour 2 in every row.
        tile.tile(5, 10, 2, 9, LeftHalf);
        QTest::newRow("tile, set bit") << tile.data() << 60 << 60 << 9;
        QTest::newRow("tile, third set bit") << tile.data() << 62 << 71 << 9;
        QTest::newRow("tile, clear bit") << tile.data() << 63 << 60 << 2;
        QTest::newRow("tile, neighbour untouched") << tile.data() << 66 << 60 << 1;
        QTest::newRow("tile, row below untouched") << tile.data() << 60 << 72 << 1;

        CdgWriter xorTile = tile;
        xorTile.tile(5, 10, 0, 6, LeftHalf, true); // 9 ^ 6 on the left, 2 ^ 0 on the right
        QTest::newRow("XOR tile, set bit") << xorTile.data() << 61 << 65 << (9 ^ 6);
        QTest::newRow("XOR tile, clear bit keeps") << xorTile.data() << 64 << 65 << 2;
        // XOR is its own inverse, so applying the same tile again gives back 9.
        CdgWriter xorTwice = xorTile;
        xorTwice.tile(5, 10, 0, 6, LeftHalf, true);
        QTest::newRow("XOR tile twice restores") << xorTwice.data() << 61 << 65 << 9;

        CdgWriter outside;
        outside.memoryPreset(4);
        outside.solidTile(18, 0, 5); // row 18 is below the screen
        outside.solidTile(0, 50, 5); // column 50 is right of it
        // Row 18 would start at y 216 and column 50 at x 300, both past the last row and column,
        // so memory keeps colour 4 everywhere.
        QTest::newRow("tile outside the screen ignored") << outside.data() << 0 << 215 << 4;
        QTest::newRow("tile right of the screen ignored") << outside.data() << 299 << 0 << 4;

        CdgWriter left;
        left.memoryPreset(1);
        left.solidTile(5, 10, 8);
        left.scroll(true, 12, 2, 0, 0, 0); // one tile left, vacated area colour 12
        // After the move the tile covers x 54..59, its old place shows the 1 that moved in from
        // its right, and the last tile column, x 294..299, takes the fill colour 12.
        QTest::newRow("scroll preset left, moved") << left.data() << 54 << 60 << 8;
        QTest::newRow("scroll preset left, old place") << left.data() << 60 << 60 << 1;
        QTest::newRow("scroll preset left, vacated edge filled") << left.data() << 297 << 100 << 12;

        CdgWriter down;
        down.memoryPreset(1);
        down.solidTile(5, 10, 8);
        // Moving one tile down puts the tile at y 72..83 and fills the top tile row, y 0..11, with
        // 12.
        down.scroll(true, 12, 0, 0, 1, 0);
        QTest::newRow("scroll preset down, moved") << down.data() << 60 << 72 << 8;
        QTest::newRow("scroll preset down, vacated top filled") << down.data() << 100 << 0 << 12;

        CdgWriter up;
        up.memoryPreset(1);
        up.solidTile(0, 10, 8); // top row of tiles
        // A copy scroll wraps instead of filling: the top tile row, y 0..11, reappears at y
        // 204..215 and brings colour 1 where it had no tile.
        up.scroll(false, 12, 0, 0, 2, 0);
        QTest::newRow("scroll copy up wraps to the bottom") << up.data() << 60 << 204 << 8;
        QTest::newRow("scroll copy up, copy has no fill") << up.data() << 100 << 210 << 1;

        CdgWriter right;
        right.memoryPreset(1);
        right.solidTile(3, 49, 8); // rightmost column of tiles
        // Column 49, x 294..299, wraps to x 0..5, and row 3 covers y 36..47.
        right.scroll(false, 0, 1, 0, 0, 0);
        QTest::newRow("scroll copy right wraps to the left") << right.data() << 0 << 36 << 8;

        CdgWriter otherMode = preset;
        // A preset packet in another subcode mode, appended after the colour 7 preset, must leave
        // memory unchanged.
        QByteArray foreign(CdgDecoder::PacketSize, '\0');
        foreign[0] = 0x08; // another subcode mode
        foreign[1] = char(CdgDecoder::MemoryPreset);
        foreign[4] = 2;
        QTest::newRow("packets of other modes ignored") << preset.data() + foreign << 10 << 10 << 7;
    }
    void screenMemory()
    {
        QFETCH(QByteArray, packets);
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(int, index);
        QCOMPARE(decoded(packets).indexAt(x, y), index);
    }

    // The shown picture: colour tables, scroll offsets, border, transparency.
    void shownPicture()
    {
        // The expectations scale each four-bit component by 17, so {1, 2, 3} at index 4 gives
        // 0xFF112233, and index 15, entry 7 of the second load, {2, 4, 8}, gives 0xFF224488.
        CdgWriter writer;
        writer.colours(
            0, {{{0, 0, 0}, {15, 0, 0}, {0, 15, 0}, {0, 0, 15}, {1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}}});
        writer.colours(8,
                       {{{15, 15, 15}, {3, 3, 3}, {5, 5, 5}, {6, 6, 6}, {7, 7, 7}, {8, 8, 8}, {9, 9, 9}, {2, 4, 8}}});
        writer.memoryPreset(1);
        writer.borderPreset(3);
        writer.solidTile(5, 10, 15);         // memory x 60..65, y 60..71
        writer.scroll(false, 0, 0, 3, 0, 5); // offsets only, no move
        writer.transparent(2);
        const CdgDecoder decoder = decoded(writer.data());
        QCOMPARE(decoder.horizontalOffset(), 3);
        QCOMPARE(decoder.verticalOffset(), 5);
        QCOMPARE(decoder.colour(1), 0xFFFF0000u);
        QCOMPARE(decoder.colour(4), 0xFF112233u);
        QCOMPARE(decoder.colour(15), 0xFF224488u);
        QCOMPARE(decoder.colour(2), 0x0000FF00u); // transparent: no alpha

        std::vector<std::uint8_t> rgba(CdgDecoder::Width * CdgDecoder::Height * 4);
        decoder.renderRgba(rgba.data());
        auto pixel = [&](int x, int y) {
            const std::uint8_t *p = &rgba[std::size_t(y * CdgDecoder::Width + x) * 4];
            // Repacks the R, G, B, A bytes as 0xAARRGGBB so they compare directly with colour().
            return quint32(p[3]) << 24 | quint32(p[0]) << 16 | quint32(p[1]) << 8 | p[2];
        };
        QCOMPARE(pixel(0, 0), 0xFF0000FFu); // border, blue
        QCOMPARE(pixel(299, 100), 0xFF0000FFu);
        QCOMPARE(pixel(57, 55), 0xFF224488u); // memory (60, 60) shown 3 left, 5 up
        QCOMPARE(pixel(62, 66), 0xFF224488u); // memory (65, 71): the tile's last pixel
        QCOMPARE(pixel(63, 67), 0xFFFF0000u); // memory (66, 72): just past it, red
    }

    // Any bytes decode without harm and leave indices in range.
    void damagedData_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // A fixed seed makes the noise the same on every run: 3000 packets of 24 bytes.
        QRandomGenerator random(12);
        QByteArray noise(24 * 3000, '\0');
        for (char &c : noise)
            c = char(random.bounded(256));
        QTest::newRow("random bytes") << noise;
        QByteArray allCdg = noise;
        // Setting the first byte of each 24-byte packet to the CD+G mode makes every packet reach
        // instruction decoding, not just the few whose random mode byte happens to match.
        for (qsizetype i = 0; i < allCdg.size(); i += 24)
            allCdg[i] = char(CdgDecoder::CdgMode);
        QTest::newRow("random CD+G instructions") << allCdg;
        CdgWriter writer;
        writer.memoryPreset(2);
        writer.solidTile(1, 1, 5);
        // Dropping 7 bytes leaves a partial last packet.
        QTest::newRow("truncated packet") << writer.data().left(writer.data().size() - 7);
        QTest::newRow("all bits set") << QByteArray(24 * 100, char(0xFF));
        QTest::newRow("empty") << QByteArray();
    }
    void damagedData()
    {
        QFETCH(QByteArray, bytes);
        const CdgDecoder decoder = decoded(bytes);
        for (int y = 0; y < CdgDecoder::Height; ++y)
            for (int x = 0; x < CdgDecoder::Width; ++x)
                QVERIFY(decoder.indexAt(x, y) >= 0 && decoder.indexAt(x, y) < 16);
        // Scroll offsets must stay below one tile's width and height, whatever the bytes asked
        // for.
        QVERIFY(decoder.horizontalOffset() >= 0 && decoder.horizontalOffset() < CdgDecoder::TileWidth);
        QVERIFY(decoder.verticalOffset() >= 0 && decoder.verticalOffset() < CdgDecoder::TileHeight);
        std::vector<std::uint8_t> rgba(CdgDecoder::Width * CdgDecoder::Height * 4);
        // Rendering must stay inside a buffer of exactly Width × Height × 4 bytes.
        decoder.renderRgba(rgba.data());
    }
};

QTEST_GUILESS_MAIN(CdgDecoderTest)
#include "tst_cdgdecoder.moc"
