// The play queue on the engine of this run: the four moves with their guards,
// cursor and pxh tie-break, removal and renumbering, adding songs and files,
// the limit of the byte-sized registers, rows left over from an earlier run.
#include "QueueTestDatabase.h"
#include "player/core/PlayQueue.h"
#include "player/core/PlaybackControl.h"

#include <QSignalSpy>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
// Stands in for the sequencer: records PLAY and reports a running song on demand.
class RecordingPlayback : public PlaybackControl
{
public:
    // Each call counts one PLAY request, so the add tests can tell whether the queue asked
    // playback to start.
    void play() override { ++plays; }
    // Reports only the flag a test sets by hand; keepModeTopLeavesTheNextSongAtPlayXH sets it so
    // that Top sees a running song.
    bool isRunning() const override { return running; }
    int plays = 0;
    bool running = false;
};

// Artist and path are built from the name, so song("A") gives "/media/A.mpg" with channel 1 and
// volume 85. Two rows with the same name are therefore equal in every field.
SongRow song(const QString &name, int channel = 1, int volume = 85)
{
    SongRow row;
    row.songName = name;
    row.artistName = u"Artist of "_s + name;
    row.filePath = u"/media/"_s + name + u".mpg"_s;
    row.channel = channel;
    row.volume = volume;
    return row;
}

// The queue as one letter per entry, in XH order ("ABC").
QString order(const PlayQueue &queue)
{
    // Gives one letter per entry only when each name is a single character, as fill() adds them;
    // entries named after files give longer runs of text.
    QString letters;
    for (const QueueEntry &entry : queue.entries())
        letters += entry.songName;
    return letters;
}
} // namespace

// Each slot opens its own QueueTestDatabase, so no queue state passes from one slot to the next.
// The exception is rowsLeftByAnEarlierRunKeepTheirNumbers, where two queues share one database.
class TestPlayQueue : public QObject
{
    Q_OBJECT

    // After every operation: XH 1..N without gaps, pxh back to neutral, NextXH = N + 1.
    static void verifyNumbering(const QueueTestDatabase &dbs, const PlayQueue &queue)
    {
        // Reads tmp_musiclist directly rather than through PlayQueue, so the stored rows are
        // checked and not just the queue's own view; each row's pxh must equal 9.
        QSqlQuery q = dbs.queueDb().exec(u"select xh, pxh from tmp_musiclist order by xh"_s);
        int expected = 1;
        while (q.next()) {
            QCOMPARE(q.value(0).toInt(), expected++);
            QCOMPARE(q.value(1).toInt(), 9);
        }
        // After the loop, expected is the row count plus one, so an empty table requires nextXH()
        // == 1.
        QCOMPARE(queue.nextXH(), expected);
    }

    // Adds one song per character through addSong, so the first character on an empty queue goes
    // through the same empty-queue start as any other add.
    static void fill(PlayQueue &queue, const QString &letters)
    {
        for (const QChar c : letters)
            queue.addSong(song(QString(c)));
    }

private slots:
    // "playing": the XH of the entry the sequencer plays (started, paused or
    // loading), 0 when the player is idle, -1 between two songs (the last
    // one left, the next not yet picked).
    void moves_data()
    {
        QTest::addColumn<QString>("initial");
        QTest::addColumn<bool>("deletePlayed");
        QTest::addColumn<int>("playing");
        QTest::addColumn<int>("playXH");
        QTest::addColumn<int>("move");
        QTest::addColumn<int>("current");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("cursor"); // 0: refused, nothing changes

        // The moves are kept as int so the data table can hold them; moves() turns them back with
        // PlayQueue::Move(move).
        const int top = PlayQueue::Top, up = PlayQueue::Up, next = PlayQueue::Next, bottom = PlayQueue::Bottom;
        QTest::newRow("top of a single entry") << "A" << false << 0 << 1 << top << 1 << "A" << 0;
        // Trace: in ABCDE nothing plays, and D (xh 4) goes to the front, giving DABCE.
        QTest::newRow("top, stopped") << "ABCDE" << false << 0 << 1 << top << 4 << "DABCE" << 1;
        QTest::newRow("top, idle, delete mode") << "ABCDE" << true << 0 << 1 << top << 4 << "DABCE" << 1;
        // A plays at xh 1 in delete mode, so D is placed behind it: ADBCE.
        QTest::newRow("top, running, delete mode: behind the playing one")
            << "ABCDE" << true << 1 << 2 << top << 4 << "ADBCE" << 1;
        QTest::newRow("top, paused, delete mode: behind the paused one, which stays first")
            << "ABC" << true << 1 << 2 << top << 3 << "ACB" << 1;
        // B plays and PlayXH is 3; E moves from 5 to 3, giving ABECD, while B keeps xh 2.
        QTest::newRow("top, running, keep mode: to PlayXH") << "ABCDE" << false << 2 << 3 << top << 5 << "ABECD" << 1;
        QTest::newRow("top, paused, keep mode: right after the paused one")
            << "ABCDE" << false << 2 << 3 << top << 5 << "ABECD" << 1;
        // C plays at 3; A moves from 1 to 2 and B moves down to 1, so C still stands at 3 and A
        // sits directly before it.
        QTest::newRow("top, running, keep mode: a played entry goes just before the playing one")
            << "ABCDE" << false << 3 << 4 << top << 1 << "BACDE" << 1;
        QTest::newRow("top on the playing entry") << "ABC" << true << 1 << 2 << top << 1 << "ABC" << 0;
        QTest::newRow("top, keep mode between two songs: to PlayXH")
            << "ABCDE" << false << -1 << 3 << top << 5 << "ABECD" << 1;
        // With no playing entry and PlayXH 1, C moves to the very front: CABD.
        QTest::newRow("top, delete mode between two songs: first")
            << "ABCD" << true << -1 << 1 << top << 3 << "CABD" << 1;
        QTest::newRow("up on the first") << "ABC" << false << 0 << 1 << up << 1 << "ABC" << 0;
        QTest::newRow("up on the second, stopped") << "ABC" << false << 0 << 1 << up << 2 << "BAC" << 1;
        // B is right after the playing A, so moving it up would cross A; the move is refused.
        QTest::newRow("up on the second, running") << "ABC" << true << 1 << 2 << up << 2 << "ABC" << 0;
        QTest::newRow("up on the third, running") << "ABC" << true << 1 << 2 << up << 3 << "ACB" << 2;
        QTest::newRow("up right after the playing one, keep mode")
            << "ABCDE" << false << 2 << 3 << up << 3 << "ABCDE" << 0;
        QTest::newRow("up of the playing entry, keep mode") << "ABCDE" << false << 2 << 3 << up << 2 << "ABCDE" << 0;
        // With D playing in keep mode, B and A are both played entries, so they may swap: BACDE,
        // cursor 1.
        QTest::newRow("up among the played, keep mode") << "ABCDE" << false << 3 << 4 << up << 2 << "BACDE" << 1;
        // E swaps with D among the waiting entries; the returned cursor is E's new xh, 4.
        QTest::newRow("up among the waiting, keep mode") << "ABCDE" << false << 2 << 3 << up << 5 << "ABCED" << 4;
        QTest::newRow("next on the last") << "ABC" << false << 0 << 1 << next << 3 << "ABC" << 0;
        QTest::newRow("next") << "ABCD" << false << 0 << 1 << next << 2 << "ACBD" << 3;
        QTest::newRow("next never moves the playing entry in delete mode")
            << "ABC" << true << 1 << 2 << next << 1 << "ABC" << 0;
        QTest::newRow("next of the playing entry, keep mode") << "ABCD" << false << 2 << 3 << next << 2 << "ABCD" << 0;
        // A is played and C plays, so moving A next would pass over B and C; the table expects a
        // refusal.
        QTest::newRow("next of a played entry over the playing one, keep mode")
            << "ABCD" << false << 2 << 3 << next << 1 << "ABCD" << 0;
        QTest::newRow("bottom on the last") << "ABC" << false << 0 << 1 << bottom << 3 << "ABC" << 0;
        QTest::newRow("bottom on the first of three") << "ABC" << false << 0 << 1 << bottom << 1 << "BCA" << 3;
        QTest::newRow("bottom never moves the playing entry in delete mode")
            << "ABC" << true << 1 << 2 << bottom << 1 << "ABC" << 0;
        QTest::newRow("bottom of a played entry, keep mode") << "ABCD" << false << 2 << 3 << bottom << 1 << "ABCD" << 0;
        // A plays, and B, which is waiting, goes to the end: ACDB, cursor 4.
        QTest::newRow("bottom of a waiting entry, delete mode")
            << "ABCD" << true << 1 << 2 << bottom << 2 << "ACDB" << 4;
        QTest::newRow("move of a single entry") << "A" << false << 0 << 1 << bottom << 1 << "A" << 0;
        // xh 7 does not exist in a three-entry queue; the move is refused with 0 and nothing
        // changes.
        QTest::newRow("no such entry") << "ABC" << false << 0 << 1 << next << 7 << "ABC" << 0;
    }

    // The setup order is fill, mode, PlayXH, idle flag, then playing entry. The spy is created
    // only after all of it, so only the signal from the move itself is counted.
    void moves()
    {
        QFETCH(QString, initial);
        QFETCH(bool, deletePlayed);
        QFETCH(int, playing);
        QFETCH(int, playXH);
        QFETCH(int, move);
        QFETCH(int, current);
        QFETCH(QString, expected);
        QFETCH(int, cursor);

        QueueTestDatabase dbs;
        RecordingPlayback playback;
        PlayQueue queue(dbs.queueDb(), &playback);
        queue.open();
        fill(queue, initial);
        queue.setDeletePlayed(deletePlayed);
        queue.setPlayXH(playXH);
        // A playing value of -1 leaves the sequencer marked busy without a playing entry; that is
        // the "between two songs" case.
        queue.setSequencerIdle(playing == 0);
        if (playing > 0)
            queue.setPlayingEntry(playing);
        QSignalSpy changed(&queue, &PlayQueue::changed);

        // A refused move (cursor 0) must emit no changed signal, and an accepted move exactly one.
        QCOMPARE(queue.move(PlayQueue::Move(move), current), cursor);
        QCOMPARE(order(queue), expected);
        QCOMPARE(changed.size(), cursor == 0 ? 0 : 1);
        // No move shifts the playing entry, so PlayXH stays where it was.
        QCOMPARE(queue.playXH(), playXH);
        // Sorting both prefixes compares only which letters stand before the playing entry, not
        // their order. For example, BACDE against ABCDE with C playing gives "AB" == "AB", so
        // swaps among played entries pass, but any entry that crosses the playing one fails.
        if (playing > 0) {
            // The same entry plays, and what stands before it has all been before it.
            QCOMPARE(queue.playingXh(), playing);
            // XH numbers start at 1, so the playing entry's letter is at index playing - 1.
            QCOMPARE(order(queue).at(playing - 1), initial.at(playing - 1));
            QString before = order(queue).left(playing - 1);
            QString wasBefore = initial.left(playing - 1);
            std::sort(before.begin(), before.end());
            std::sort(wasBefore.begin(), wasBefore.end());
            QCOMPARE(before, wasBefore);
        }
        verifyNumbering(dbs, queue);
    }

    // The entry that played is known by its identity: removals and moves
    // around it keep PlayXH one past it, and its removal takes it alone.
    void playingEntryByIdentity_data()
    {
        QTest::addColumn<bool>("deletePlayed");
        QTest::addColumn<int>("playing");
        // mid(7) skips the seven characters of "remove ", so "remove 5" yields 5.
        QTest::addColumn<QString>("change"); // "remove <xh>"
        QTest::addColumn<int>("playXhAfter");
        QTest::addColumn<QString>("afterItsEnd"); // the queue once the played entry is removed (delete mode)
        // C plays and PlayXH is 4. Removing A renumbers C to 2 and D to 3, so PlayXH follows D to
        // 3.
        QTest::newRow("keep: a played entry removed, the next song stays next")
            << false << 3 << u"remove 1"_s << 3 << u""_s;
        // E lies after PlayXH, so removing it leaves D at 4 and PlayXH at 4.
        QTest::newRow("keep: a waiting entry removed") << false << 3 << u"remove 5"_s << 4 << u""_s;
        QTest::newRow("keep: the playing entry removed, the one after it is next")
            << false << 3 << u"remove 3"_s << 3 << u""_s;
        QTest::newRow("delete: a waiting entry removed, the played one leaves alone")
            << true << 1 << u"remove 3"_s << 2 << u"BDE"_s;
        // A itself is removed, so PlayXH drops to 1 and removePlayingEntry later finds nothing to
        // take: BCDE.
        QTest::newRow("delete: the playing entry removed, its end removes nothing")
            << true << 1 << u"remove 1"_s << 1 << u"BCDE"_s;
    }

    void playingEntryByIdentity()
    {
        QFETCH(bool, deletePlayed);
        QFETCH(int, playing);
        QFETCH(QString, change);
        QFETCH(int, playXhAfter);
        QFETCH(QString, afterItsEnd);
        QueueTestDatabase dbs;
        PlayQueue queue(dbs.queueDb());
        queue.open();
        fill(queue, u"ABCDE"_s);
        queue.setDeletePlayed(deletePlayed);
        queue.setSequencerIdle(false);
        queue.setPlayingEntry(playing);
        // Puts PlayXH one past the playing entry, the position that each row's playXhAfter is
        // measured from.
        queue.setPlayXH(playing + 1);
        QVERIFY(queue.remove(change.mid(7).toInt()));
        QCOMPARE(queue.playXH(), playXhAfter);
        if (deletePlayed) {
            // Stands for the end of the played song in delete mode, when its entry leaves the
            // queue.
            queue.removePlayingEntry();
            QCOMPARE(order(queue), afterItsEnd);
            QCOMPARE(queue.playingXh(), 0);
            verifyNumbering(dbs, queue);
        }
    }

    // With PlayXH 4 and a running song, B goes to the top. D must still be at xh 4, and
    // nextSongChanged must fire once, carrying "D".
    void keepModeTopLeavesTheNextSongAtPlayXH()
    {
        QueueTestDatabase dbs;
        RecordingPlayback playback;
        PlayQueue queue(dbs.queueDb(), &playback);
        queue.open();
        fill(queue, u"ABCDE"_s);
        queue.setPlayXH(4);
        playback.running = true;
        // Created after fill() so that the adds' announcements are not counted, only the move's.
        QSignalSpy next(&queue, &PlayQueue::nextSongChanged);
        QCOMPARE(queue.move(PlayQueue::Top, 2), 1);
        QCOMPARE(queue.entryAt(4)->songName, u"D"_s); // B is not played again
        QCOMPARE(next.size(), 1);
        QCOMPARE(next.first().first().toString(), u"D"_s);
    }

    void remove_data()
    {
        QTest::addColumn<QString>("initial");
        QTest::addColumn<int>("xh");
        QTest::addColumn<bool>("removed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("middle") << "ABCD" << 2 << true << "ACD";
        QTest::newRow("first, as the sequencer does in delete mode") << "ABC" << 1 << true << "BC";
        QTest::newRow("last") << "ABC" << 3 << true << "AB";
        // Removing the only entry empties the queue; verifyNumbering then expects nextXH() == 1.
        QTest::newRow("the only one") << "A" << 1 << true << "";
        // Removing from an empty queue or naming a missing xh returns false and leaves the order
        // unchanged.
        QTest::newRow("empty queue") << "" << 1 << false << "";
        QTest::newRow("no such entry") << "AB" << 5 << false << "AB";
    }

    void remove()
    {
        QFETCH(QString, initial);
        QFETCH(int, xh);
        QFETCH(bool, removed);
        QFETCH(QString, expected);
        QueueTestDatabase dbs;
        PlayQueue queue(dbs.queueDb());
        queue.open();
        fill(queue, initial);
        // No entry plays here, and every row expects PlayXH to stay 2, even when entry 1 is
        // removed.
        queue.setPlayXH(2);
        QCOMPARE(queue.remove(xh), removed);
        QCOMPARE(order(queue), expected);
        QCOMPARE(queue.playXH(), 2);
        verifyNumbering(dbs, queue);
    }

    void addSongCopiesTheRowAndStartsAnEmptyQueue()
    {
        QueueTestDatabase dbs;
        RecordingPlayback playback;
        PlayQueue queue(dbs.queueDb(), &playback);
        queue.open();
        QSignalSpy next(&queue, &PlayQueue::nextSongChanged);

        // The first song on an empty queue gets xh 1 and triggers one PLAY, but no next-song
        // announcement.
        QCOMPARE(queue.addSong(song(u"月亮代表我的心"_s, 2, 70)), 1);
        QCOMPARE(playback.plays, 1);
        QCOMPARE(next.size(), 0);

        // A second song announces the entry at PlayXH, and starts nothing.
        QCOMPARE(queue.addSong(song(u"Rock 'n' Roll"_s)), 2);
        QCOMPARE(playback.plays, 1);
        QCOMPARE(next.size(), 1);
        QCOMPARE(next.last().first().toString(), u"月亮代表我的心"_s);

        // The same song twice is listed twice; a row without a name adds nothing.
        QCOMPARE(queue.addSong(song(u"Rock 'n' Roll"_s)), 3);
        // SongRow{} carries no song name, so it is rejected with 0; nextXH() stays 4 afterwards.
        QCOMPARE(queue.addSong(SongRow{}), 0);

        const QList<QueueEntry> entries = queue.entries();
        QCOMPARE(entries.size(), 3);
        // The fields are xh, name, artist, path, channel, volume; the entry keeps the row's
        // channel 2 and volume 70.
        const QueueEntry first{1, u"月亮代表我的心"_s, u"Artist of 月亮代表我的心"_s, u"/media/月亮代表我的心.mpg"_s, 2,
                               70};
        QCOMPARE(entries[0], first);
        QCOMPARE(entries[2].songName, entries[1].songName);
        QCOMPARE(queue.nextXH(), 4);

        // The sequencer's read: a number beyond the end gives the last entry.
        QCOMPARE(queue.entryAt(2)->xh, 2);
        QCOMPARE(queue.entryAt(99)->xh, 3);
    }

    void addFilesNamesEntriesAfterTheirFiles()
    {
        QueueTestDatabase dbs;
        RecordingPlayback playback;
        PlayQueue queue(dbs.queueDb(), &playback);
        queue.open();
        queue.addSong(song(u"A"_s, 2, 40));
        // Each name is the file name with only its last suffix removed: "live.2019.mp4" becomes
        // "live.2019", and "README" stays whole. The artist is a single space, the channel 1 and
        // the volume 85.
        QCOMPARE(queue.addFiles({u"/songs/My Song.mkv"_s, u"/songs/live.2019.mp4"_s, u"/songs/README"_s}), 3);
        // One PLAY comes from the first addSong on the empty queue, the other from this addFiles
        // call.
        QCOMPARE(playback.plays, 2); // asked every time files were added
        const QList<QueueEntry> entries = queue.entries();
        QCOMPARE(entries.size(), 4);
        QCOMPARE(entries[1], (QueueEntry{2, u"My Song"_s, u" "_s, u"/songs/My Song.mkv"_s, 1, 85}));
        QCOMPARE(entries[2].songName, u"live.2019"_s);
        QCOMPARE(entries[3].songName, u"README"_s);
        QCOMPARE(queue.nextXH(), 5);
        // An empty list adds nothing and asks playback for nothing, so the count stays 2.
        QCOMPARE(queue.addFiles({}), 0);
        QCOMPARE(playback.plays, 2);
    }

    // The queue is filled to one below MaxEntries from files. A two-file batch that would overflow
    // throws QueueFullError and adds neither file; one more song still fits, and the next throws a
    // VenueError whose user text contains "254".
    void the255thEntryIsRefusedAndTheQueueStays()
    {
        QueueTestDatabase dbs;
        PlayQueue queue(dbs.queueDb());
        queue.open();
        QStringList files;
        for (int i = 1; i <= PlayQueue::MaxEntries - 1; ++i)
            files << u"/songs/%1.mpg"_s.arg(i);
        QCOMPARE(queue.addFiles(files), PlayQueue::MaxEntries - 1);
        // Two more files would not fit: neither is added.
        QVERIFY_THROWS_EXCEPTION(QueueFullError, queue.addFiles({u"/x/a.mpg"_s, u"/x/b.mpg"_s}));
        QCOMPARE(queue.count(), PlayQueue::MaxEntries - 1);
        QCOMPARE(queue.addSong(song(u"Last"_s)), PlayQueue::MaxEntries);
        try {
            queue.addSong(song(u"One too many"_s));
            QFAIL("a 255th entry was accepted");
        } catch (const VenueError &e) {
            QVERIFY(e.userText().contains(u"254"_s));
        }
        QCOMPARE(queue.count(), PlayQueue::MaxEntries);
        QCOMPARE(queue.nextXH(), PlayQueue::MaxEntries + 1);
        QCOMPARE(queue.entryAt(PlayQueue::MaxEntries)->songName, u"Last"_s);
        QCOMPARE(queue.entryAt(1)->songName, u"1"_s);
        // Room again after a removal.
        QVERIFY(queue.remove(1));
        QCOMPARE(queue.addSong(song(u"Again"_s)), PlayQueue::MaxEntries);
    }

    // The first queue is destroyed at the closing brace, but its five rows stay in the database;
    // open() on the second queue picks them up, so numbering continues at 6.
    void rowsLeftByAnEarlierRunKeepTheirNumbers()
    {
        QueueTestDatabase dbs;
        {
            PlayQueue earlier(dbs.queueDb());
            earlier.open();
            fill(earlier, u"ABCDE"_s);
        }
        RecordingPlayback playback;
        PlayQueue queue(dbs.queueDb(), &playback);
        queue.open();
        QCOMPARE(queue.nextXH(), 6);
        QCOMPARE(queue.addSong(song(u"F"_s)), 6);
        QCOMPARE(playback.plays, 0); // the queue was not empty
        QCOMPARE(order(queue), u"ABCDEF"_s);

        // After clear(), entryAt(1) on the empty queue gives nullopt, unlike the last-entry answer
        // it gives beyond the end of a queue that has entries.
        queue.clear();
        QCOMPARE(queue.count(), 0);
        QCOMPARE(queue.nextXH(), 1);
        QCOMPARE(queue.entryAt(1), std::nullopt);
    }
};

// Runs every slot, each _data table row by row, without needing a GUI application.
QTEST_GUILESS_MAIN(TestPlayQueue)
#include "tst_playqueue.moc"
