// The key of the song on the real pipeline: the pitch heard at the sink,
// the song's length unchanged, a change while playing heard without a break
// and without a new pipeline, the sound untouched at key 0, and the
// vocal/accompaniment switch working at any key.
#include "media/AudioProbe.h"
#include "media/TestMedia.h"
#include "player/media/Balancer.h"
#include "player/media/GstMediaEngine.h"
#include "player/media/KeyShift.h"
#include "singer/Tones.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

constexpr double ToneHz = 440;
constexpr double ToneSeconds = 3;

// The samples of the left channel from `fromSeconds` of stream time on.
std::vector<float> leftFrom(const AudioProbe &probe, double fromSeconds)
{
    return joined(probe.buffers(), true, GstClockTime(fromSeconds * GST_SECOND));
}

// The engine's audio output bin (new ref), where probes can be set before
// the first file is rendered.
struct AudioOutput {
    GstElement *bin = nullptr;
    explicit AudioOutput(GstMediaEngine &engine) { g_object_get(engine.pipeline(), "audio-sink", &bin, nullptr); }
    ~AudioOutput() { gst_clear_object(&bin); }
};

} // namespace

class KeyChangeTest : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    QString m_tone;

private slots:
    void initTestCase()
    {
        m_tone = m_dir.filePath(u"tone440.wav"_s);
        QVERIFY(writeTone(m_tone, ToneHz, ToneSeconds));
    }

    // Set before the song runs: the whole song in the new key, as long as it was.
    void pitchAndLengthAtTheSink_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("+2") << 2;
        QTest::newRow("-3") << -3;
        QTest::newRow("+6") << 6;
        QTest::newRow("0") << 0;
    }

    void pitchAndLengthAtTheSink()
    {
        QFETCH(int, key);
        GstMediaEngine engine(MediaOutputSettings::discarding());
        engine.activate();
        engine.setKeyShift(key);
        QVERIFY(engine.keyShiftElement());
        AudioOutput output(engine);
        AudioProbe probe(output.bin, "sink-resample", "src"); // from the first buffer on
        QVERIFY(probe.isValid());
        engine.renderFile(m_tone);
        QSignalSpy completed(&engine, &MediaEngine::completed);
        engine.run();
        QVERIFY(completed.wait(10000));

        const double expected = ToneHz * std::exp2(key / 12.0);
        const auto buffers = probe.buffers();
        QVERIFY(!buffers.empty());
        const double hz = measuredFrequency(leftFrom(probe, 0.3), buffers.front().rate);
        qInfo("key %d: %.2f Hz (expected %.2f), %.3f s of sound", key, hz, expected, probe.recordedSeconds());
        QVERIFY2(std::abs(hz - expected) <= expected * 0.01, qPrintable(QString::number(hz)));
        QVERIFY2(std::abs(probe.recordedSeconds() - ToneSeconds) <= ToneSeconds * 0.01,
                 qPrintable(QString::number(probe.recordedSeconds())));
    }

    // A change while the song plays: the same element takes the new factor,
    // the stream goes on without a hole (no missing time, no silent buffer),
    // and the pitch after the change is the new one.
    void changeWhilePlayingWithoutBreak()
    {
        GstMediaEngine engine(MediaOutputSettings::discarding());
        engine.activate();
        engine.renderFile(m_tone);
        GstElement *element = engine.keyShiftElement();
        QVERIFY(element);
        AudioProbe probe(engine.pipeline(), "sink-resample", "src");
        engine.run();
        QVERIFY(QTest::qWaitFor([&] { return engine.positionMs() >= 1000; }, 10000));
        engine.setKeyShift(2);
        const qint64 changedMs = engine.positionMs();
        QVERIFY(QTest::qWaitFor([&] { return engine.positionMs() >= changedMs + 1000; }, 10000));
        QCOMPARE(engine.keyShiftElement(), element); // not rebuilt
        gfloat pitch = 0;
        g_object_get(element, "pitch", &pitch, nullptr);
        QCOMPARE(pitch, gfloat(KeyShift::pitchRatio(2)));

        const auto buffers = probe.buffers();
        QVERIFY(buffers.size() > 10);
        for (size_t i = 1; i < buffers.size(); ++i) {
            const ProbedBuffer &before = buffers[i - 1];
            const GstClockTime end = before.pts + GstClockTime(before.left.size() * GST_SECOND / before.rate);
            const qint64 holeUs = (qint64(buffers[i].pts) - qint64(end)) / 1000;
            QVERIFY2(std::abs(holeUs) <= 1000,
                     qPrintable(u"%1 µs between buffers %2 and %3"_s.arg(holeUs).arg(i - 1).arg(i)));
            QVERIFY2(rmsOf(buffers[i].left) > 0.1, qPrintable(u"buffer %1 is silent"_s.arg(i)));
        }
        const int rate = buffers.front().rate;
        const std::vector<float> all = joined(buffers, true);
        const std::vector<float> before(all.begin(), all.begin() + rate / 2);
        const std::vector<float> after = leftFrom(probe, (changedMs + 400) / 1000.0);
        QVERIFY(std::abs(measuredFrequency(before, rate) - ToneHz) <= ToneHz * 0.01);
        QVERIFY(std::abs(measuredFrequency(after, rate) - ToneHz * std::exp2(2 / 12.0)) <= ToneHz * 0.0125);
    }

    // At key 0 the samples leave the pitch element as they came in.
    void keyZeroLeavesTheSoundAsItWas()
    {
        GstMediaEngine engine(MediaOutputSettings::discarding());
        engine.activate();
        engine.setKeyShift(3);
        engine.setKeyShift(0);
        AudioOutput output(engine);
        AudioProbe in(output.bin, "key-shift", "sink");
        AudioProbe out(output.bin, "key-shift", "src");
        QVERIFY(in.isValid() && out.isValid());
        engine.renderFile(testMedia(u"stereo_f32le.wav"_s));
        QSignalSpy completed(&engine, &MediaEngine::completed);
        engine.run();
        QVERIFY(completed.wait(10000));
        for (bool left : {true, false}) {
            const std::vector<float> a = joined(in.buffers(), left);
            const std::vector<float> b = joined(out.buffers(), left);
            QVERIFY(a.size() > 100000);
            QCOMPARE(b.size(), a.size());
            float worst = 0;
            for (size_t i = 0; i < a.size(); ++i)
                worst = std::max(worst, std::abs(a[i] - b[i]));
            QVERIFY2(worst < 1e-3f, qPrintable(QString::number(worst)));
        }
    }

    // The channel filter still chooses the side heard, in any key: the
    // stereo file has 500 Hz on the left and 1200 Hz on the right.
    void channelChoiceInAnotherKey_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<double>("heard");
        const double up2 = std::exp2(2 / 12.0);
        QTest::newRow("karaoke side (right on both)") << 1 << RightTone * up2;
        QTest::newRow("vocal side (left on both)") << 2 << LeftTone * up2;
    }

    void channelChoiceInAnotherKey()
    {
        QFETCH(int, mode);
        QFETCH(double, heard);
        GstMediaEngine engine(MediaOutputSettings::discarding());
        Balancer balancer;
        balancer.setFilterGraph(&engine);
        engine.activate();
        engine.renderFile(testMedia(u"stereo.wav"_s));
        AudioProbe probe(engine.pipeline(), "sink-resample", "src");
        engine.run();
        engine.setKeyShift(2);
        balancer.setAudioChannel(AudioChannel(mode));
        QVERIFY(QTest::qWaitFor([&] { return engine.positionMs() >= 1500; }, 10000));
        const double up2 = std::exp2(2 / 12.0);
        const QList<double> tones{LeftTone * up2, RightTone * up2};
        const int rate = probe.buffers().front().rate;
        for (bool left : {true, false}) {
            const auto late = joined(probe.buffers(), left, GstClockTime(0.8 * GST_SECOND));
            QCOMPARE(tones.at(strongestTone(late, tones, rate)), heard);
        }
    }
};

QTEST_GUILESS_MAIN(KeyChangeTest)
#include "tst_keychange.moc"
