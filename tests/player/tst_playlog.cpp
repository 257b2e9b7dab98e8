// What the venue sings, on the engine of this run: which plays the recorder
// counts, records kept in the room while the library is away and sent later
// once each, the summaries the log's trigger keeps, and the charts read from
// them over a fixture log.
#include "QueueTestDatabase.h"
#include "player/core/PlayOutbox.h"
#include "player/core/SongCharts.h"
#include "player/playback/PlayRecorder.h"
#include "shared/SchemaVersion.h"

#include <QMap>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

Q_DECLARE_METATYPE(SongCharts::List)

using namespace Qt::StringLiterals;

namespace {
const QDateTime Evening(QDate(2026, 12, 13), QTime(22, 0));

QString fileOf(int serial)
{
    return u"/songs/song %1.mpg"_s.arg(serial);
}

// Songs 1..count, named "Song n", by one artist in one language.
void addSongs(const Database &library, int count)
{
    library.exec(u"insert into gxflb (swanid, name, py, serial) values (901, 'The Band', 'TB', 1)"_s);
    library.exec(u"insert into yyflb (yyid, name) values (901, 'English')"_s);
    QSqlQuery insert =
        library.prepare(u"insert into vcdgqb (serial, songname, filepath, py, swanid, yyid, newsong, lovesong, disco) "
                        u"values (?, ?, ?, 'S', 901, 901, ?, ?, ?)"_s);
    WriteTransaction transaction(library);
    for (int n = 1; n <= count; ++n)
        Database::run(insert, {n, u"Song %1"_s.arg(n), fileOf(n), n % 2 == 0, n % 5 == 0, n == 7});
    transaction.commit();
}

PlayRecord play(const QString &room, int serial, const QDateTime &at, int seconds = 200)
{
    return {PlayOutbox::newRecordId(), room, fileOf(serial), at, seconds};
}

void insertPlay(const Database &library, int serial, const QDateTime &at)
{
    library.exec(u"insert into playlog (recordid, roomno, serial, filepath, playedat, seconds) "
                 u"values (?, 'A', ?, ?, ?, 100)"_s,
                 {PlayOutbox::newRecordId(), serial, fileOf(serial), PlayOutbox::timeText(at)});
}

// The venue's ranking as it must read: the plays of `plays` (day, song) from
// `firstDay` on, summed per song, most first, ties by code.
QList<std::pair<int, int>> expectedRanking(const QList<std::pair<QDate, int>> &plays, const QDate &firstDay)
{
    QMap<int, int> perSong;
    for (const auto &[day, serial] : plays)
        if (day >= firstDay)
            ++perSong[serial];
    QList<std::pair<int, int>> ranking;
    for (auto it = perSong.cbegin(); it != perSong.cend(); ++it)
        ranking.append({it.key(), it.value()});
    std::stable_sort(ranking.begin(), ranking.end(), [](const auto &a, const auto &b) { return a.second > b.second; });
    return ranking;
}

QList<std::pair<int, int>> topOf(const SongCharts &charts)
{
    QList<std::pair<int, int>> ranking;
    for (const ChartRow &row : charts.page(SongCharts::List::Top, 0))
        ranking.append({row.song.serial, row.plays});
    return ranking;
}

int logged(const Database &library)
{
    return library.scalar(u"select count(*) from playlog"_s).toInt();
}
} // namespace

class TestPlayLog : public QObject
{
    Q_OBJECT

private slots:
    // Positions the song reached (one tick a second), whether the engine
    // said it ended, and what is recorded once the next song starts.
    void recorderCounts_data()
    {
        QTest::addColumn<QList<int>>("ticks");
        QTest::addColumn<int>("duration");
        QTest::addColumn<bool>("completed");
        QTest::addColumn<int>("recordedSeconds"); // -1: not recorded

        const auto upTo = [](int last) {
            QList<int> t;
            for (int s = 1; s <= last; ++s)
                t << s;
            return t;
        };
        QTest::newRow("stopped at 20 s") << upTo(20) << 240 << false << -1;
        QTest::newRow("stopped at 29 s") << upTo(29) << 240 << false << -1;
        QTest::newRow("stopped at 30 s") << upTo(30) << 240 << false << 30;
        QTest::newRow("played 3 minutes") << upTo(180) << 240 << false << 180;
        QTest::newRow("short song to its end") << upTo(12) << 12 << true << 12;
        QTest::newRow("end seen by position only") << upTo(13) << 15 << false << 13;
        QList<int> paused = upTo(20);
        for (int i = 0; i < 40; ++i)
            paused << 20;
        QTest::newRow("paused at 20 s for 40 s") << paused << 240 << false << -1;
    }

    void recorderCounts()
    {
        QFETCH(QList<int>, ticks);
        QFETCH(int, duration);
        QFETCH(bool, completed);
        QFETCH(int, recordedSeconds);

        PlayRecorder recorder;
        recorder.setRoom([] { return u"Room 7"_s; });
        recorder.setClock([] { return Evening; });
        QSignalSpy played(&recorder, &PlayRecorder::played);
        recorder.songStarted(u"/songs/a.mpg"_s);
        for (int position : std::as_const(ticks))
            recorder.progress(position, duration);
        if (completed)
            recorder.reachedEnd();
        recorder.songStarted(u"/songs/b.mpg"_s); // the next song
        recorder.songLeft();                     // then the queue ends

        QCOMPARE(played.size(), recordedSeconds < 0 ? 0 : 1);
        if (recordedSeconds >= 0) {
            const auto record = played.first().first().value<PlayRecord>();
            QCOMPARE(record.filePath, u"/songs/a.mpg"_s);
            QCOMPARE(record.seconds, recordedSeconds);
            QCOMPARE(record.room, u"Room 7"_s);
            QCOMPARE(record.playedAt, Evening);
        }
    }

    // Every way a song can leave after it counted records it once.
    void recordedOnceThroughTheLibrary()
    {
        QueueTestDatabase dbs;
        addSongs(dbs.libraryDb(), 3);
        PlayOutbox outbox(dbs.queueDb());
        outbox.setLibrary(&dbs.libraryDb());
        PlayRecorder recorder;
        recorder.setOutbox(&outbox);
        recorder.setRoom([] { return u"Room 7"_s; });
        recorder.setClock([] { return Evening; });

        recorder.songStarted(fileOf(1));
        recorder.progress(45, 200);
        recorder.reachedEnd(); // the engine's end after the position's
        recorder.songLeft();
        recorder.songLeft(); // the queue ended and the player went idle
        recorder.songStarted(fileOf(2));
        recorder.progress(20, 200);
        recorder.songStarted(fileOf(3)); // NEXT at 20 s
        recorder.progress(200, 200);
        recorder.reachedEnd();

        QCOMPARE(logged(dbs.libraryDb()), 2);
        QSqlQuery q = dbs.libraryDb().exec(u"select serial, roomno, seconds from playlog order by serial"_s);
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 1);
        QCOMPARE(q.value(1).toString(), u"Room 7"_s);
        QCOMPARE(q.value(2).toInt(), 45);
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 3);
        QVERIFY(outbox.kept().isEmpty());
    }

    // With the score on, a song played to its end is recorded with its score,
    // whichever of the two comes first; a song left early has none.
    void scoreKeptWithThePlay()
    {
        QueueTestDatabase dbs;
        addSongs(dbs.libraryDb(), 4);
        PlayOutbox outbox(dbs.queueDb());
        outbox.setLibrary(&dbs.libraryDb());
        PlayRecorder recorder;
        recorder.setOutbox(&outbox);
        recorder.setRoom([] { return u"Room 7"_s; });
        recorder.setClock([] { return Evening; });
        recorder.awaitScores(true);

        recorder.songStarted(fileOf(1));
        recorder.progress(200, 200);
        recorder.reachedEnd();
        QCOMPARE(logged(dbs.libraryDb()), 0); // waits for its score
        recorder.setScore(fileOf(2), 12);     // another song's: not this one's
        recorder.setScore(fileOf(1), 87);
        QCOMPARE(logged(dbs.libraryDb()), 1);

        recorder.songStarted(fileOf(2));
        recorder.progress(100, 100);
        recorder.setScore(fileOf(2), 55); // the score before the engine's end
        recorder.reachedEnd();
        QCOMPARE(logged(dbs.libraryDb()), 2);

        recorder.songStarted(fileOf(3));
        recorder.progress(40, 200);
        recorder.songStarted(fileOf(4)); // NEXT: no score, recorded all the same
        recorder.progress(200, 200);
        recorder.reachedEnd();
        recorder.songLeft(); // the player went idle without a score
        QSqlQuery q = dbs.libraryDb().exec(u"select serial, score from playlog order by serial"_s);
        const QList<QPair<int, QVariant>> expected{{1, 87}, {2, 55}, {3, QVariant()}, {4, QVariant()}};
        for (const auto &[serial, score] : expected) {
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toInt(), serial);
            QCOMPARE(q.value(1).isNull(), score.isNull());
            if (!score.isNull())
                QCOMPARE(q.value(1).toInt(), score.toInt());
        }
        QVERIFY(!q.next());
    }

    void keptWhileTheLibraryIsAwayAndSentOnce()
    {
        QueueTestDatabase dbs;
        addSongs(dbs.libraryDb(), 3);
        const Database &library = dbs.libraryDb();
        PlayOutbox outbox(dbs.queueDb());
        outbox.setLibrary(&library);

        // The log out of reach: the records stay in the room.
        library.exec(u"alter table playlog rename to playlog_away"_s);
        outbox.keep(play(u"Room 7"_s, 1, Evening));
        outbox.keep(play(u"Room 7"_s, 2, Evening.addSecs(300)));
        QCOMPARE(outbox.kept().size(), 2);
        library.exec(u"alter table playlog_away rename to playlog"_s);
        QCOMPARE(logged(library), 0);

        // Back: the next play sends all three, and the room forgets them.
        const QList<PlayRecord> first = outbox.kept();
        outbox.keep(play(u"Room 7"_s, 3, Evening.addSecs(600)));
        QCOMPARE(logged(library), 3);
        QVERIFY(outbox.kept().isEmpty());

        // The room lost the library's answer after it committed: it still
        // holds the records it sent and sends them again.
        for (const PlayRecord &r : first)
            dbs.queueDb().exec(
                u"insert into playoutbox (recordid, roomno, filepath, playedat, seconds) values (?, ?, ?, ?, ?)"_s,
                {r.recordId, r.room, r.filePath, PlayOutbox::timeText(r.playedAt), r.seconds});
        QCOMPARE(outbox.send(), 2);
        QCOMPARE(logged(library), 3);
        QCOMPARE(library.scalar(u"select sum(plays) from playsummary"_s).toInt(), 3);
        QCOMPARE(library.scalar(u"select sum(plays) from playdaily"_s).toInt(), 3);
        QVERIFY(outbox.kept().isEmpty());
    }

    void charts_data()
    {
        QTest::addColumn<SongCharts::List>("list");
        QTest::addColumn<QString>("room");
        QTest::addColumn<QList<int>>("serials");
        QTest::addColumn<QList<int>>("plays");
        // Song 3: 2 + 2 plays; 1 and 5: 3 each (a tie, by code); song 2: one
        // play 29 days ago, ten 30 days ago (outside); song 99 is no longer in
        // the library; a file that never was is logged but not counted.
        QTest::newRow("venue") << SongCharts::List::Top << u"A"_s << QList<int>{3, 1, 5, 2} << QList<int>{4, 3, 3, 1};
        QTest::newRow("room A") << SongCharts::List::Room << u"A"_s << QList<int>{1, 3} << QList<int>{3, 2};
        QTest::newRow("room B") << SongCharts::List::Room << u"B"_s << QList<int>{5, 3, 2} << QList<int>{3, 2, 1};
        QTest::newRow("room without plays") << SongCharts::List::Room << u"C"_s << QList<int>{} << QList<int>{};
        QTest::newRow("disco") << SongCharts::List::Disco << u"A"_s << QList<int>{7} << QList<int>{0};
        QTest::newRow("love songs") << SongCharts::List::Love << u"A"_s << QList<int>{5, 10} << QList<int>{0, 0};
    }

    void charts()
    {
        QFETCH(SongCharts::List, list);
        QFETCH(QString, room);
        QFETCH(QList<int>, serials);
        QFETCH(QList<int>, plays);

        QueueTestDatabase dbs;
        const Database &library = dbs.libraryDb();
        addSongs(library, 10);
        library.exec(u"insert into vcdgqb (serial, songname, filepath) values (99, 'Gone', ?)"_s, {fileOf(99)});
        PlayOutbox outbox(dbs.queueDb());
        outbox.setLibrary(&library);
        for (int i = 0; i < 2; ++i) {
            outbox.keep(play(u"A"_s, 3, Evening.addSecs(-3600 * i)));
            outbox.keep(play(u"B"_s, 3, Evening.addDays(-1)));
            outbox.keep(play(u"A"_s, 99, Evening));
        }
        for (int i = 0; i < 3; ++i) {
            outbox.keep(play(u"A"_s, 1, Evening.addDays(-i)));
            outbox.keep(play(u"B"_s, 5, Evening.addDays(-i)));
        }
        outbox.keep(play(u"B"_s, 2, Evening.addDays(-29)));
        for (int i = 0; i < 10; ++i)
            outbox.keep(play(u"B"_s, 2, Evening.addDays(-30)));
        outbox.keep({PlayOutbox::newRecordId(), u"A"_s, u"/elsewhere/x.mpg"_s, Evening, 100});
        library.exec(u"delete from vcdgqb where serial = 99"_s);
        QCOMPARE(logged(library), 24);

        SongCharts charts(library, room);
        charts.setClock([] { return Evening; });
        const QList<ChartRow> rows = charts.page(list, 0);
        QList<int> gotSerials;
        QList<int> gotPlays;
        for (const ChartRow &row : rows) {
            gotSerials << row.song.serial;
            gotPlays << row.plays;
            QCOMPARE(row.song.songName, u"Song %1"_s.arg(row.song.serial));
            QCOMPARE(row.song.artistName, u"The Band"_s);
            QCOMPARE(row.song.languageName, u"English"_s);
        }
        QCOMPARE(gotSerials, serials);
        QCOMPARE(gotPlays, plays);
        QVERIFY(charts.page(list, 1).isEmpty());
    }

    void chartsArePaged()
    {
        QueueTestDatabase dbs;
        const Database &library = dbs.libraryDb();
        addSongs(library, 2 * SongCharts::PageSize + 10);
        PlayOutbox outbox(dbs.queueDb());
        outbox.setLibrary(&library);
        // Song n sung n times: the most sung is the last song.
        const int sung = SongCharts::PageSize + 5;
        for (int n = 1; n <= sung; ++n)
            for (int i = 0; i < n; ++i)
                dbs.libraryDb().exec(u"insert into playlog (recordid, roomno, serial, filepath, playedat, seconds) "
                                     u"values (?, 'A', ?, ?, ?, 100)"_s,
                                     {PlayOutbox::newRecordId(), n, fileOf(n), PlayOutbox::timeText(Evening)});
        SongCharts charts(library, u"A"_s);
        charts.setClock([] { return Evening; });
        for (SongCharts::List list : {SongCharts::List::Top, SongCharts::List::Room}) {
            QCOMPARE(charts.count(list), sung);
            const QList<ChartRow> first = charts.page(list, 0);
            const QList<ChartRow> second = charts.page(list, 1);
            QCOMPARE(first.size(), SongCharts::PageSize);
            QCOMPARE(second.size(), 5);
            QCOMPARE(first.first().song.serial, sung);
            QCOMPARE(first.first().plays, sung);
            QCOMPARE(second.last().song.serial, 1);
        }
        // Every second song is new: the page after the first 50 holds the rest.
        QCOMPARE(charts.count(SongCharts::List::New), SongCharts::PageSize + 5);
        const QList<ChartRow> newSecond = charts.page(SongCharts::List::New, 1);
        QCOMPARE(newSecond.size(), 5);
        QCOMPARE(newSecond.first().song.serial, 2 * (SongCharts::PageSize + 1));

        // A new play shows once the ranking is read again.
        dbs.libraryDb().exec(u"insert into playlog (recordid, roomno, serial, filepath, playedat, seconds) "
                             u"values (?, 'B', 1, ?, ?, 100)"_s,
                             {PlayOutbox::newRecordId(), fileOf(1), PlayOutbox::timeText(Evening)});
        QCOMPARE(charts.page(SongCharts::List::Top, 1).last().plays, 1);
        charts.forget();
        QCOMPARE(charts.page(SongCharts::List::Top, 1).last().plays, 2);
    }

    // The library's running count of the last 30 days follows each reader's
    // day, forward day by day, back, and further than the window, and reads
    // as the days summed afresh would; a play sent late counts only if its
    // day is still in the window.
    void rankingFollowsTheDay_data()
    {
        QTest::addColumn<QList<int>>("days"); // the readers' days, after Evening
        QTest::newRow("the same day") << QList<int>{0, 0};
        QTest::newRow("day by day") << QList<int>{0, 1, 2, 3, 4, 5, 6, 7};
        QTest::newRow("back a day and on again") << QList<int>{0, -1, -2, 1};
        QTest::newRow("past the window and back") << QList<int>{0, 45, -40, 3};
    }

    void rankingFollowsTheDay()
    {
        QFETCH(QList<int>, days);
        QueueTestDatabase dbs;
        const Database &library = dbs.libraryDb();
        addSongs(library, 10);
        QList<std::pair<QDate, int>> plays;
        const auto sing = [&](int serial, const QDateTime &at) {
            insertPlay(library, serial, at);
            plays.append({at.date(), serial});
        };
        // 75 days of plays around the evening, the songs unevenly.
        for (int d = -45; d <= 30; ++d)
            for (int k = 0; k <= (d + 60) % 4; ++k)
                sing(1 + ((d + 45) * 7 + k * 3) % 10, Evening.addDays(d));
        for (int day : days) {
            const QDateTime now = Evening.addDays(day);
            SongCharts charts(library, u"A"_s);
            charts.setClock([now] { return now; });
            const QDate firstDay = now.date().addDays(1 - SongCharts::Days);
            QCOMPARE(topOf(charts), expectedRanking(plays, firstDay));
            // Sent late: the first day of the window counts, the day before not.
            sing(4, QDateTime(firstDay, QTime(12, 0)));
            sing(6, QDateTime(firstDay.addDays(-1), QTime(12, 0)));
            charts.forget();
            QCOMPARE(topOf(charts), expectedRanking(plays, firstDay));
        }
    }

    // A library of the version before the running count: its plays count
    // in the charts once it is upgraded, and plays after it too.
    void upgradeKeepsThePlaysCounted()
    {
        TestLibrary lib;
        remakeAtVersion(lib, 8);
        QList<std::pair<QDate, int>> plays;
        // The days before today by the computer's clock, as a venue upgrades.
        const QDateTime now = QDateTime::currentDateTime();
        {
            Database old(lib.config(), Database::CreateFile);
            QCOMPARE(SchemaVersion::stored(old), 8);
            addSongs(old, 10);
            for (int d = 0; d < 40; ++d) {
                insertPlay(old, 1 + d % 3, now.addDays(-d));
                plays.append({now.addDays(-d).date(), 1 + d % 3});
            }
        }
        Database library(lib.config()); // upgrades it
        QVERIFY(SchemaVersion::stored(library) >= 9);
        insertPlay(library, 5, now);
        plays.append({now.date(), 5});
        SongCharts charts(library, u"A"_s);
        charts.setClock([now] { return now; });
        const QList<std::pair<int, int>> expected = expectedRanking(plays, now.date().addDays(1 - SongCharts::Days));
        QCOMPARE(expected.size(), 4);
        QCOMPARE(topOf(charts), expected);
    }
};

QTEST_GUILESS_MAIN(TestPlayLog)
#include "tst_playlog.moc"
