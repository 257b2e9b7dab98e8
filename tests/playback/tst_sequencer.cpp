// The sequencer's rules over the scripted engine: which songs start in which
// order, what the queue holds afterwards, beeps and the idle state, for both
// play modes and every way a song ends or fails.
#include "playback/SequencerFixture.h"
#include "player/media/KeyShift.h"
#include "player/media/OutputLevel.h"
#include "player/playback/PlaybackTexts.h"

#include <QElapsedTimer>

using namespace Qt::StringLiterals;

namespace {

// Scripts by file name: "fail*" cannot be loaded, "slow*" takes 400 ms to
// load, "hang*" never gets ready, "stall*" plays without getting on, "*.cdg"
// and friends last 3 s.
void scriptFiles(ScriptedMediaEngine &engine)
{
    // Registers file names whose loads and runs behave differently; any other name is left to the
    // engine's own default behaviour.
    ScriptedMediaEngine::Script fails;
    fails.loadFails = true;
    engine.script(QStringLiteral("fail.mp3"), fails);
    ScriptedMediaEngine::Script slow;
    slow.loadMs = 400;
    engine.script(QStringLiteral("slow.mp3"), slow);
    ScriptedMediaEngine::Script hangs;
    // A load time of -1 means the file never becomes ready, which the sequencer must give up on by
    // itself.
    hangs.loadMs = -1;
    engine.script(QStringLiteral("hang.mp3"), hangs);
    ScriptedMediaEngine::Script stalls;
    stalls.stalls = true;
    engine.script(QStringLiteral("stall.mp3"), stalls);
    ScriptedMediaEngine::Script overruns;
    overruns.durationMs = 100; // the position runs on past its length
    engine.script(QStringLiteral("overrun.mp3"), overruns);
    ScriptedMediaEngine::Script karaoke;
    // 3000 ms is longer than the 1500 ms wait in the .CDG/.LRC/.KAR rows, so whatever ends those
    // songs comes before this length is reached.
    karaoke.durationMs = 3000;
    for (const char *name : {"song.cdg", "song.lrc", "song.kar"})
        engine.script(QString::fromLatin1(name), karaoke);
}

} // namespace

class SequencerTest : public QObject
{
    Q_OBJECT
private slots:
    // Actions: "end" (the song completes), "next", "repeat", "play",
    // "pause", "error" (stream error), "next twice" (NEXT, then NEXT again
    // in the settle time), "next while loading", "wait <ms>", "top <xh>"
    // (the play list's Top on that entry), "remove <xh>". Before each
    // action the sequencer settles.
    void playsTheQueue_data()
    {
        // true selects delete mode, where played entries leave the queue; false keeps them.
        QTest::addColumn<bool>("deletePlayed");
        QTest::addColumn<bool>("startByQueue"); // false: rows left from an earlier run, player idle
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("actions");
        // The files the engine actually ran, in order, compared with engine.runs.
        QTest::addColumn<QStringList>("started");
        QTest::addColumn<QStringList>("remaining");
        // The number of beepRequested signals, each marking an entry that could not be played.
        QTest::addColumn<int>("beeps");
        QTest::addColumn<bool>("idle");

        const QStringList abc{u"a.mp3"_s, u"b.mp3"_s, u"c.mp3"_s};
        const QStringList abcde = abc + QStringList{u"d.mp3"_s, u"e.mp3"_s};
        const QStringList none;
        // Builds a QStringList from C strings so each row stays on one or two lines.
        auto l = [](std::initializer_list<const char *> names) {
            QStringList list;
            for (const char *n : names)
                list.append(QString::fromLatin1(n));
            return list;
        };

        // No actions: queueing a file is enough to start it, and the queue is left as it was.
        QTest::newRow("first song starts by itself")
            << false << true << l({"a.mp3"}) << none << l({"a.mp3"}) << l({"a.mp3"}) << 0 << false;
        // In keep mode the last song's natural end stops the player; the queue is untouched and
        // the sequencer is idle.
        QTest::newRow("keep: natural end of the last song ends the queue")
            << false << true << abc << l({"end", "end", "end"}) << abc << abc << 0 << true;
        // NEXT on the last song wraps to the first rather than ending the queue.
        QTest::newRow("keep: NEXT during the last song wraps to the first")
            << false << true << abc << l({"end", "end", "next"}) << l({"a.mp3", "b.mp3", "c.mp3", "a.mp3"}) << abc << 0
            << false;
        // REPEAT starts the previous entry, except on the first one, where the song itself starts
        // again.
        QTest::newRow("keep: REPEAT during song 1 starts song 1")
            << false << true << abc << l({"repeat"}) << l({"a.mp3", "a.mp3"}) << abc << 0 << false;
        QTest::newRow("keep: REPEAT during song 2 starts song 1")
            << false << true << abc << l({"end", "repeat"}) << l({"a.mp3", "b.mp3", "a.mp3"}) << abc << 0 << false;
        // From song 5 REPEAT steps back to song 4.
        QTest::newRow("keep: REPEAT during song 5 starts song 4")
            << false << true << abcde << l({"end", "end", "end", "end", "repeat"}) << abcde + l({"d.mp3"}) << abcde << 0
            << false;
        QTest::newRow("delete: every played song leaves the queue")
            << true << true << abc << l({"end", "end", "end"}) << abc << none << 0 << true;
        // In delete mode the playing song is the first entry, so REPEAT restarts it and the queue
        // keeps all three.
        QTest::newRow("delete: REPEAT plays the first entry again")
            << true << true << abc << l({"repeat"}) << l({"a.mp3", "a.mp3"}) << abc << 0 << false;
        QTest::newRow("delete: NEXT removes the song and starts the new first")
            << true << true << abc << l({"next"}) << l({"a.mp3", "b.mp3"}) << l({"b.mp3", "c.mp3"}) << 0 << false;
        // The missing file beeps once and is skipped, but stays queued in keep mode.
        QTest::newRow("keep: a missing file beeps and the next one starts")
            << false << true << l({"a.mp3", "missing.mp3", "b.mp3"}) << l({"end"}) << l({"a.mp3", "b.mp3"})
            << l({"a.mp3", "missing.mp3", "b.mp3"}) << 1 << false;
        QTest::newRow("delete: a missing file beeps and leaves the queue")
            << true << true << l({"missing.mp3", "b.mp3"}) << none << l({"b.mp3"}) << l({"b.mp3"}) << 1 << false;
        QTest::newRow("delete: a file that fails to load beeps and leaves the queue")
            << true << true << l({"fail.mp3", "b.mp3"}) << none << l({"b.mp3"}) << l({"b.mp3"}) << 1 << false;
        // The never-ready load is given up with a beep; in keep mode it stays queued.
        QTest::newRow("keep: a load that never finishes is given up")
            << false << true << l({"hang.mp3", "b.mp3"}) << none << l({"b.mp3"}) << l({"hang.mp3", "b.mp3"}) << 1
            << false;
        // After a stream error the watchdog moves to the next song without a beep.
        QTest::newRow("keep: a stream error is seen by the watchdog")
            << false << true << abc << l({"error"}) << l({"a.mp3", "b.mp3"}) << abc << 0 << false;
        QTest::newRow("delete: a song ended by the watchdog leaves the queue")
            << true << true << abc << l({"error"}) << l({"a.mp3", "b.mp3"}) << l({"b.mp3", "c.mp3"}) << 0 << false;
        // A stalled song counts as started, and the watchdog ends it without a beep.
        QTest::newRow("keep: a stalled song is ended by the watchdog")
            << false << true << l({"stall.mp3", "b.mp3"}) << none << l({"stall.mp3", "b.mp3"})
            << l({"stall.mp3", "b.mp3"}) << 0 << false;
        QTest::newRow("keep: a song running past its length is ended by the watchdog")
            << false << true << l({"overrun.mp3", "b.mp3"}) << none << l({"overrun.mp3", "b.mp3"})
            << l({"overrun.mp3", "b.mp3"}) << 0 << false;
        // The entry with no file never reaches the engine and gives no beep; the watchdog moves on
        // to b.
        QTest::newRow("keep: an entry without a file is passed by the watchdog")
            << false << true << l({"", "b.mp3"}) << none << l({"b.mp3"}) << l({"no file", "b.mp3"}) << 0 << false;
        // REPEAT after the queue ended plays a single entry and then returns to idle instead of
        // carrying on.
        QTest::newRow("keep: REPEAT while idle plays one entry and stays idle")
            << false << true << l({"a.mp3"}) << l({"end", "repeat", "end"}) << l({"a.mp3", "a.mp3"}) << l({"a.mp3"})
            << 0 << true;
        QTest::newRow("keep: NEXT while idle plays one entry and stays idle")
            << false << true << l({"a.mp3", "b.mp3"}) << l({"end", "end", "next", "end"})
            << l({"a.mp3", "b.mp3", "a.mp3"}) << l({"a.mp3", "b.mp3"}) << 0 << true;
        // startByQueue false leaves the rows without starting them; NEXT from idle first removes
        // entry a, then plays b once.
        QTest::newRow("delete: NEXT while idle removes the first entry first")
            << true << false << abc << l({"next", "end"}) << l({"b.mp3"}) << l({"b.mp3", "c.mp3"}) << 0 << true;
        QTest::newRow("idle with rows of an earlier run: PLAY starts the first")
            << false << false << abc << l({"play"}) << l({"a.mp3"}) << abc << 0 << false;
        // A second NEXT within the settle time does not skip a second song: only b starts, and in
        // delete mode only a is removed.
        QTest::newRow("keep: NEXT twice in the settle time starts one song")
            << false << true << abc << l({"next twice"}) << l({"a.mp3", "b.mp3"}) << abc << 0 << false;
        QTest::newRow("delete: NEXT twice in the settle time removes one entry")
            << true << true << abc << l({"next twice"}) << l({"a.mp3", "b.mp3"}) << l({"b.mp3", "c.mp3"}) << 0 << false;
        // NEXT while slow.mp3 is loading drops it before it starts; keep mode leaves it queued,
        // delete mode removes it.
        QTest::newRow("keep: NEXT while a song loads skips it")
            << false << true << l({"a.mp3", "slow.mp3", "c.mp3"}) << l({"end", "next while loading"})
            << l({"a.mp3", "c.mp3"}) << l({"a.mp3", "slow.mp3", "c.mp3"}) << 0 << false;
        QTest::newRow("delete: NEXT while a song loads removes it")
            << true << true << l({"a.mp3", "slow.mp3", "c.mp3"}) << l({"end", "next while loading"})
            << l({"a.mp3", "c.mp3"}) << l({"c.mp3"}) << 0 << false;
        // .CDG and .LRC files end early, before their 3000 ms scripted length, so the sequencer is
        // idle after 1500 ms.
        QTest::newRow(".CDG ends by its position")
            << false << true << l({"song.cdg"}) << l({"wait 1500"}) << l({"song.cdg"}) << l({"song.cdg"}) << 0 << true;
        QTest::newRow(".LRC ends by its position")
            << true << true << l({"song.lrc"}) << l({"wait 1500"}) << l({"song.lrc"}) << none << 0 << true;
        // .KAR waits for completion, so after the same 1500 ms it is still playing.
        QTest::newRow(".KAR ends only by completion")
            << false << true << l({"song.kar"}) << l({"wait 1500"}) << l({"song.kar"}) << l({"song.kar"}) << 0 << false;
        // restartFromTop plays the list again from its first entry.
        QTest::newRow("keep: a loaded list starts again from the top")
            << false << true << abc << l({"end", "restart"}) << l({"a.mp3", "b.mp3", "a.mp3"}) << abc << 0 << false;
        QTest::newRow("PAUSE then PAUSE resumes the same song")
            << false << true << abc << l({"pause", "pause"}) << l({"a.mp3"}) << abc << 0 << false;
        // A guest's Top while the song is paused: the moved entry goes behind
        // the song, and when the song ends it alone leaves (delete mode).
        QTest::newRow("delete: Top while paused, the song that played leaves and the moved one follows")
            << true << true << abc << l({"pause", "top 3", "play", "end"}) << l({"a.mp3", "c.mp3"})
            << l({"c.mp3", "b.mp3"}) << 0 << false;
        QTest::newRow("keep: Top while paused, the moved one follows")
            << false << true << abc << l({"pause", "top 3", "play", "end"}) << l({"a.mp3", "c.mp3"})
            << l({"a.mp3", "c.mp3", "b.mp3"}) << 0 << false;
        // Removing the playing entry, then its end, does not make the sequencer delete b in its
        // place.
        QTest::newRow("delete: the playing entry removed by a guest, its end removes no other")
            << true << true << abc << l({"remove 1", "end"}) << l({"a.mp3", "b.mp3"}) << l({"b.mp3", "c.mp3"}) << 0
            << false;
        // With a removed after it played, the end of b still starts c rather than skipping it.
        QTest::newRow("keep: a played entry removed, the next song is not passed over")
            << false << true << abc << l({"end", "remove 1", "end"}) << abc << l({"b.mp3", "c.mp3"}) << 0 << false;
    }

    void playsTheQueue()
    {
        QFETCH(bool, deletePlayed);
        QFETCH(bool, startByQueue);
        QFETCH(QStringList, files);
        QFETCH(QStringList, actions);
        QFETCH(QStringList, started);
        QFETCH(QStringList, remaining);
        QFETCH(int, beeps);
        QFETCH(bool, idle);

        SequencerRoom room(deletePlayed, startByQueue);
        scriptFiles(room.engine);
        for (const QString &file : files)
            room.add(file);
        // The queue is linked to the sequencer only after the rows exist, so startByQueue decides
        // whether they start on their own.
        room.connectQueue();
        QVERIFY(room.settle());

        for (const QString &action : actions) {
            // No settling here: that would let the slow load finish before NEXT arrives.
            if (action == QLatin1String("next while loading")) {
                QVERIFY(QTest::qWaitFor([&] { return room.engine.isRendering(); }, 5000));
                room.sequencer.next();
            } else {
                // Settling before each action lets load and settle timers finish, so each action
                // meets a steady state.
                QVERIFY(room.settle());
                if (action == QLatin1String("end"))
                    room.engine.complete();
                else if (action == QLatin1String("next"))
                    room.sequencer.next();
                else if (action == QLatin1String("repeat"))
                    room.sequencer.replay();
                else if (action == QLatin1String("play"))
                    room.sequencer.play();
                else if (action == QLatin1String("pause"))
                    room.sequencer.pause();
                else if (action == QLatin1String("restart"))
                    room.sequencer.restartFromTop();
                else if (action == QLatin1String("error"))
                    room.engine.failStream();
                else if (action == QLatin1String("next twice")) {
                    room.sequencer.next();
                    // Into the settle time: the pipeline is down, no entry picked yet.
                    QVERIFY(QTest::qWaitFor([&] { return !room.engine.isActive(); }, 1000));
                    room.sequencer.next();
                } else if (action.startsWith(QLatin1String("wait ")))
                    QTest::qWait(action.mid(5).toInt());
                else if (action.startsWith(QLatin1String("top ")))
                    QVERIFY(room.queue.move(PlayQueue::Top, action.mid(4).toInt()) > 0);
                else if (action.startsWith(QLatin1String("remove ")))
                    QVERIFY(room.queue.remove(action.mid(7).toInt()));
                else
                    QFAIL(qPrintable(action));
            }
        }
        // Everything a watchdog tick or a retry would still do is done.
        QTest::qWait(fastTimings().watchdogMs * 5);
        // The long wait before this final settle lets late watchdog ticks act before the totals
        // are read.
        QVERIFY(room.settle());

        // engine.runs lists what reached the engine, so skipped or missing files are absent.
        QCOMPARE(room.engine.runs, started);
        QCOMPARE(room.queued(), remaining);
        QCOMPARE(room.beeps.count(), beeps);
        QCOMPARE(room.sequencer.isIdle(), idle);
    }

    // A missing file: one beep, then the pause before the next entry.
    void missingFilePausesAfterTheBeep()
    {
        SequencerRoom room(false);
        QElapsedTimer clock;
        // The clock starts at the beep, so the delay measured is from the beep to the next song's
        // start.
        QObject::connect(&room.sequencer, &Sequencer::beepRequested, [&] { clock.start(); });
        qint64 startedAfterMs = -1;
        QObject::connect(&room.sequencer, &Sequencer::songStarted, [&] { startedAfterMs = clock.elapsed(); });
        room.add(QStringLiteral("missing.mp3"));
        room.add(QStringLiteral("b.mp3"));
        QVERIFY(QTest::qWaitFor([&] { return startedAfterMs >= 0; }, 5000));
        QCOMPARE(room.beeps.count(), 1);
        // The next song may start no sooner than missingFileMs of the shortened timings after the
        // beep.
        QVERIFY2(startedAfterMs >= fastTimings().missingFileMs, qPrintable(QString::number(startedAfterMs)));
        // Outside tests the pause after a missing file is 2000 ms.
        QCOMPARE(SequencerTimings{}.missingFileMs, 2000);
    }

    // Level = bar x song volume / 100, the song volume within 1..100, halves
    // rounded to even.
    void outputLevel_data()
    {
        QTest::addColumn<int>("bar");
        QTest::addColumn<int>("songVolume");
        QTest::addColumn<int>("level");
        // 65535 × 50 / 100 = 32767.5, and the half goes to the even 32768.
        QTest::newRow("half of full, half rounded to even") << 65535 << 50 << 32768;
        // 65535 × 25 / 100 = 16383.75, rounded to 16384.
        QTest::newRow("a quarter, rounded up") << 65535 << 25 << 16384;
        // Volume 0 is raised to 1: 65535 / 100 = 655.35, so 655.
        QTest::newRow("volume 0 counts as 1") << 65535 << 0 << 655;
        // A negative volume is raised to 1 too: 1000 / 100 = 10.
        QTest::newRow("negative volume counts as 1") << 1000 << -5 << 10;
        // Above 100 is capped at 100, so the full bar passes unchanged.
        QTest::newRow("volume above 100 counts as 100") << 65535 << 150 << 65535;
        QTest::newRow("start-up bar with 90") << 25000 << 90 << 22500;
        QTest::newRow("bar at 0") << 0 << 85 << 0;
    }

    void outputLevel()
    {
        QFETCH(int, bar);
        QFETCH(int, songVolume);
        QFETCH(int, level);
        SequencerRoom room(false);
        // The bar is set before the song is queued, so the first level reflects it.
        room.sequencer.setVolumeBar(bar);
        room.add(QStringLiteral("a.mp3"), songVolume);
        QVERIFY(QTest::qWaitFor([&] { return !room.engine.runs.isEmpty(); }, 5000));
        QCOMPARE(room.engine.outputLevel(), level);
        // The sequencer reports the song volume after clamping to 1..100.
        QCOMPARE(room.sequencer.songVolume(), qBound(1, songVolume, 100));
        // The bar moved while the song plays.
        room.sequencer.setVolumeBar(65535);
        // Moving the bar while a song plays changes the engine's level at once, using the clamped
        // song volume.
        QCOMPARE(room.engine.outputLevel(), outputLevelFor(65535, qBound(1, songVolume, 100)));
    }

    // Which components the pipeline gets for which file.
    void componentsPerFile_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("multiStream");
        QTest::addColumn<bool>("programStream");
        QTest::addColumn<QStringList>("components");
        const QString bal = QStringLiteral("Bal_KTV1");
        // A plain audio file gets only Bal_KTV1; .CDG, .LRC and .KAR files get no components at
        // all.
        QTest::newRow("plain file") << u"a.mp3"_s << false << false << QStringList{bal};
        QTest::newRow(".CDG") << u"song.cdg"_s << false << false << QStringList{};
        QTest::newRow(".LRC") << u"song.lrc"_s << false << false << QStringList{};
        QTest::newRow(".KAR") << u"song.kar"_s << false << false << QStringList{};
        // A multi-stream layout gets Ftest, Filter2 and Filter3, and no Bal_KTV1.
        QTest::newRow("matroska") << u"a.mkv"_s << true << false << QStringList{u"Ftest"_s, u"Filter2"_s, u"Filter3"_s};
        // A program stream gets only Ftest, but when named .mp4 it gets all three filters, so the
        // extension changes the result too.
        QTest::newRow("program stream") << u"a.mpg"_s << false << true << QStringList{u"Ftest"_s};
        QTest::newRow("program stream named .mp4")
            << u"a.mp4"_s << false << true << QStringList{u"Ftest"_s, u"Filter2"_s, u"Filter3"_s};
    }

    void componentsPerFile()
    {
        QFETCH(QString, file);
        QFETCH(bool, multiStream);
        QFETCH(bool, programStream);
        QFETCH(QStringList, components);
        SequencerRoom room(false);
        // The classifier is replaced so the layout comes from the row instead of from reading the
        // file.
        room.sequencer.setClassifier([&](const QString &) {
            MediaLayout layout;
            layout.multiStream = multiStream;
            layout.programStream = programStream;
            return layout;
        });
        room.add(file);
        QVERIFY(QTest::qWaitFor([&] { return !room.engine.runs.isEmpty(); }, 5000));
        QStringList names;
        // activations.last() is the component list handed to the engine for the most recent run.
        for (ComponentFilter *component : room.engine.activations.last())
            names.append(component->componentName());
        QCOMPARE(names, components);
    }

    // The title line: the venue, then the next song, or the end text.
    void titleLine()
    {
        SequencerRoom room(false);
        room.add(QStringLiteral("a.mp3"));
        room.add(QStringLiteral("b.mp3"));
        QVERIFY(room.settle());
        // While a plays, the title is the room prefix followed by the label and the next entry's
        // name.
        QCOMPARE(room.sequencer.title(), u"Room 7  "_s + PlaybackTexts::NextSongLabel + u" b.mp3"_s);
        room.engine.complete();
        QVERIFY(QTest::qWaitFor([&] { return room.engine.runs.size() == 2; }, 5000));
        QVERIFY(room.settle());
        // Once b, the last entry, is playing, the end text replaces the next song.
        QCOMPARE(room.sequencer.title(), u"Room 7  "_s + PlaybackTexts::EndOfQueue);
        room.add(QStringLiteral("c.mp3"));
        // Queueing c changes the title at once, without a settle or a new song.
        QCOMPARE(room.sequencer.title(), u"Room 7  "_s + PlaybackTexts::NextSongLabel + u" c.mp3"_s);
    }

    // A key chosen while a song plays stays with its entry; every song still
    // starts in its own key, the same song queued again later too.
    void keyPerEntryAndSong()
    {
        SequencerRoom room(false);
        room.add(QStringLiteral("a.mp3"));
        room.add(QStringLiteral("b.mp3"));
        room.add(QStringLiteral("a.mp3"));
        QVERIFY(room.settle());
        QCOMPARE(room.sequencer.key(), 0);
        // Two key-ups while a plays store +2 on that entry, and the title's key caption follows.
        room.sequencer.keyUp();
        room.sequencer.keyUp();
        QCOMPARE(room.queue.entries().first().key, 2);
        QVERIFY(room.sequencer.title().endsWith(KeyShift::caption(2)));
        // b and then a again start at 0: the +2 chosen on the first a is not carried to the
        // second.
        const QList<int> expected{0, 0}; // b in its own key, then a again
        for (int i = 0; i < 2; ++i) {
            room.engine.complete();
            QVERIFY(QTest::qWaitFor([&] { return room.engine.runs.size() == i + 2; }, 5000));
            QVERIFY(room.settle());
            QCOMPARE(room.sequencer.key(), expected[i]);
        }
        QCOMPARE(room.queue.entries().at(1).key, 0);
        QCOMPARE(room.queue.entries().at(2).key, 0); // nothing chosen for it yet
        // keyDown while the second a plays writes -1 to that entry only; the first a keeps its +2.
        room.sequencer.keyDown();                    // chosen for this entry
        QCOMPARE(room.queue.entries().at(2).key, -1);
        QCOMPARE(room.queue.entries().first().key, 2); // the first keeps its own
    }

    // A song sung earlier in another key starts in its own and is offered
    // that key: "Use my key" takes it as a key change does (shown, kept with
    // the entry), once. Without an earlier key nothing is offered and the
    // key stays.
    void keyOfferedForASongSungBefore_data()
    {
        QTest::addColumn<int>("sungIn");
        QTest::newRow("sung in +2: offered") << 2;
        QTest::newRow("sung in -3: offered") << -3;
        QTest::newRow("sung at 0: nothing offered") << 0;
    }

    void keyOfferedForASongSungBefore()
    {
        QFETCH(int, sungIn);
        SequencerRoom room(false);
        QSignalSpy offers(&room.sequencer, &Sequencer::keyOfferChanged);
        room.add(QStringLiteral("a.mp3"));
        room.add(QStringLiteral("b.mp3"));
        room.add(QStringLiteral("a.mp3"));
        QVERIFY(room.settle());
        // The first song has no earlier key, so nothing is offered.
        QVERIFY(!room.sequencer.offeredKey()); // never sung before
        // The key set on the first a is what the second a will be offered.
        room.sequencer.setKey(sungIn);
        for (int i = 0; i < 2; ++i) {
            room.engine.complete();
            QVERIFY(QTest::qWaitFor([&] { return room.engine.runs.size() == i + 2; }, 5000));
            QVERIFY(room.settle());
        }
        // Even with an earlier key, the second a starts in its own key, 0; the earlier key is only
        // offered.
        QCOMPARE(room.sequencer.key(), 0); // a again, in its own key
        if (sungIn == 0) {
            QVERIFY(!room.sequencer.offeredKey());
            QVERIFY(!room.sequencer.useOfferedKey());
            QCOMPARE(room.sequencer.key(), 0);
            QCOMPARE(room.queue.entries().at(2).key, 0);
            QCOMPARE(offers.count(), 0);
            return;
        }
        // The offer carries the earlier key, and keyOfferChanged fired once with it.
        QCOMPARE(room.sequencer.offeredKey(), std::optional<int>(sungIn));
        QCOMPARE(offers.count(), 1);
        QCOMPARE(offers.first().first().toInt(), sungIn);
        // Using the offer applies the key like a key change: the current key, the title caption
        // and the entry's stored key all follow.
        QVERIFY(room.sequencer.useOfferedKey());
        QCOMPARE(room.sequencer.key(), sungIn);
        QVERIFY(room.sequencer.title().endsWith(KeyShift::caption(sungIn)));
        QCOMPARE(room.queue.entries().at(2).key, sungIn);
        // Taking the offer withdraws it, so a second signal carries 0.
        QCOMPARE(offers.count(), 2);
        QCOMPARE(offers.last().first().toInt(), 0);
        // Used: a second press does nothing.
        room.sequencer.keyDown();
        QVERIFY(!room.sequencer.offeredKey());
        QVERIFY(!room.sequencer.useOfferedKey());
        // After the offer is used, keyDown steps from the taken key, so +2 becomes +1 and -3
        // becomes -4.
        QCOMPARE(room.sequencer.key(), sungIn - 1);
    }

    // The offer stands for the song's first 15 s; after that the key stays,
    // and the next song withdraws an offer still standing.
    void keyOfferEndsAfterFifteenSeconds()
    {
        SequencerRoom room(false);
        qint64 now = 1000;
        // The injected clock lets the test reach the offer's time limit without waiting.
        room.sequencer.setOfferClock([&now] { return now; });
        room.add(QStringLiteral("a.mp3"));
        room.add(QStringLiteral("a.mp3"));
        room.add(QStringLiteral("a.mp3"));
        QVERIFY(room.settle());
        room.sequencer.setKey(2);
        QSignalSpy offers(&room.sequencer, &Sequencer::keyOfferChanged);
        for (int i = 0; i < 2; ++i) {
            room.engine.complete();
            QVERIFY(QTest::qWaitFor([&] { return room.engine.runs.size() == i + 2; }, 5000));
            QVERIFY(room.settle());
            QCOMPARE(room.sequencer.offeredKey(), std::optional<int>(2));
            // Still offered OfferMs - 1 after the song's start; the clock counts from each song's
            // own start, so the second song's window runs from 1000 + OfferMs - 1.
            now += KeyOffer::OfferMs - 1;
            QCOMPARE(room.sequencer.offeredKey(), std::optional<int>(2));
            // The first offer is left standing, so the next song's start withdraws it before
            // making its own.
            if (i == 0)
                continue; // left standing: the next song takes it over
            // At OfferMs the offer lapses: it cannot be used, and the key stays 0.
            now += 1;
            QVERIFY(!room.sequencer.offeredKey());
            QVERIFY(!room.sequencer.useOfferedKey());
            QCOMPARE(room.sequencer.key(), 0);
        }
        // Three signals: the first offer, its withdrawal with 0 when the next song starts, and the
        // second offer; no signal is expected when the offer just times out.
        QCOMPARE(offers.count(), 3); // offered, withdrawn by the next song, offered
        QCOMPARE(offers.at(1).first().toInt(), 0);
    }

    // The end logo plays when the queue ends, and its end starts nothing.
    void endLogoWhenTheQueueEnds()
    {
        SequencerRoom room(false);
        // The logo is found whatever the case of its name, here "logoend.MPG".
        QFile logo(room.path(QStringLiteral("logoend.MPG"))); // matched without regard to case
        QVERIFY(logo.open(QIODevice::WriteOnly));
        logo.close();
        // The folder is given with a trailing slash, followed by the logo's file name.
        room.sequencer.setProgramFolder(room.folder.path() + u'/');
        QSignalSpy ended(&room.sequencer, &Sequencer::queueEnded);
        room.add(QStringLiteral("a.mp3"));
        QVERIFY(room.settle());
        room.engine.complete();
        QVERIFY(QTest::qWaitFor([&] { return room.engine.runs.size() == 2; }, 5000));
        QCOMPARE(room.engine.runs.last(), QStringLiteral("logoend.MPG"));
        // queueEnded is emitted once as the queue runs out, and the logo becomes the second run.
        QCOMPARE(ended.count(), 1);
        room.engine.complete();
        // The logo's end starts nothing: after several watchdog ticks there are still two runs,
        // and the sequencer is idle.
        QTest::qWait(fastTimings().watchdogMs * 3);
        QCOMPARE(room.engine.runs.size(), 2);
        QVERIFY(room.sequencer.isIdle());
    }

    // PAUSE while the end logo plays: PLAY on an empty queue resumes the
    // logo, and the first song queued afterwards starts (the logo gives way).
    void pausedEndLogoGivesWayToTheNextSong_data()
    {
        QTest::addColumn<bool>("deletePlayed");
        QTest::newRow("keep mode") << false;
        QTest::newRow("delete mode") << true;
    }

    void pausedEndLogoGivesWayToTheNextSong()
    {
        QFETCH(bool, deletePlayed);
        SequencerRoom room(deletePlayed);
        QFile logo(room.path(QStringLiteral("LOGOEND.mpg")));
        QVERIFY(logo.open(QIODevice::WriteOnly));
        logo.close();
        room.sequencer.setProgramFolder(room.folder.path() + u'/');
        room.add(QStringLiteral("a.mp3"));
        QVERIFY(room.settle());
        room.engine.complete();
        QVERIFY(QTest::qWaitFor([&] { return room.engine.runs.size() == 2; }, 5000));
        QCOMPARE(room.engine.runs.last(), QStringLiteral("LOGOEND.mpg"));

        room.sequencer.pause();
        QCOMPARE(room.engine.state(), MediaEngine::State::Paused);
        // In keep mode the played song is still queued, so PLAY from the paused logo starts a
        // again, as from idle.
        if (!deletePlayed) {
            // Keep mode: the played song is still queued, yet PLAY from the
            // paused logo starts the queue again as from idle.
            room.sequencer.play();
            QVERIFY(QTest::qWaitFor([&] { return room.engine.runs.size() == 3; }, 5000));
            QCOMPARE(room.engine.runs.last(), QStringLiteral("a.mp3"));
            return;
        }
        // With the queue empty in delete mode, PLAY just resumes the paused logo and starts no new
        // run.
        room.sequencer.play(); // nothing queued: the logo goes on
        QCOMPARE(room.engine.state(), MediaEngine::State::Playing);
        QCOMPARE(room.engine.runs.size(), 2);
        room.sequencer.pause();
        QCOMPARE(room.engine.state(), MediaEngine::State::Paused);
        // Queueing b while the logo is paused starts b without PLAY, and the sequencer stops being
        // idle.
        room.add(QStringLiteral("b.mp3"));
        QVERIFY(QTest::qWaitFor([&] { return room.engine.runs.size() == 3; }, 5000));
        QCOMPARE(room.engine.runs.last(), QStringLiteral("b.mp3"));
        QVERIFY(!room.sequencer.isIdle());
    }

    // The fire alarm latches: after takeOver nothing of the queue plays
    // again, whatever is pressed or added, and NextXH is 0.
    void alarmLatches()
    {
        SequencerRoom room(true);
        room.add(QStringLiteral("a.mp3"));
        room.add(QStringLiteral("b.mp3"));
        QVERIFY(room.settle());
        QCOMPARE(room.engine.runs.size(), 1);
        // takeOver latches the sequencer: it goes idle, and nextXH drops to 0.
        room.sequencer.takeOver();
        QVERIFY(room.sequencer.isLatched());
        QVERIFY(room.sequencer.isIdle());
        QCOMPARE(room.queue.nextXH(), 0);
        // None of these controls may start playback after the latch.
        room.sequencer.play();
        room.sequencer.next();
        room.sequencer.replay();
        room.sequencer.pause();
        room.sequencer.restartFromTop();
        SongRow song;
        song.songName = QStringLiteral("c.mp3");
        song.filePath = room.path(QStringLiteral("a.mp3"));
        // Adds are refused while latched: addSong and addFiles both return 0, and replaceAll
        // leaves the rows as they were.
        QCOMPARE(room.queue.addSong(song), 0);
        QCOMPARE(room.queue.addFiles({room.path(QStringLiteral("a.mp3"))}), 0);
        room.queue.replaceAll({QueueEntry{1, u"d"_s, u" "_s, room.path(QStringLiteral("a.mp3")), 1, 85}});
        QTest::qWait(fastTimings().watchdogMs * 3);
        // Still one run, no advancing, and a and b still queued: even in delete mode a was not
        // removed when the alarm took over.
        QCOMPARE(room.engine.runs.size(), 1);
        QVERIFY(!room.sequencer.isAdvancing());
        QCOMPARE(room.queued(), (QStringList{u"a.mp3"_s, u"b.mp3"_s}));
        QCOMPARE(room.queue.nextXH(), 0);
    }
};

// Runs without a GUI, since the scripted engine does no rendering.
QTEST_GUILESS_MAIN(SequencerTest)
#include "tst_sequencer.moc"
