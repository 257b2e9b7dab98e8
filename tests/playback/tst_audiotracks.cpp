// The audio track choice carried out on the file playing: the channel
// filter's mode on plain files by the song's Channel, stream selection on
// multi-stream files, the disc's stream on a DVD; the AUDIO cycle, captions
// and menu ticks; the choice re-applied after every start.
#include "playback/SequencerFixture.h"
#include "player/playback/DvdNavigator.h"
#include "player/playback/NowPlayingDisplay.h"
#include "player/playback/PlaybackTexts.h"

using namespace Qt::StringLiterals;

namespace {

class RecordingDvd : public DvdNavigator
{
public:
    void playDvd(const QString &ifoPath) override { played.append(ifoPath); }
    void resumeDvd() override { ++resumed; }
    void selectDvdAudioStream(int index) override { streams.append(index); }
    QStringList played;
    int resumed = 0;
    QList<int> streams;
};

} // namespace

class AudioTracksTest : public QObject
{
    Q_OBJECT
private slots:
    // The window starts with hint "L" and Track 1 ticked; AUDIO goes
    // 2 -> 3 -> 1 -> 2 with its captions and ticks.
    void audioCycle()
    {
        ScriptedMediaEngine engine;
        AudioTracks tracks(engine, nullptr);
        QCOMPARE(tracks.hint(), u"L"_s);
        QCOMPARE(tracks.tickedTrack(), 1);
        QSignalSpy changed(&tracks, &AudioTracks::trackChanged);
        const int expected[] = {3, 1, 2};
        for (int track : expected) {
            tracks.cycle();
            QCOMPARE(tracks.tickedTrack(), track);
            QCOMPARE(tracks.hint(), AudioTracks::hintFor(track));
            QCOMPARE(tracks.caption(), PlaybackTexts::TrackCaptions.at(track - 1));
            QCOMPARE(changed.last().at(0).toInt(), track);
        }
        QCOMPARE(changed.count(), 3);
    }

    // Channel "2" swaps the sides; any other value, empty included, does not.
    void plainFileChannelMode_data()
    {
        QTest::addColumn<int>("channel");
        QTest::addColumn<int>("track");
        QTest::addColumn<AudioChannel>("mode");
        QTest::newRow("channel 1, track 1") << 1 << 1 << AudioChannel::Stereo;
        QTest::newRow("channel 1, track 2") << 1 << 2 << AudioChannel::Right;
        QTest::newRow("channel 1, track 3") << 1 << 3 << AudioChannel::Left;
        QTest::newRow("channel 2, track 1") << 2 << 1 << AudioChannel::Stereo;
        QTest::newRow("channel 2, track 2") << 2 << 2 << AudioChannel::Left;
        QTest::newRow("channel 2, track 3") << 2 << 3 << AudioChannel::Right;
        QTest::newRow("no channel, track 2") << 0 << 2 << AudioChannel::Right;
    }

    void plainFileChannelMode()
    {
        QFETCH(int, channel);
        QFETCH(int, track);
        QFETCH(AudioChannel, mode);
        SequencerRoom room(false);
        room.sequencer.setClassifier([](const QString &) { return MediaLayout{}; });
        room.add(u"a.mp3"_s, 85, channel);
        QVERIFY(room.settle());
        // Started in karaoke mode, the hint "L".
        QCOMPARE(room.balancer.audioChannel(), AudioTracks::channelModeFor(2, channel == 2 ? u"2"_s : QString()));
        room.sequencer.audioTracks().selectTrack(track);
        QCOMPARE(room.balancer.audioChannel(), mode);
    }

    // AUDIO passes through the vocal cut only on a song of one stereo
    // track without a karaoke channel; the engine cuts while it is chosen.
    void vocalCutOffered_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("channel");
        QTest::addColumn<bool>("multiStream");
        QTest::addColumn<bool>("offered");
        QTest::newRow("one stereo track, no channel") << u"a.mp3"_s << 0 << false << true;
        QTest::newRow("karaoke channel") << u"a.mp3"_s << 1 << false << false;
        QTest::newRow("second channel") << u"a.mp3"_s << 2 << false << false;
        QTest::newRow("several streams") << u"a.mkv"_s << 0 << true << false;
    }

    void vocalCutOffered()
    {
        QFETCH(QString, file);
        QFETCH(int, channel);
        QFETCH(bool, multiStream);
        QFETCH(bool, offered);
        SequencerRoom room(false);
        ScriptedMediaEngine::Script streams;
        streams.audioStreams = multiStream ? 2 : 1;
        room.engine.setDefaultScript(streams);
        room.sequencer.setClassifier([multiStream](const QString &) {
            MediaLayout layout;
            layout.multiStream = multiStream;
            return layout;
        });
        room.add(file, 85, channel);
        QVERIFY(room.settle());
        AudioTracks &tracks = room.sequencer.audioTracks();
        QCOMPARE(tracks.offersVocalCut(), offered);
        QVERIFY(!room.engine.vocalCut()); // off by default
        tracks.cycle();                   // Track 3
        tracks.cycle();
        QCOMPARE(tracks.tickedTrack(), offered ? AudioTracks::VocalCutTrack : 1);
        QCOMPARE(room.engine.vocalCut(), offered);
        if (offered) {
            QCOMPARE(tracks.caption(), PlaybackTexts::VocalCutCaption);
            QCOMPARE(tracks.hint(), u"V"_s);
            QCOMPARE(room.balancer.audioChannel(), AudioChannel::Stereo);
            tracks.cycle();
            QCOMPARE(tracks.tickedTrack(), 1);
            QVERIFY(!room.engine.vocalCut());
        }
        tracks.selectTrack(AudioTracks::VocalCutTrack); // refused where not offered
        QCOMPARE(room.engine.vocalCut(), offered);
    }

    // A song with a karaoke channel between two of one track plays its
    // karaoke track; the next song of one track has its voice cut again.
    void vocalCutHintOutlivesKaraokeSong()
    {
        SequencerRoom room(false);
        room.sequencer.setClassifier([](const QString &) { return MediaLayout{}; });
        room.add(u"a.mp3"_s, 85, 0);
        room.add(u"b.mp3"_s, 85, 1);
        room.add(u"c.mp3"_s, 85, 0);
        QVERIFY(room.settle());
        AudioTracks &tracks = room.sequencer.audioTracks();
        tracks.selectTrack(AudioTracks::VocalCutTrack);
        QVERIFY(room.engine.vocalCut());
        const QList<std::pair<bool, int>> expected{{false, 2}, {true, AudioTracks::VocalCutTrack}};
        for (int song = 0; song < 2; ++song) {
            room.engine.complete();
            QVERIFY(QTest::qWaitFor([&] { return room.engine.runs.size() == song + 2; }, 5000));
            QVERIFY(room.settle());
            QCOMPARE(room.engine.vocalCut(), expected[song].first);
            QCOMPARE(tracks.tickedTrack(), expected[song].second);
            QCOMPARE(tracks.hint(), u"V"_s);
        }
        QCOMPARE(NowPlayingDisplay::trackWords(AudioTracks::VocalCutTrack), u"Vocal cut"_s);
    }

    // On a file with several streams the choice is a stream, and it is
    // chosen again when the next song starts.
    void streamChoiceSurvivesToTheNextSong()
    {
        SequencerRoom room(false);
        ScriptedMediaEngine::Script threeStreams;
        threeStreams.audioStreams = 3;
        room.engine.setDefaultScript(threeStreams);
        room.sequencer.setClassifier([](const QString &) {
            MediaLayout layout;
            layout.multiStream = true;
            return layout;
        });
        room.add(u"a.mkv"_s);
        room.add(u"b.mkv"_s);
        QVERIFY(room.settle());
        QCOMPARE(room.engine.enabledStreams, QList<int>{1}); // hint "L": Track 2
        room.sequencer.audioTracks().cycle();                // Track 3
        QCOMPARE(room.engine.enabledStreams.last(), 2);
        room.engine.complete();
        QVERIFY(QTest::qWaitFor([&] { return room.engine.runs.size() == 2; }, 5000));
        QVERIFY(room.settle());
        QCOMPARE(room.engine.enabledStreams, (QList<int>{1, 2, 2}));
        QCOMPARE(room.sequencer.audioTracks().tickedTrack(), 3);
    }

    // A DVD entry goes to the navigator; its tracks are the disc's streams.
    void dvdTracksGoToTheNavigator()
    {
        SequencerRoom room(false);
        RecordingDvd dvd;
        room.sequencer.setDvdNavigator(&dvd);
        room.sequencer.setClassifier([](const QString &) { return MediaLayout{}; });
        room.add(u"VIDEO_TS.IFO"_s);
        QVERIFY(room.settle());
        QCOMPARE(dvd.played, QStringList{room.path(u"VIDEO_TS.IFO"_s)});
        QVERIFY(room.sequencer.isDvd());
        for (int track = 1; track <= 3; ++track)
            room.sequencer.audioTracks().selectTrack(track);
        QCOMPARE(dvd.streams, (QList<int>{1, 0, 1, 2}));
        room.sequencer.play();
        QCOMPARE(dvd.resumed, 1);
    }

    // Without DVD navigation a disc is a file that cannot be played.
    void dvdWithoutNavigatorMovesOn()
    {
        SequencerRoom room(false);
        room.sequencer.setClassifier([](const QString &) { return MediaLayout{}; });
        room.add(u"VIDEO_TS.IFO"_s);
        room.add(u"b.mp3"_s);
        QVERIFY(QTest::qWaitFor([&] { return room.engine.runs == QStringList{u"b.mp3"_s}; }, 5000));
        QCOMPARE(room.beeps.count(), 1);
    }
};

QTEST_GUILESS_MAIN(AudioTracksTest)
#include "tst_audiotracks.moc"
