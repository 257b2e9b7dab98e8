// The vocal cut in the real pipeline, on a synthetic mix written here: a
// "voice" tone in the centre (the same on both channels) and an instrument
// tone on each side alone. With the cut on, the voice must drop by at least
// 20 dB and each side tone stay within 3 dB of what it was with the cut off;
// with it off, the element must leave the samples as they were.
#include "media/AudioProbe.h"
#include "player/media/GstMediaEngine.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace {

constexpr double VoiceTone = 440;
constexpr double LeftSideTone = 660;
constexpr double RightSideTone = 990;
constexpr int Rate = 44100;

// Three seconds of 16-bit stereo PCM in a WAV file.
bool writeMix(const QString &path)
{
    const int frames = Rate * 3;
    QByteArray data;
    data.reserve(frames * 4);
    const auto put16 = [&data](int v) {
        data.append(char(v & 0xff));
        data.append(char((v >> 8) & 0xff));
    };
    for (int i = 0; i < frames; ++i) {
        const double t = double(i) / Rate;
        const double voice = 0.25 * std::sin(2 * M_PI * VoiceTone * t);
        const double left = voice + 0.25 * std::sin(2 * M_PI * LeftSideTone * t);
        const double right = voice + 0.25 * std::sin(2 * M_PI * RightSideTone * t);
        put16(int(std::lround(left * 32767)));
        put16(int(std::lround(right * 32767)));
    }
    QByteArray header;
    const auto put32 = [&header](quint32 v) {
        for (int b = 0; b < 4; ++b)
            header.append(char((v >> (8 * b)) & 0xff));
    };
    const auto put16h = [&header](quint16 v) {
        header.append(char(v & 0xff));
        header.append(char(v >> 8));
    };
    header.append("RIFF");
    put32(quint32(36 + data.size()));
    header.append("WAVEfmt ");
    put32(16);
    put16h(1); // PCM
    put16h(2);
    put32(Rate);
    put32(Rate * 4);
    put16h(4);
    put16h(16);
    header.append("data");
    put32(quint32(data.size()));
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(header + data) == header.size() + data.size();
}

struct Levels {
    double voiceLeft = 0;
    double voiceRight = 0;
    double leftSide = 0;
    double rightSide = 0;
};

// Plays the mix with the cut on or off and measures the tones after it.
Levels measure(const QString &file, bool cut)
{
    GstMediaEngine engine{MediaOutputSettings::discarding()};
    engine.setVocalCut(cut);
    engine.activate();
    engine.renderFile(file);
    AudioProbe probe(engine.pipeline(), "vocal-cut", "src");
    if (!probe.isValid())
        return {};
    probe.restart();
    engine.run();
    if (!QTest::qWaitFor([&] { return probe.recordedSeconds() >= 1.2; }, 10000))
        return {};
    const auto buffers = probe.buffers();
    // Past the filter's first few milliseconds.
    const GstClockTime from = 200 * GST_MSECOND;
    const std::vector<float> left = joined(buffers, true, from);
    const std::vector<float> right = joined(buffers, false, from);
    const int rate = buffers.front().rate;
    return {tonePower(left, VoiceTone, rate), tonePower(right, VoiceTone, rate), tonePower(left, LeftSideTone, rate),
            tonePower(right, RightSideTone, rate)};
}

double db(double after, double before)
{
    return 10 * std::log10(after / before);
}

} // namespace

class VocalCutTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        gst_init(nullptr, nullptr);
        if (!gst_element_factory_find("audiokaraoke"))
            QFAIL("the audiokaraoke element (gstreamer1.0-plugins-good) is missing");
        QVERIFY(m_dir.isValid());
        QVERIFY(writeMix(m_dir.filePath(QStringLiteral("mix.wav"))));
    }

    void voiceCutSidesKept()
    {
        const QString file = m_dir.filePath(QStringLiteral("mix.wav"));
        const Levels off = measure(file, false);
        const Levels on = measure(file, true);
        QVERIFY(off.voiceLeft > 0 && off.leftSide > 0 && off.rightSide > 0);
        QVERIFY(on.leftSide > 0 && on.rightSide > 0);
        qInfo("voice %.1f dB / %.1f dB, left side %.2f dB, right side %.2f dB", db(on.voiceLeft, off.voiceLeft),
              db(on.voiceRight, off.voiceRight), db(on.leftSide, off.leftSide), db(on.rightSide, off.rightSide));
        QVERIFY2(db(on.voiceLeft, off.voiceLeft) <= -20, "voice on the left not cut by 20 dB");
        QVERIFY2(db(on.voiceRight, off.voiceRight) <= -20, "voice on the right not cut by 20 dB");
        QVERIFY2(std::abs(db(on.leftSide, off.leftSide)) <= 3, "left side tone changed by more than 3 dB");
        QVERIFY2(std::abs(db(on.rightSide, off.rightSide)) <= 3, "right side tone changed by more than 3 dB");
        // Off, the voice is the mix's own: as loud as the side tones.
        QVERIFY(std::abs(db(off.voiceLeft, off.leftSide)) <= 1);
    }

private:
    QTemporaryDir m_dir;
};

QTEST_MAIN(VocalCutTest)
#include "tst_vocalcut.moc"
