// The pipeline's operations on real files: states, completion, failures with
// their texts and codes, the output level, preferred filter slots.
#include "media/AudioProbe.h"
#include "media/TestMedia.h"
#include "player/media/GstMediaEngine.h"
#include "player/media/OutputLevel.h"
#include "player/media/PreferredFilters.h"

#include <QSignalSpy>
#include <QTest>

#include <cmath>

namespace {

double rms(const std::vector<float> &samples)
{
    double sum = 0;
    for (float s : samples)
        sum += double(s) * s;
    return samples.empty() ? 0 : std::sqrt(sum / samples.size());
}

guint rankOf(const char *factoryName)
{
    GstElementFactory *factory = gst_element_factory_find(factoryName);
    const guint rank = gst_plugin_feature_get_rank(GST_PLUGIN_FEATURE(factory));
    gst_object_unref(factory);
    return rank;
}

} // namespace

class PipelineTest : public QObject
{
    Q_OBJECT
private slots:
    void statesAndCompletion()
    {
        GstMediaEngine engine(MediaOutputSettings::discarding());
        QSignalSpy completed(&engine, &MediaEngine::completed);
        QSignalSpy errors(&engine, &MediaEngine::streamErrorStopped);
        QCOMPARE(engine.state(), MediaEngine::State::NotInitialised);
        engine.activate();
        QCOMPARE(engine.state(), MediaEngine::State::Stopped);
        engine.renderFile(testMedia(QStringLiteral("stereo.mp4")));
        QCOMPARE(engine.state(), MediaEngine::State::Stopped);
        QCOMPARE(engine.durationMs() / 100, 30); // 3.0 s
        engine.run();
        QCOMPARE(engine.state(), MediaEngine::State::Playing);
        QVERIFY(QTest::qWaitFor([&] { return engine.positionMs() > 300; }, 5000));
        engine.pause();
        QCOMPARE(engine.state(), MediaEngine::State::Paused);
        const qint64 pausedAt = engine.positionMs();
        QTest::qWait(300);
        QVERIFY(std::abs(engine.positionMs() - pausedAt) < 50);
        QCOMPARE(completed.count(), 0);
        engine.run();
        QVERIFY(completed.wait(10000));
        QCOMPARE(completed.count(), 1);
        QCOMPARE(errors.count(), 0);
        QCOMPARE(engine.state(), MediaEngine::State::Playing);
        engine.stop();
        QCOMPARE(engine.state(), MediaEngine::State::Stopped);
        engine.deactivate();
        QCOMPARE(engine.state(), MediaEngine::State::NotInitialised);
    }

    // Clearing or rendering anew forgets the previous file: its end is not
    // reported.
    void clearDropsPendingEvents()
    {
        GstMediaEngine engine(MediaOutputSettings::discarding());
        QSignalSpy completed(&engine, &MediaEngine::completed);
        engine.activate();
        engine.renderFile(testMedia(QStringLiteral("stereo.wav")));
        engine.run();
        QVERIFY(QTest::qWaitFor([&] { return engine.positionMs() > 200; }, 5000));
        engine.clear();
        QCOMPARE(engine.state(), MediaEngine::State::Stopped);
        QTest::qWait(3500);
        QCOMPARE(completed.count(), 0);
    }

    void failuresCarryTextAndCode_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("orText"); // a second text the platform may give
        QTest::newRow("missing") << QStringLiteral("no such file.mp3")
                                 << QStringLiteral("Resource not found. ($80030003).") << QString();
        QTest::newRow("empty") << QStringLiteral("empty.mp3") << QStringLiteral("Stream contains no data. ($80040004).")
                               << QString();
        QTest::newRow("random bytes") << QStringLiteral("random.mp3")
                                      << QStringLiteral("Could not determine type of stream. ($80040004).")
                                      << QString();
        // GStreamer's automatic decoder sometimes swallows the error of a
        // demuxer that fails while it is being set up (a race in decodebin);
        // the pipeline then never gets ready and render gives up with its own
        // error instead of hanging.
        QTest::newRow("truncated") << QStringLiteral("truncated.mp4")
                                   << QStringLiteral("This file contains no playable streams. ($80040009).")
                                   << QStringLiteral("The file did not get ready to play in time. ($80000002).");
        QTest::newRow("unsupported") << QStringLiteral("document.mp3")
                                     << QStringLiteral("Your GStreamer installation is missing a plug-in. ($8001000c).")
                                     << QString();
    }

    void failuresCarryTextAndCode()
    {
        QFETCH(QString, file);
        QFETCH(QString, text);
        QFETCH(QString, orText);
        GstMediaEngine engine(MediaOutputSettings::discarding());
        QSignalSpy errors(&engine, &MediaEngine::streamErrorStopped);
        QSignalSpy completed(&engine, &MediaEngine::completed);
        engine.activate();
        try {
            engine.renderFile(testMedia(file));
            QFAIL("render succeeded");
        } catch (const MediaError &error) {
            if (orText.isEmpty() || error.text() != orText)
                QCOMPARE(error.text(), text);
            QCOMPARE(error.text(), QStringLiteral("%1 ($%2).").arg(error.description()).arg(error.code(), 0, 16));
        }
        QCOMPARE(engine.state(), MediaEngine::State::Stopped);
        // The failure is reported once, by render, not again as a stream error.
        QTest::qWait(100);
        QCOMPARE(errors.count(), 0);
        QCOMPARE(completed.count(), 0);
        // The pipeline is still usable.
        engine.renderFile(testMedia(QStringLiteral("stereo.wav")));
        engine.run();
        QVERIFY(QTest::qWaitFor([&] { return engine.positionMs() > 100; }, 5000));
    }

    // A render returns at once and answers later by a signal; a render that
    // is cancelled answers nothing; the pipeline stays usable after a failure.
    void renderIsAsynchronous()
    {
        GstMediaEngine engine(MediaOutputSettings::discarding());
        QSignalSpy ready(&engine, &MediaEngine::renderReady);
        QSignalSpy failed(&engine, &MediaEngine::renderFailed);
        QSignalSpy errors(&engine, &MediaEngine::streamErrorStopped);
        engine.activate();

        engine.renderFileAsync(testMedia(QStringLiteral("stereo.mp4")));
        QVERIFY(engine.isRendering());
        QCOMPARE(ready.count(), 0); // never from inside the call
        QVERIFY(ready.wait(10000));
        QVERIFY(!engine.isRendering());
        QCOMPARE(engine.state(), MediaEngine::State::Stopped);
        QCOMPARE(engine.durationMs() / 100, 30);

        engine.renderFileAsync(testMedia(QStringLiteral("random.mp3")));
        QCOMPARE(failed.count(), 0);
        QVERIFY(failed.wait(10000));
        QCOMPARE(MediaError(failed.last().at(0).toString(), failed.last().at(1).value<quint32>()).text(),
                 QStringLiteral("Could not determine type of stream. ($80040004)."));

        // Cancelled by clear() and by the next render: one answer, for the last.
        engine.renderFileAsync(testMedia(QStringLiteral("stereo.mp4")));
        engine.clear();
        QVERIFY(!engine.isRendering());
        engine.renderFileAsync(testMedia(QStringLiteral("no such file.mp3")));
        engine.renderFileAsync(testMedia(QStringLiteral("stereo.wav")));
        QVERIFY(ready.wait(10000));
        QTest::qWait(300);
        QCOMPARE(ready.count(), 2);
        QCOMPARE(failed.count(), 1);
        QCOMPARE(errors.count(), 0);
        engine.run();
        QVERIFY(QTest::qWaitFor([&] { return engine.positionMs() > 100; }, 5000));

        // An inactive pipeline answers by the signal too.
        engine.deactivate();
        engine.renderFileAsync(testMedia(QStringLiteral("stereo.wav")));
        QVERIFY(failed.wait(5000));
        QCOMPARE(failed.last().at(1).value<quint32>(), quint32(MediaError::NotActive));
    }

    void renderNeedsActivePipeline()
    {
        GstMediaEngine engine(MediaOutputSettings::discarding());
        QVERIFY_THROWS_EXCEPTION(MediaError, engine.renderFile(testMedia(QStringLiteral("stereo.wav"))));
        engine.setMode(MediaEngine::Mode::Dvd);
        engine.activate();
        QVERIFY_THROWS_EXCEPTION(MediaError, engine.renderFile(testMedia(QStringLiteral("stereo.wav"))));
    }

    // The level is the pipeline's own: samples after it are scaled by
    // level / 65535 relative to samples before it.
    void outputLevelScalesSamples()
    {
        GstMediaEngine engine(MediaOutputSettings::discarding());
        engine.activate();
        setOutputLevel(engine, 70000);
        QCOMPARE(engine.outputLevel(), 65535);
        setOutputLevel(engine, outputLevelFor(65535, 25)); // 16384 (16383.75)
        QCOMPARE(engine.outputLevel(), 16384);
        engine.renderFile(testMedia(QStringLiteral("stereo_f32le.wav")));
        AudioProbe before(engine.pipeline(), "output-level", "sink");
        AudioProbe after(engine.pipeline(), "output-level", "src");
        QVERIFY(before.isValid() && after.isValid());
        before.restart();
        after.restart();
        engine.run();
        QVERIFY(QTest::qWaitFor([&] { return after.recordedSeconds() > 0.5; }, 5000));
        engine.pause();
        const double ratio = rms(joined(after.buffers(), true)) / rms(joined(before.buffers(), true));
        QVERIFY2(std::abs(ratio - 16384 / 65535.0) < 0.01, qPrintable(QString::number(ratio)));
    }

    // Sinks come from the settings; an empty setting means the platform's
    // default, which is never the automatic video sink.
    void sinksFromSettings()
    {
        const MediaOutputSettings defaults = MediaOutputSettings::resolved({}, QStringLiteral("  "));
        QVERIFY(defaults.videoSink == QLatin1String("glimagesink")
                || defaults.videoSink == QLatin1String("ximagesink"));
        QCOMPARE(defaults.audioSink, QStringLiteral("autoaudiosink"));
        const MediaOutputSettings chosen =
            MediaOutputSettings::resolved(QStringLiteral("ximagesink"), QStringLiteral("pulsesink device=room"));
        QCOMPARE(chosen.videoSink, QStringLiteral("ximagesink"));
        QCOMPARE(chosen.audioSink, QStringLiteral("pulsesink device=room"));
    }

    void findInstalledFilterByFriendlyName_data()
    {
        QTest::addColumn<QString>("friendlyName");
        QTest::addColumn<QString>("factory");
        QTest::newRow("exact") << QStringLiteral("MPEG Program Stream Demuxer") << QStringLiteral("mpegpsdemux");
        QTest::newRow("other case") << QStringLiteral("matroska DEMUXER") << QStringLiteral("matroskademux");
        QTest::newRow("ours") << QStringLiteral("stereo channel balancer") << QStringLiteral("channelbalancer");
        QTest::newRow("not installed") << QStringLiteral("MPEG-2 Splitter") << QString();
        // Two factories carry this name; the choice must not depend on how the
        // registry was built (a fresh machine lists them in another order).
        QTest::newRow("shared name") << QStringLiteral("libav MP3 (MPEG audio layer 3) decoder")
                                     << QStringLiteral("avdec_mp3float");
    }

    void findInstalledFilterByFriendlyName()
    {
        QFETCH(QString, friendlyName);
        QFETCH(QString, factory);
        QCOMPARE(findInstalledFilter(friendlyName), factory);
    }

    // An attached slot outranks the platform's own choice while its pipeline
    // is active and is used to build it; an empty slot adds nothing.
    void preferredSlotInsertedOnActivation()
    {
        PreferredFilterSlots bound = PreferredFilterSlots::bind();
        QCOMPARE(bound.filter1.factoryNames(), QStringList{QStringLiteral("mpegpsdemux")});
        QVERIFY(bound.filter3.factoryNames().contains(QStringLiteral("avdec_mp3float")));
        QVERIFY(!bound.ftest.isEmpty() && !bound.filter2.isEmpty());

        const guint mp3Rank = rankOf("avdec_mp3float");
        const guint mpg123Rank = rankOf("mpg123audiodec");
        GstMediaEngine engine(MediaOutputSettings::discarding());
        PreferredFilter empty(QStringLiteral("empty"), {});
        engine.attachComponent(&bound.filter3);
        engine.attachComponent(&empty);
        QCOMPARE(rankOf("avdec_mp3float"), mp3Rank); // attached, not yet inserted
        engine.activate();
        QVERIFY(rankOf("avdec_mp3float") > guint(GST_RANK_PRIMARY));
        QCOMPARE(rankOf("mpg123audiodec"), mpg123Rank);
        engine.renderFile(testMedia(QStringLiteral("stereo.mp3")));
        QVERIFY(containsFactory(engine.pipeline(), "avdec_mp3float"));
        QVERIFY(!containsFactory(engine.pipeline(), "mpg123audiodec"));
        engine.deactivate();
        QCOMPARE(rankOf("avdec_mp3float"), mp3Rank);
    }
};

QTEST_GUILESS_MAIN(PipelineTest)
#include "tst_pipeline.moc"
