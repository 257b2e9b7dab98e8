// The channel routine on hand-made buffers: every width, every mode, frame
// boundaries and incomplete frames.
#include "player/media/ChannelRoutine.h"

#include <QTest>

#include <vector>

using Bytes = std::vector<std::uint8_t>;
// Registers the byte vector with QMetaType so QTest data columns can carry it.
Q_DECLARE_METATYPE(Bytes)

namespace {

// Returns n bytes numbered 1, 2, 3 and so on, so every position is distinct and a moved sample
// shows where it came from; values wrap to 0 after 255 because of the uint8_t conversion.
Bytes counting(std::size_t n)
{
    Bytes bytes(n);
    for (std::size_t i = 0; i < n; ++i)
        bytes[i] = std::uint8_t(i + 1);
    return bytes;
}

} // namespace

class ChannelRoutineTest : public QObject
{
    Q_OBJECT
private slots:
    void routine_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("mode");
        QTest::addColumn<Bytes>("input");
        QTest::addColumn<Bytes>("expected");

        // Each of these buffers holds exactly two frames: a frame is width / 4 bytes, so 4, 8, 12
        // and 16 bytes for widths 8, 16, 24 and 32.
        const Bytes b8 = counting(4), b16 = counting(8), b24 = counting(12), b32 = counting(16);
        QTest::newRow("8-bit stereo unchanged") << 8 << 0 << b8 << b8;
        // Mode 1 copies the second sample of each frame over the first, so frames {1,2} and {3,4}
        // become {2,2} and {4,4}.
        QTest::newRow("8-bit right onto left") << 8 << 1 << b8 << Bytes{2, 2, 4, 4};
        QTest::newRow("8-bit left onto right") << 8 << 2 << b8 << Bytes{1, 1, 3, 3};
        QTest::newRow("8-bit odd length keeps last byte") << 8 << 1 << counting(5) << Bytes{2, 2, 4, 4, 5};
        QTest::newRow("16-bit stereo unchanged") << 16 << 0 << b16 << b16;
        QTest::newRow("16-bit right onto left") << 16 << 1 << b16 << Bytes{3, 4, 3, 4, 7, 8, 7, 8};
        QTest::newRow("16-bit left onto right") << 16 << 2 << b16 << Bytes{1, 2, 1, 2, 5, 6, 5, 6};
        // With 4-byte frames, 7 bytes hold one full frame, which is switched, and a 3-byte tail
        // that is left as it was.
        QTest::newRow("16-bit incomplete frame untouched") << 16 << 2 << counting(7) << Bytes{1, 2, 1, 2, 5, 6, 7};
        QTest::newRow("24-bit 12 bytes: exactly two frames")
            << 24 << 1 << b24 << Bytes{4, 5, 6, 4, 5, 6, 10, 11, 12, 10, 11, 12};
        QTest::newRow("24-bit left onto right") << 24 << 2 << b24 << Bytes{1, 2, 3, 1, 2, 3, 7, 8, 9, 7, 8, 9};
        QTest::newRow("24-bit 11 bytes: one frame")
            << 24 << 1 << counting(11) << Bytes{4, 5, 6, 4, 5, 6, 7, 8, 9, 10, 11};
        QTest::newRow("32-bit right onto left")
            << 32 << 1 << b32 << Bytes{5, 6, 7, 8, 5, 6, 7, 8, 13, 14, 15, 16, 13, 14, 15, 16};
        QTest::newRow("32-bit left onto right")
            << 32 << 2 << b32 << Bytes{1, 2, 3, 4, 1, 2, 3, 4, 9, 10, 11, 12, 9, 10, 11, 12};
        QTest::newRow("unknown mode unchanged") << 16 << 3 << b16 << b16;
        QTest::newRow("unknown width unchanged") << 12 << 1 << b16 << b16;
        QTest::newRow("empty buffer") << 16 << 1 << Bytes{} << Bytes{};
    }

    void routine()
    {
        QFETCH(int, width);
        QFETCH(int, mode);
        QFETCH(Bytes, input);
        QFETCH(Bytes, expected);
        applyChannelMode(input.data(), input.size(), width, std::uint8_t(mode));
        QCOMPARE(input, expected);
    }

    // Float samples are copied bit for bit, NaN payloads and signed zeros included.
    void floatSamplesCopiedBitForBit()
    {
        // Each frame becomes two consecutive floats; with mode 2 the second of each pair must
        // match the first bit for bit, which memcmp checks because == fails for NaN and treats
        // -0.0 as equal to 0.0.
        const float frames[][2] = {{0.25f, -0.75f}, {-0.0f, 1e-30f}, {std::nanf("7"), 3.0f}};
        std::vector<float> samples;
        for (const auto &f : frames)
            samples.insert(samples.end(), {f[0], f[1]});
        applyChannelMode(reinterpret_cast<std::uint8_t *>(samples.data()), samples.size() * sizeof(float), 32, 2);
        for (std::size_t i = 0; i < samples.size(); i += 2)
            QCOMPARE(memcmp(&samples[i], &samples[i + 1], sizeof(float)), 0);
    }

    // A long buffer (the vectorised path) agrees with the frame rule everywhere.
    void longBufferMatchesFrameRule()
    {
        for (int width : {8, 16, 24, 32})
            for (int mode : {1, 2})
                for (int frames : {1001, 1002, 1003, 1004}) {
                    // For example, width 24 gives 6-byte frames with 3 bytes per side.
                    const int frame = width / 4;
                    // Three extra bytes leave an incomplete trailing frame, and frame counts 1001
                    // to 1004 vary how the length divides.
                    Bytes data = counting(std::size_t(frame) * frames + 3);
                    Bytes expected = data;
                    // The expected bytes come from the plain per-frame rule: frame / 2 bytes are
                    // copied from the source half to the destination half of each complete frame,
                    // and the loop condition leaves the partial tail untouched.
                    const int dst = mode == 1 ? 0 : frame / 2;
                    const int src = mode == 1 ? frame / 2 : 0;
                    for (std::size_t off = 0; off + frame <= expected.size(); off += frame)
                        std::copy_n(&expected[off + src], frame / 2, &expected[off + dst]);
                    applyChannelMode(data.data(), data.size(), width, std::uint8_t(mode));
                    QVERIFY2(data == expected,
                             qPrintable(QStringLiteral("width %1 mode %2 frames %3").arg(width).arg(mode).arg(frames)));
                }
    }
};

QTEST_APPLESS_MAIN(ChannelRoutineTest)
#include "tst_channelroutine.moc"
