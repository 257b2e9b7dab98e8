// Audio stream selection on multi-stream files: Track k plays the k-th audio
// stream where there is one; otherwise the stream playing stays. Checked by
// the tone of the samples reaching the audio output after the switch.
#include "media/AudioProbe.h"
#include "media/TestMedia.h"
#include "player/media/GstMediaEngine.h"

#include <QTest>

class StreamSelectionTest : public QObject
{
    Q_OBJECT
private slots:
    void trackPlaysItsStream_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("streams");
        QTest::addColumn<int>("track");
        for (const char *ext : {"mkv", "ts", "mpg"})
            for (int streams : {2, 3})
                for (int track = 1; track <= 3; ++track)
                    QTest::addRow("%s, %d streams, track %d", ext, streams, track)
                        << QStringLiteral("streams%1.%2").arg(streams).arg(QLatin1String(ext)) << streams << track;
    }

    void trackPlaysItsStream()
    {
        QFETCH(QString, file);
        QFETCH(int, streams);
        QFETCH(int, track);
        GstMediaEngine engine(MediaOutputSettings::discarding());
        engine.activate();
        engine.renderFile(testMedia(file));
        QCOMPARE(engine.audioStreamCount(), streams);
        AudioProbe probe(engine.pipeline(), "filter-input", "src");
        QVERIFY(probe.isValid());
        engine.run();
        QVERIFY(QTest::qWaitFor([&] { return engine.positionMs() >= 500; }, 10000));

        // The switch ends with a flushing seek: whatever the probe records
        // from here on was decoded after it, even when the machine is busy.
        engine.enableAudioStream(track - 1);
        probe.restart();
        const qint64 switchedAtMs = engine.positionMs();
        QVERIFY(QTest::qWaitFor([&] { return probe.recordedSeconds() >= 0.8; }, 10000));
        engine.pause();

        const int expectedStream = track <= streams ? track - 1 : 0;
        QCOMPARE(engine.currentAudioStream(), expectedStream);
        // Everything from 0.2 s after the switch on is the chosen stream.
        const auto buffers = probe.buffers();
        const GstClockTime from = (switchedAtMs + 200) * GST_MSECOND;
        const std::vector<float> heard = joined(buffers, true, from);
        QVERIFY(heard.size() > 4800);
        const QList<double> tones(std::begin(StreamTones), std::end(StreamTones));
        QCOMPARE(strongestTone(heard, tones, buffers.front().rate), expectedStream);
    }
};

QTEST_GUILESS_MAIN(StreamSelectionTest)
#include "tst_streamselection.moc"
