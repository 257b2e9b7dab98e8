// The rooms' status rows on both engines: a row written reads back whole,
// a second write replaces it, the online flag follows the database's clock
// around the offline threshold, and the upgrade that brings the table counts
// the orders and calls stored before it as handled. The room's reporter
// writes at once when the song changes, otherwise once an interval, and a
// failed write is tried again without a word to the screen.
#include "player/services/DeskPoll.h"
#include "player/services/RoomStatus.h"
#include "player/services/RoomStatusReporter.h"
#include "shared/Database.h"
#include "shared/ProgramStart.h"
#include "shared/SchemaVersion.h"
#include "support/TestDatabases.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(RoomStatus)

namespace {
bool sqlite()
{
    return TestLibrary::engineUnderTest() == DatabaseConfig::SQLite;
}

// Makes the row of `room` look written `seconds` ago by the database's clock.
void age(const Database &db, const QString &room, int seconds)
{
    const QString then = sqlite() ? u"datetime('now', '-%1 seconds')"_s.arg(seconds)
                                  : u"current_timestamp - interval '%1 seconds'"_s.arg(seconds);
    db.exec(u"update roomstatus set written = %1 where room = ?"_s.arg(then), {room});
}

RoomStatusRow rowOf(const QList<RoomStatusRow> &rows, const QString &room)
{
    for (const RoomStatusRow &row : rows) {
        if (row.room == room)
            return row;
    }
    return {};
}
} // namespace

class TestRoomStatus : public QObject
{
    Q_OBJECT

private slots:
    void readsBackWhatWasWritten_data()
    {
        QTest::addColumn<RoomStatus>("status");
        QTest::newRow("idle") << RoomStatus{0, {}, {}, 0, false, false, u"1.4.0"_s};
        QTest::newRow("playing") << RoomStatus{8, u"First Light"_s, u"Singer One"_s, 3, false, false, u"1.4.0"_s};
        QTest::newRow("paused, quotes and Chinese")
            << RoomStatus{12345, u"It's \"ours\"; 月亮代表我的心"_s, u"邓丽君"_s, 17, true, false, u"1.4.1"_s};
        QTest::newRow("alarm shown") << RoomStatus{99999, u"Last"_s, u"Band"_s, 255, false, true, QString()};
    }

    void readsBackWhatWasWritten()
    {
        QFETCH(RoomStatus, status);
        TestLibrary lib;
        Database db(lib.config());
        const RoomStatusStore store(db);
        store.write(u"Room 7"_s, status);
        const QList<RoomStatusRow> rows = store.rows();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().room, u"Room 7"_s);
        QCOMPARE(rows.first().status, status);
        QVERIFY(rows.first().online);
        QVERIFY2(rows.first().silentSeconds > -1 && rows.first().silentSeconds < 5,
                 qPrintable(QString::number(rows.first().silentSeconds)));
        if (status.code == 0)
            QVERIFY(db.scalar(u"select code from roomstatus"_s).isNull());
    }

    // Each room has one row: a write replaces the room's own row (and its
    // time), never another room's.
    void writeReplacesTheRoomsOwnRow()
    {
        TestLibrary lib;
        Database db(lib.config());
        const RoomStatusStore store(db);
        const RoomStatus first{1, u"One"_s, u"A"_s, 2, false, false, u"1"_s};
        const RoomStatus second{2, u"Two"_s, u"B"_s, 1, true, true, u"2"_s};
        const RoomStatus other{3, u"Three"_s, u"C"_s, 0, false, false, u"1"_s};
        store.write(u"Room 2"_s, first);
        store.write(u"Room 10"_s, other);
        age(db, u"Room 2"_s, 100);
        age(db, u"Room 10"_s, 100);
        store.write(u"Room 2"_s, second);
        const QList<RoomStatusRow> rows = store.rows();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rowOf(rows, u"Room 2"_s).status, second);
        QVERIFY(rowOf(rows, u"Room 2"_s).online);
        QCOMPARE(rowOf(rows, u"Room 10"_s).status, other);
        QVERIFY(!rowOf(rows, u"Room 10"_s).online);
    }

    // A room is offline once it has been silent for the threshold, by the
    // database's clock; the desk may ask with a threshold of its own.
    void onlineFollowsTheDatabasesClock_data()
    {
        QTest::addColumn<int>("silentFor");
        QTest::addColumn<double>("threshold");
        QTest::addColumn<bool>("online");
        const double standard = RoomStatusStore::OfflineAfterSeconds;
        QTest::newRow("just written") << 0 << standard << true;
        QTest::newRow("one tick short of offline") << RoomStatusStore::OfflineAfterSeconds - 2 << standard << true;
        QTest::newRow("just past the threshold") << RoomStatusStore::OfflineAfterSeconds + 1 << standard << false;
        QTest::newRow("an hour ago") << 3600 << standard << false;
        QTest::newRow("a shorter threshold") << 6 << 5.0 << false;
        QTest::newRow("a longer threshold") << 50 << 60.0 << true;
    }

    void onlineFollowsTheDatabasesClock()
    {
        QFETCH(int, silentFor);
        QFETCH(double, threshold);
        QFETCH(bool, online);
        TestLibrary lib;
        Database db(lib.config());
        const RoomStatusStore store(db);
        store.write(u"Room 7"_s, RoomStatus{});
        age(db, u"Room 7"_s, silentFor);
        const RoomStatusRow row = store.rows(threshold).value(0);
        QCOMPARE(row.online, online);
        QVERIFY2(row.silentSeconds >= silentFor - 1 && row.silentSeconds < silentFor + 5,
                 qPrintable(QString::number(row.silentSeconds)));
    }

    // Orders and calls stored before the upgrade count as handled; those
    // stored after it wait for the desk.
    void upgradeCountsEarlierOrdersHandled()
    {
        TestLibrary lib;
        remakeAtVersion(lib, 6);
        {
            Database db(lib.config(), Database::CreateFile);
            db.exec(u"insert into buymenu (roomno, name, price, quantity) values ('Room 7', 'Tea', '3.0000', 1)"_s);
            db.exec(u"insert into usercall (roomno, information) values ('Room 7', 'Ice')"_s);
            QCOMPARE(SchemaVersion::stored(db), 6);
        }
        Database db(lib.config()); // upgrades it
        QVERIFY(SchemaVersion::stored(db) >= 7);
        db.exec(u"insert into buymenu (roomno, name, price, quantity) values ('Room 8', 'Tea', '3.0000', 1)"_s);
        db.exec(u"insert into usercall (roomno, information) values ('Room 8', 'Ice')"_s);
        for (const QString &table : {u"buymenu"_s, u"usercall"_s}) {
            QSqlQuery q = db.exec(u"select roomno from %1 where handled is null order by id"_s.arg(table));
            QStringList unhandled;
            while (q.next())
                unhandled << q.value(0).toString();
            QCOMPARE(unhandled, QStringList{u"Room 8"_s});
        }
        RoomStatusStore(db).write(u"Room 8"_s, RoomStatus{});
        QCOMPARE(RoomStatusStore(db).rows().size(), 1);
    }

    // The first write comes at the start; a change of song is written at
    // once, any other change waits for the interval. The code is the
    // library's for the file; a file from outside the library has none.
    void reporterWritesAtOnceOnlyWhenTheSongChanges()
    {
        TestLibrary lib;
        Database db(lib.config());
        db.exec(u"insert into vcdgqb (serial, songname, filepath) values (42, 'Song', '/songs/Song.mpg')"_s);
        DeskPoll poll(lib.config(), RoomIdentity(u"Room 7"_s));
        RoomStatusReporter reporter(poll);
        QSignalSpy written(&reporter, &RoomStatusReporter::written);
        const RoomSnapshot playing{u"/songs/Song.mpg"_s, u"Song"_s, u"Singer"_s, 2, false, false};
        reporter.offer(playing);
        reporter.start(60000);
        QTRY_COMPARE(written.size(), 1);
        QCOMPARE(written.first().first().toBool(), true);
        RoomStatusRow row = RoomStatusStore(db).rows().value(0);
        QCOMPARE(row.room, u"Room 7"_s);
        QCOMPARE(row.status, (RoomStatus{42, u"Song"_s, u"Singer"_s, 2, false, false, ProgramStart::version()}));

        RoomSnapshot paused = playing;
        paused.paused = true;
        paused.waiting = 3;
        reporter.offer(paused);
        QTest::qWait(400);
        QCOMPARE(written.size(), 1);
        QCOMPARE(RoomStatusStore(db).rows().value(0).status.waiting, 2);

        const RoomSnapshot other{u"/usb/party.mp4"_s, u"party"_s, QString(), 3, false, true};
        reporter.offer(other);
        QTRY_COMPARE(written.size(), 2);
        row = RoomStatusStore(db).rows().value(0);
        QCOMPARE(row.status, (RoomStatus{0, u"party"_s, QString(), 3, false, true, ProgramStart::version()}));
        QVERIFY(db.scalar(u"select code from roomstatus"_s).isNull());
        QCOMPARE(reporter.attempts(), 2);
    }

    // Without changes the row is written once an interval, never more often.
    void reporterWritesOnceAnInterval()
    {
        TestLibrary lib;
        DeskPoll poll(lib.config(), RoomIdentity(u"Room 7"_s));
        RoomStatusReporter reporter(poll);
        QList<qint64> times;
        QElapsedTimer clock;
        clock.start();
        connect(&reporter, &RoomStatusReporter::written, this, [&] { times.append(clock.elapsed()); });
        reporter.offer(RoomSnapshot{});
        reporter.start(250);
        QTRY_VERIFY_WITH_TIMEOUT(times.size() >= 4, 5000);
        for (int i = 1; i < times.size(); ++i)
            QVERIFY2(times[i] - times[i - 1] >= 200,
                     qPrintable(u"%1 ms between writes"_s.arg(times[i] - times[i - 1])));
        QCOMPARE(reporter.failures(), 0);
    }

    // A write that fails is tried again at the next change and then stores
    // the latest state; nothing throws.
    void reporterTriesAFailedWriteAgain()
    {
        TestLibrary lib;
        Database db(lib.config());
        DeskPoll poll(lib.config(), RoomIdentity(u"Room 7"_s));
        RoomStatusReporter reporter(poll);
        QSignalSpy written(&reporter, &RoomStatusReporter::written);
        reporter.offer(RoomSnapshot{u"/a.mpg"_s, u"A"_s, QString(), 0, false, false});
        reporter.start(60000);
        QTRY_COMPARE(written.size(), 1);

        db.exec(u"alter table roomstatus rename to roomstatus_away"_s);
        reporter.offer(RoomSnapshot{u"/b.mpg"_s, u"B"_s, QString(), 0, false, false});
        QTRY_COMPARE(written.size(), 2);
        QCOMPARE(written.last().first().toBool(), false);
        QCOMPARE(reporter.failures(), 1);

        db.exec(u"alter table roomstatus_away rename to roomstatus"_s);
        reporter.offer(RoomSnapshot{u"/c.mpg"_s, u"C"_s, QString(), 1, false, false});
        QTRY_COMPARE(written.size(), 3);
        QCOMPARE(written.last().first().toBool(), true);
        const RoomStatusRow row = RoomStatusStore(db).rows().value(0);
        QCOMPARE(row.status.songName, u"C"_s);
        QCOMPARE(row.status.waiting, 1);
    }
};

QTEST_GUILESS_MAIN(TestRoomStatus)
#include "tst_roomstatus.moc"
