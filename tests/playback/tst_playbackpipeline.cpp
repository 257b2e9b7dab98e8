// The sequencer over the real pipeline with generated files and discarding
// sinks: a queue plays through in both modes, Track 2 follows the song's
// Channel at the channel filter's output, AUDIO switches the stream of a
// multi-stream file and the choice holds for the next song.
#include "media/AudioProbe.h"
#include "media/TestMedia.h"
#include "player/QueueTestDatabase.h"
#include "player/core/PlayQueue.h"
#include "player/media/Balancer.h"
#include "player/media/GstMediaEngine.h"
#include "player/media/PreferredFilters.h"
#include "player/playback/Sequencer.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A room on the real pipeline; only the settle time is shortened.
struct PipelineRoom {
    QueueTestDatabase databases;
    GstMediaEngine engine{MediaOutputSettings::discarding()};
    Balancer balancer;
    PreferredFilterSlots preferred = PreferredFilterSlots::bind();
    PlayQueue queue{databases.queueDb()};
    Sequencer sequencer{
        engine, queue, {&balancer, &preferred.ftest, &preferred.filter1, &preferred.filter2, &preferred.filter3}};
    QSignalSpy started{&sequencer, &Sequencer::songStarted};
    QSignalSpy beeps{&sequencer, &Sequencer::beepRequested};

    explicit PipelineRoom(bool deletePlayed)
    {
        queue.open();
        queue.setDeletePlayed(deletePlayed);
        queue.setPlaybackControl(&sequencer);
        SequencerTimings timings;
        timings.settleMs = 100;
        sequencer.setTimings(timings);
    }

    void add(const QString &file, int channel = 1)
    {
        SongRow song;
        song.songName = file;
        song.filePath = testMedia(file);
        song.channel = channel;
        song.volume = 100;
        queue.addSong(song);
    }

    QStringList startedFiles() const
    {
        QStringList files;
        for (const QList<QVariant> &args : started)
            files.append(QFileInfo(args.at(0).toString()).fileName());
        return files;
    }

    QStringList queued() const
    {
        QStringList names;
        for (const QueueEntry &entry : queue.entries())
            names.append(entry.songName);
        return names;
    }
};

} // namespace

class PlaybackPipelineTest : public QObject
{
    Q_OBJECT
private slots:
    void queuePlaysThrough_data()
    {
        QTest::addColumn<bool>("deletePlayed");
        QTest::newRow("keep mode") << false;
        QTest::newRow("delete mode") << true;
    }

    void queuePlaysThrough()
    {
        QFETCH(bool, deletePlayed);
        PipelineRoom room(deletePlayed);
        const QStringList files{u"stereo.wav"_s, u"stereo.mp3"_s, u"stereo.mkv"_s};
        for (const QString &file : files)
            room.add(file);
        QVERIFY(QTest::qWaitFor([&] { return room.sequencer.isIdle(); }, 30000));
        QCOMPARE(room.startedFiles(), files);
        QCOMPARE(room.beeps.count(), 0);
        QCOMPARE(room.queued(), deletePlayed ? QStringList() : files);
    }

    // Track 2 (karaoke, the start-up choice) plays the right-hand signal on
    // both sides when the song's Channel is 2, the left-hand one otherwise.
    void karaokeTrackFollowsChannel_data()
    {
        QTest::addColumn<int>("channel");
        QTest::addColumn<int>("tone"); // 0 left-hand, 1 right-hand
        QTest::newRow("Channel 1") << 1 << 0;
        QTest::newRow("Channel 2") << 2 << 1;
    }

    void karaokeTrackFollowsChannel()
    {
        QFETCH(int, channel);
        QFETCH(int, tone);
        PipelineRoom room(false);
        std::unique_ptr<AudioProbe> probe;
        QObject::connect(&room.sequencer, &Sequencer::songStarted,
                         [&] { probe = std::make_unique<AudioProbe>(room.engine.pipeline(), "Bal_KTV1", "src"); });
        room.add(u"stereo.wav"_s, channel);
        QVERIFY(QTest::qWaitFor([&] { return probe && probe->recordedSeconds() >= 1.0; }, 15000));
        QVERIFY(probe->isValid());
        room.engine.pause();
        auto buffers = probe->buffers();
        buffers.erase(buffers.begin()); // may have passed before the track was applied
        const QList<double> tones{LeftTone, RightTone};
        const int rate = buffers.front().rate;
        QCOMPARE(strongestTone(joined(buffers, true), tones, rate), tone);
        QCOMPARE(strongestTone(joined(buffers, false), tones, rate), tone);
        QCOMPARE(room.sequencer.audioTracks().tickedTrack(), 2);
    }

    // AUDIO on a file with three streams: Track 2 (from start-up) -> Track 3,
    // heard at once; the next song starts on Track 3.
    void audioSwitchesStreamsAndHolds()
    {
        PipelineRoom room(false);
        std::unique_ptr<AudioProbe> probe;
        QObject::connect(&room.sequencer, &Sequencer::songStarted,
                         [&] { probe = std::make_unique<AudioProbe>(room.engine.pipeline(), "filter-input", "src"); });
        room.add(u"streams3.mkv"_s);
        room.add(u"streams3.ts"_s);
        const QList<double> tones(std::begin(StreamTones), std::end(StreamTones));

        QVERIFY(QTest::qWaitFor([&] { return probe && probe->recordedSeconds() >= 0.6; }, 15000));
        QCOMPARE(room.engine.currentAudioStream(), 1);
        room.sequencer.audioTracks().cycle();
        probe->restart();
        const qint64 switchedAtMs = room.engine.positionMs();
        QCOMPARE(room.sequencer.audioTracks().hint(), u"R"_s);
        QVERIFY(QTest::qWaitFor([&] { return probe->recordedSeconds() >= 0.6; }, 10000));
        auto buffers = probe->buffers();
        QCOMPARE(strongestTone(joined(buffers, true, (switchedAtMs + 200) * GST_MSECOND), tones, buffers.front().rate),
                 2);

        // The first song ends by itself; the second starts on the third stream.
        QVERIFY(QTest::qWaitFor([&] { return room.started.count() == 2; }, 15000));
        // The choice is re-applied once the song runs; on a busy machine that
        // can be some way into it, so judge what plays after it took effect.
        QVERIFY(QTest::qWaitFor([&] { return probe && room.engine.currentAudioStream() == 2; }, 15000));
        probe->restart();
        const qint64 reappliedAtMs = room.engine.positionMs();
        QVERIFY(QTest::qWaitFor([&] { return probe->recordedSeconds() >= 0.6; }, 15000));
        buffers = probe->buffers();
        QCOMPARE(strongestTone(joined(buffers, true, (reappliedAtMs + 200) * GST_MSECOND), tones, buffers.front().rate),
                 2);
    }
};

QTEST_GUILESS_MAIN(PlaybackPipelineTest)
#include "tst_playbackpipeline.moc"
