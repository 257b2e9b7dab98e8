// Karaoke entries through the sequencer over the real pipeline: a .CDG and
// an .LRC entry end when two seconds or less remain (the position bar), a
// .KAR entry by the pipeline's completion; none has the channel filter.
#include "karaoke/KaraokeFiles.h"
#include "media/TestMedia.h"
#include "player/QueueTestDatabase.h"
#include "player/core/PlayQueue.h"
#include "player/media/Balancer.h"
#include "player/media/GstMediaEngine.h"
#include "player/media/PreferredFilters.h"
#include "player/playback/Sequencer.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

// One test drives all three kinds of karaoke entry through a live GStreamer pipeline and watches
// the engine's signals and playback position while they play.
class KaraokeSequencerTest : public QObject
{
    Q_OBJECT
private slots:
    void entriesEndAsTheirKindSays()
    {
        QTemporaryDir dir;
        // Only the .cdg and .lrc entries get a sound file, a copy of stereo.wav named after their
        // base names; the .kar entry has none.
        QVERIFY(QFile::copy(testMedia(u"stereo.wav"_s), dir.filePath(u"Song.wav"_s)));
        QVERIFY(QFile::copy(testMedia(u"stereo.wav"_s), dir.filePath(u"Lyric song.wav"_s)));
        const QList<QPair<QString, QByteArray>> files{{u"Song.cdg"_s, KaraokeFiles::cdgSong()},
                                                      {u"Lyric song.lrc"_s, KaraokeFiles::lrcSong()},
                                                      {u"Midi song.kar"_s, KaraokeFiles::karSong()}};
        for (const auto &[name, data] : files) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(data);
        }

        QueueTestDatabase databases;
        GstMediaEngine engine(MediaOutputSettings::discarding());
        Balancer balancer;
        PreferredFilterSlots preferred = PreferredFilterSlots::bind();
        PlayQueue queue(databases.queueDb());
        // The balancer and the preferred filter slots are handed to the sequencer, yet the test
        // later expects no element named Bal_KTV1 in the pipeline for any of these entries.
        Sequencer sequencer(engine, queue,
                            {&balancer, &preferred.ftest, &preferred.filter1, &preferred.filter2, &preferred.filter3});
        queue.open();
        queue.setDeletePlayed(false);
        queue.setPlaybackControl(&sequencer);
        SequencerTimings timings;
        timings.settleMs = 100;
        sequencer.setTimings(timings);

        // What was playing when the pipeline reported completion, and the
        // position at which each song gave way to the next.
        QString playing;
        QStringList completedWhile;
        QStringList withFilter;
        QMap<QString, qint64> lastPosition;
        QTimer watch;
        // Sampling every 50 ms keeps lastPosition within about 50 ms of where each song stood when
        // the next one started.
        watch.setInterval(50);
        connect(&watch, &QTimer::timeout, this, [&] {
            // Without this check, a zero position between songs would overwrite the last reading
            // of the song that just ended.
            if (!playing.isEmpty() && engine.positionMs() > 0)
                lastPosition[playing] = engine.positionMs();
        });
        watch.start();
        connect(&engine, &MediaEngine::completed, this, [&] { completedWhile << playing; });
        connect(&sequencer, &Sequencer::songStarted, this, [&](const QString &file) {
            playing = QFileInfo(file).fileName();
            // gst_bin_get_by_name returns a new reference, which is why the element it finds is
            // unreferenced at once.
            if (GstElement *filter = gst_bin_get_by_name(GST_BIN(engine.pipeline()), "Bal_KTV1")) {
                withFilter << playing;
                gst_object_unref(filter);
            }
        });
        QSignalSpy beeps(&sequencer, &Sequencer::beepRequested);

        for (const auto &[name, data] : files) {
            SongRow song;
            song.songName = name;
            song.filePath = dir.filePath(name);
            song.channel = 1;
            song.volume = 100;
            queue.addSong(song);
        }
        // Waits up to 40 seconds for the sequencer to go idle after all three entries.
        QVERIFY(QTest::qWaitFor([&] { return sequencer.isIdle(); }, 40000));
        QCOMPARE(beeps.count(), 0);
        QCOMPARE(withFilter, QStringList());
        // Only the .kar entry may end through the engine's completed signal; the other two must be
        // cut off before their sound runs out.
        QCOMPARE(completedWhile, QStringList{u"Midi song.kar"_s});
        // 3-second songs: the position bar ends them before their sound ends.
        QVERIFY2(lastPosition.value(u"Song.cdg"_s) < 2500,
                 qPrintable(QString::number(lastPosition.value(u"Song.cdg"_s))));
        QVERIFY2(lastPosition.value(u"Lyric song.lrc"_s) < 2500,
                 qPrintable(QString::number(lastPosition.value(u"Lyric song.lrc"_s))));
        // The .kar entry has no position bar, so it must have played past 1800 ms before giving
        // way.
        QVERIFY(lastPosition.value(u"Midi song.kar"_s) > 1800);
    }
};

QTEST_MAIN(KaraokeSequencerTest)
#include "tst_karaokesequencer.moc"
