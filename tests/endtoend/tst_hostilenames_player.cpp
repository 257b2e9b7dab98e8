// Songs with hostile names through a room: rebuilt by the generator,
// found by the name pad's search, queued, played through the real pipeline
// (discarding sinks), saved under a customer code and loaded back.
#include "endtoend/HostileNames.h"
#include "media/TestMedia.h"
#include "player/QueueTestDatabase.h"
#include "player/core/NamePad.h"
#include "player/core/PlayQueue.h"
#include "player/core/SavedQueues.h"
#include "player/core/SongSearch.h"
#include "player/media/Balancer.h"
#include "player/media/GstMediaEngine.h"
#include "player/media/PreferredFilters.h"
#include "player/playback/Sequencer.h"

#include <QSignalSpy>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;
using HostileNames::Song;

namespace {

const Song &songTitled(const QString &title)
{
    // Scans the generator's list in order, so with duplicate titles the first wins; a title not in
    // the list ends the whole run, because qFatal never returns.
    for (const Song &song : HostileNames::songs())
        if (song.title == title)
            return song;
    qFatal("no such song");
}

} // namespace

// Both fields are built once for the test object, so every slot reads the library that
// initTestCase rebuilt from m_tree.
class TestHostileNamesPlayer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The third song's path must be over 200 bytes in UTF-8; otherwise the long-path case
        // would not really be exercised.
        QVERIFY(QFile::exists(testMedia(u"stereo.mp3"_s)));
        QVERIFY(m_tree.path(HostileNames::songs().at(2)).toUtf8().size() > 200);
        // The rebuild writes into the library configured by m_databases; it must report every song
        // and skip no name, or the later slots would search an incomplete library.
        const GeneratorResult result = HostileNames::rebuild(m_databases.library().config(), m_tree);
        QVERIFY2(result.succeeded(), qUtf8Printable(result.message));
        QCOMPARE(result.songs, HostileNames::songs().size());
        QVERIFY(result.skippedNames.isEmpty());
    }

    // Every title and artist is stored as the file and folder are named.
    void rebuildKeepsTheNames()
    {
        // Joins each song row to its artist row and turns both sides into "artist / title @ path"
        // strings; sorting them first makes the comparison ignore the order the rows come back in.
        QSqlQuery query = m_databases.libraryDb().exec(
            u"select s.songname, a.name, s.filepath from vcdgqb s join gxflb a on a.swanid = s.swanid"_s);
        QStringList stored, expected;
        while (query.next())
            stored << query.value(1).toString() + u" / "_s + query.value(0).toString() + u" @ "_s
                          + query.value(2).toString();
        for (const Song &song : HostileNames::songs())
            expected << song.artist + u" / "_s + song.title + u" @ "_s + m_tree.path(song);
        stored.sort();
        expected.sort();
        QCOMPARE(stored, expected);
    }

    // What a guest types into the name pad finds the song and nothing else:
    // quotes, "|", emoji and scripts are text, and "%", "_" and "\" are no
    // wildcards ("100%" must not find "1000 Miles").
    void namePadFindsEachTitle_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("languageId");
        QTest::addColumn<QStringList>("found");
        // The language id goes to the search unchanged as a quint16.
        QTest::newRow("quotes") << u"It's a \"Q"_s << 0x0409 << QStringList{u"It's a \"Quoted\" Song"_s};
        QTest::newRow("bar") << u"Either|"_s << 0x0409 << QStringList{u"Either|Or"_s};
        QTest::newRow("emoji") << u"Mic Drop \U0001F3A4\U0001F525"_s << 0x0409
                               << QStringList{u"Mic Drop \U0001F3A4\U0001F525"_s};
        QTest::newRow("whole long title")
            << HostileNames::longTitle() << 0x0409 << QStringList{HostileNames::longTitle()};
        QTest::newRow("percent") << u"100%"_s << 0x0409 << QStringList{u"100% Pure_Love \\ Backslash"_s};
        QTest::newRow("underscore and backslash")
            << u"100% Pure_Love \\"_s << 0x0409 << QStringList{u"100% Pure_Love \\ Backslash"_s};
        QTest::newRow("no wildcard for one character") << u"100_"_s << 0x0409 << QStringList{};
        QTest::newRow("mixed scripts, Chinese system")
            << u"夜 Night Ночь ليل"_s << 0x0804 << QStringList{u"夜 Night Ночь ليل"_s};
    }

    void namePadFindsEachTitle()
    {
        QFETCH(QString, typed);
        QFETCH(int, languageId);
        QFETCH(QStringList, found);
        NamePad pad;
        pad.setText(typed);
        // The pad must hand back exactly what was typed, emoji included, before it builds a
        // filter.
        QCOMPARE(pad.text(), typed);
        const SongFilter filter = pad.search(quint16(languageId));
        const SongSearch search(m_databases.libraryDb());
        QStringList names;
        for (const SongRow &row : search.rows(filter)) {
            names << row.songName;
            // Each found artist must be the generator's artist for that title; a found name that
            // is not in the list stops the run inside songTitled.
            QCOMPARE(row.artistName, songTitled(row.songName).artist);
        }
        QCOMPARE(names, found);
        // count() must agree with the rows, so a count query that treats a character as a wildcard
        // would also fail here.
        QCOMPARE(search.count(filter), found.size());
    }

    // Found, queued, played to the end on the real pipeline, then saved
    // under a customer code and loaded into an emptied queue.
    void queuePlaysAndSurvivesASavedList()
    {
        // Discarding outputs let the real pipeline decode every file with no sound device.
        GstMediaEngine engine{MediaOutputSettings::discarding()};
        Balancer balancer;
        PreferredFilterSlots preferred = PreferredFilterSlots::bind();
        PlayQueue queue{m_databases.queueDb()};
        Sequencer sequencer{
            engine, queue, {&balancer, &preferred.ftest, &preferred.filter1, &preferred.filter2, &preferred.filter3}};
        QSignalSpy started(&sequencer, &Sequencer::songStarted);
        QSignalSpy beeps(&sequencer, &Sequencer::beepRequested);
        queue.open();
        // Played entries are kept, so entries() still lists the whole queue for the save after
        // playback.
        queue.setDeletePlayed(false);
        queue.setPlaybackControl(&sequencer);
        SequencerTimings timings;
        // A 100 ms settle shortens the gap between songs so the whole queue plays within the wait
        // below.
        timings.settleMs = 100;
        sequencer.setTimings(timings);

        const SongSearch search(m_databases.libraryDb());
        QStringList expectedFiles;
        for (const Song &song : HostileNames::songs()) {
            // Decoy songs are never queued; every other title must find exactly one row.
            if (song.artist == u"Decoy"_s)
                continue;
            NamePad pad;
            pad.setText(song.title);
            const QList<SongRow> rows = search.rows(pad.search(0x0409));
            QCOMPARE(rows.size(), 1);
            queue.addSong(rows.first());
            expectedFiles << m_tree.path(song);
        }
        const QList<QueueEntry> queued = queue.entries();
        QCOMPARE(queued.size(), expectedFiles.size());

        // Waits up to 120 s until one start per queued file has been seen and the sequencer is
        // idle.
        QVERIFY(QTest::qWaitFor([&] { return started.size() == expectedFiles.size() && sequencer.isIdle(); }, 120000));
        QStringList startedFiles;
        // The first argument of songStarted is the file path, so play order must equal queue
        // order.
        for (const QList<QVariant> &args : std::as_const(started))
            startedFiles << args.at(0).toString();
        QCOMPARE(startedFiles, expectedFiles);
        QCOMPARE(beeps.count(), 0);

        SavedQueues lists(m_databases.libraryDb(), queue);
        QCOMPARE(lists.save(u"13800138000"_s), SavedQueues::Result::Saved);
        // Clearing first means the load alone must restore the entries in the same order, with the
        // same name, artist and path.
        queue.clear();
        QCOMPARE(queue.count(), 0);
        QCOMPARE(lists.load(u"13800138000"_s), SavedQueues::Result::Loaded);
        const QList<QueueEntry> loaded = queue.entries();
        QCOMPARE(loaded.size(), queued.size());
        for (qsizetype i = 0; i < loaded.size(); ++i) {
            QCOMPARE(loaded.at(i).songName, queued.at(i).songName);
            QCOMPARE(loaded.at(i).artist, queued.at(i).artist);
            QCOMPARE(loaded.at(i).filePath, queued.at(i).filePath);
        }
        // The first entry's artist still holds its "|" after the save and load.
        QCOMPARE(loaded.at(0).artist, u"AC|DC Tribute"_s);
    }

private:
    QueueTestDatabase m_databases;
    // Each song's file path comes from this tree, built from stereo.mp3.
    HostileNames::Tree m_tree{testMedia(u"stereo.mp3"_s)};
};

QTEST_MAIN(TestHostileNamesPlayer)
#include "tst_hostilenames_player.moc"
