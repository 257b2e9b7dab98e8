// The channel filter in the real pipeline: each mode on every sample format,
// measured at the filter's output (a converter after it would dither the two
// channels independently); mode changes heard promptly; the component's life
// cycle across activations.
#include "media/AudioProbe.h"
#include "media/TestMedia.h"
#include "player/media/Balancer.h"
#include "player/media/GstMediaEngine.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// A pipeline with the channel filter attached, rendered and prerolled.
struct FilteredPlayback {
    GstMediaEngine engine{MediaOutputSettings::discarding()};
    Balancer balancer;

    explicit FilteredPlayback(const QString &file)
    {
        balancer.setFilterGraph(&engine);
        engine.activate();
        engine.renderFile(testMedia(file));
    }
};

// The element named `name` in the pipeline's audio output, or null (new ref).
GstElement *inAudioOutput(GstMediaEngine &engine, const char *name)
{
    GstElement *output = nullptr;
    g_object_get(engine.pipeline(), "audio-sink", &output, nullptr);
    if (!output)
        return nullptr;
    GstElement *element = gst_bin_get_by_name(GST_BIN(output), name);
    gst_object_unref(output);
    return element;
}

bool waitForSeconds(const AudioProbe &probe, double seconds)
{
    return QTest::qWaitFor([&] { return probe.recordedSeconds() >= seconds; }, 10000);
}

} // namespace

class ChannelFilterTest : public QObject
{
    Q_OBJECT
private slots:
    void modeOnEveryFormat_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("format"); // expected at the filter, empty: any
        QTest::addColumn<int>("mode");
        const char *modes[] = {"stereo", "left", "right"};
        for (const char *fmt : {"U8", "S16LE", "S24LE", "S32LE", "F32LE"})
            for (int mode = 0; mode < 3; ++mode)
                QTest::addRow("%s %s", fmt, modes[mode])
                    << QStringLiteral("stereo_%1.wav").arg(QString::fromLatin1(fmt).toLower())
                    << QString::fromLatin1(fmt) << mode;
        for (const char *file : {"stereo.mp3", "stereo.mp4", "stereo.mkv", "stereo.avi", "stereo.ts", "stereo.mpg"})
            for (int mode = 1; mode < 3; ++mode)
                QTest::addRow("%s %s", file, modes[mode]) << QString::fromLatin1(file) << QString() << mode;
    }

    void modeOnEveryFormat()
    {
        QFETCH(QString, file);
        QFETCH(QString, format);
        QFETCH(int, mode);
        FilteredPlayback playback(file);
        AudioProbe probe(playback.engine.pipeline(), "Bal_KTV1", "src");
        QVERIFY(probe.isValid());
        playback.balancer.setAudioChannel(AudioChannel(mode));
        probe.restart();
        playback.engine.run();
        QVERIFY(waitForSeconds(probe, 0.5));

        auto buffers = probe.buffers();
        buffers.erase(buffers.begin()); // may have been processed before the change
        QVERIFY(!buffers.empty());
        for (const ProbedBuffer &b : buffers) {
            QCOMPARE(b.channels, 2);
            if (!format.isEmpty())
                QCOMPARE(b.format, format);
            QCOMPARE(b.halvesEqual, mode != 0);
        }
        const int rate = buffers.front().rate;
        const QList<double> tones{LeftTone, RightTone};
        const int left = strongestTone(joined(buffers, true), tones, rate);
        const int right = strongestTone(joined(buffers, false), tones, rate);
        // Mode 1 puts the right-hand signal on both sides, mode 2 the left-hand one.
        const int expectedLeft = mode == 1 ? 1 : 0;
        const int expectedRight = mode == 2 ? 0 : 1;
        QCOMPARE(left, expectedLeft);
        QCOMPARE(right, expectedRight);
    }

    // Other layouts reach the filter as two channels and are still switched.
    void otherLayoutsConvertedBeforeFilter_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("mono") << QStringLiteral("mono.wav");
        QTest::newRow("5.1") << QStringLiteral("surround51.wav");
    }

    void otherLayoutsConvertedBeforeFilter()
    {
        QFETCH(QString, file);
        FilteredPlayback playback(file);
        AudioProbe probe(playback.engine.pipeline(), "Bal_KTV1", "src");
        playback.balancer.setAudioChannel(AudioChannel::Right);
        probe.restart();
        playback.engine.run();
        QVERIFY(waitForSeconds(probe, 0.3));
        auto buffers = probe.buffers();
        buffers.erase(buffers.begin());
        for (const ProbedBuffer &b : buffers) {
            QCOMPARE(b.channels, 2);
            QVERIFY(b.halvesEqual);
        }
    }

    // A change made while playing reaches the samples heard within 0.2 s of
    // stream time: the first switched buffer starts no later than 0.2 s after
    // the position being played when the mode changed.
    void changeHeardPromptly_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("wav") << QStringLiteral("stereo.wav");
        QTest::newRow("mp4 with video") << QStringLiteral("stereo.mp4");
        QTest::newRow("mpeg program stream") << QStringLiteral("stereo.mpg");
    }

    void changeHeardPromptly()
    {
        QFETCH(QString, file);
        FilteredPlayback playback(file);
        AudioProbe probe(playback.engine.pipeline(), "Bal_KTV1", "src");
        playback.engine.run();
        QVERIFY(QTest::qWaitFor([&] { return playback.engine.positionMs() >= 1000; }, 10000));

        probe.restart();
        const qint64 heardMs = playback.engine.positionMs();
        playback.balancer.setAudioChannel(AudioChannel::Left);
        QVERIFY(waitForSeconds(probe, 0.5));

        const auto buffers = probe.buffers();
        auto firstSwitched =
            std::find_if(buffers.begin(), buffers.end(), [](const ProbedBuffer &b) { return b.halvesEqual; });
        QVERIFY(firstSwitched != buffers.end());
        QVERIFY(std::all_of(firstSwitched, buffers.end(), [](const ProbedBuffer &b) { return b.halvesEqual; }));
        const qint64 switchedMs = qint64(firstSwitched->pts / GST_MSECOND);
        qInfo("mode changed at %lld ms, first switched sample at %lld ms", heardMs, switchedMs);
        QVERIFY2(switchedMs - heardMs <= 200, qPrintable(QStringLiteral("lag %1 ms").arg(switchedMs - heardMs)));
    }

    // Each activation gets a fresh element in stereo, whatever mode is
    // stored; between activations only the stored mode changes.
    void freshInstancePerActivation()
    {
        GstMediaEngine engine(MediaOutputSettings::discarding());
        Balancer balancer;
        QVERIFY(balancer.filterInstance());
        balancer.setFilterGraph(&engine);
        QCOMPARE(balancer.filterGraph(), &engine);

        engine.activate();
        GstElement *first = balancer.filterInstance();
        QVERIFY(first);
        GstElement *inPipeline = inAudioOutput(engine, "Bal_KTV1");
        QCOMPARE(inPipeline, first);
        gst_object_unref(inPipeline);
        int firstNumber = 0;
        g_object_get(first, "instance", &firstNumber, nullptr);

        balancer.setAudioChannel(AudioChannel::Left);
        guint mode = 0;
        g_object_get(first, "mode", &mode, nullptr);
        QCOMPARE(mode, 1u);

        engine.deactivate();
        QVERIFY(!balancer.filterInstance());
        balancer.setAudioChannel(AudioChannel::Right);
        QCOMPARE(balancer.audioChannel(), AudioChannel::Right);

        engine.activate();
        GstElement *second = balancer.filterInstance();
        QVERIFY(second);
        int secondNumber = 0;
        g_object_get(second, "instance", &secondNumber, "mode", &mode, nullptr);
        QVERIFY(secondNumber > firstNumber);
        QCOMPARE(mode, 0u);
    }

    // Moving the component between pipelines, and losing its pipeline.
    void attachmentFollowsPipeline()
    {
        Balancer balancer;
        auto *a = new GstMediaEngine(MediaOutputSettings::discarding());
        GstMediaEngine b(MediaOutputSettings::discarding());
        balancer.setFilterGraph(a);
        balancer.setFilterGraph(&b);
        a->activate();
        GstElement *inA = inAudioOutput(*a, "Bal_KTV1");
        QVERIFY(!inA);
        b.activate();
        GstElement *inB = inAudioOutput(b, "Bal_KTV1");
        QVERIFY(inB);
        gst_object_unref(inB);

        balancer.setFilterGraph(a);
        delete a;
        QVERIFY(!balancer.filterGraph());
    }
};

QTEST_GUILESS_MAIN(ChannelFilterTest)
#include "tst_channelfilter.moc"
