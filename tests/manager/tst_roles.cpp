// The venue's PostgreSQL roles: with the room's role every room operation
// works and nothing else does; with the desk's role every Servicedesk command
// works and the song tables stay as they are; and after a rebuild by the
// manager's role (whose table swap must carry the rights over) the same holds.
#include "manager/DatabaseRoles.h"
#include "player/core/PlayOutbox.h"
#include "player/core/PlayQueue.h"
#include "player/core/PlayerSettings.h"
#include "player/core/SavedQueues.h"
#include "player/core/SongCharts.h"
#include "player/core/SongSearch.h"
#include "player/services/DeskPoll.h"
#include "player/services/DrinksOrder.h"
#include "player/services/QuitCheck.h"
#include "player/services/RoomIdentity.h"
#include "player/services/RoomStatus.h"
#include "player/services/ServiceCall.h"
#include "shared/Database.h"
#include "shared/IniFile.h"
#include "shared/SchemaInstaller.h"
#include "shared/SharedConfig.h"
#include "support/TestDatabases.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Result of one child process; exitCode stays -1 if the process did not finish normally.
struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

// Waits up to 120 s; after a timeout or a crash it returns a default Run with -1 and empty texts,
// so the callers' exitCode == 0 checks fail.
Run runProgram(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit)
        return {};
    // Both output streams are decoded as UTF-8.
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

} // namespace

// Slots run in the order they are declared and share one library: desk rows build on earlier rows,
// and the AfterRebuild slots repeat the checks after rebuildByTheManager.
class TestRoles : public QObject
{
    Q_OBJECT

private:
    // The owner's library, made in initTestCase and released in cleanupTestCase; its config is the
    // base of every role's config.
    std::unique_ptr<TestLibrary> m_library;
    // Holds the program folders of each role and the song tree for the manager's rebuild.
    QTemporaryDir m_dir;

    // A copy of the owner's configuration in which only the user name changes.
    DatabaseConfig as(const QString &role) const
    {
        DatabaseConfig config = m_library->config();
        config.user = role;
        return config;
    }

    // A program folder whose configuration logs in as `role`.
    QString folderFor(const QString &role) const
    {
        const QString folder = m_dir.filePath(role) + u'/';
        QDir().mkpath(folder);
        // QFile::copy does not overwrite an existing file, so the old one is removed first; each
        // call therefore starts from the owner's configuration, dropping changes such as an
        // earlier SslMode.
        QFile::remove(folder + SharedConfig::FileName);
        QFile::copy(m_library->folder() + SharedConfig::FileName, folder + SharedConfig::FileName);
        IniFile ini(folder + SharedConfig::FileName);
        ini.load();
        ini.setValue(SharedConfig::DatabaseSection, SharedConfig::UserKey, role);
        ini.save();
        return folder;
    }

    // Each branch connects as the room role; owner connections only set up data or check it.
    void roomOperation(const QString &operation)
    {
        Database library(as(DatabaseRoles::Room));
        const RoomIdentity room(u"Room 7"_s);
        if (operation == u"search"_s) {
            const SongSearch search(library);
            // "Fir" matches the song "First Song" from initTestCase, and after the rebuild "First
            // Light".
            QVERIFY(search.count(SongFilter::byName(u"Fir"_s)) >= 1);
            QVERIFY(!search.rows(SongFilter::byName(u"Fir"_s)).isEmpty());
        } else if (operation == u"saved queues"_s) {
            QTemporaryDir queueFolder;
            // The queue lives in its own database in a temporary folder, created and given the
            // queue schema.
            Database queueDb(DatabaseConfig::queue(queueFolder.path()), Database::CreateFile);
            SchemaInstaller::install(queueDb, SchemaInstaller::Queue);
            PlayQueue queue(queueDb);
            queue.open();
            queue.clear();
            const QList<SongRow> songs = SongSearch(library).rows(SongFilter::byName(u"Fir"_s));
            QVERIFY(!songs.isEmpty());
            queue.addSong(songs.first());
            SavedQueues lists(library, queue);
            // Saving twice under one code must succeed both times.
            QCOMPARE(lists.save(u"555123"_s), SavedQueues::Result::Saved);
            QCOMPARE(lists.save(u"555123"_s), SavedQueues::Result::Saved); // saving again replaces
            QCOMPARE(lists.load(u"555123"_s), SavedQueues::Result::Loaded);
        } else if (operation == u"orders"_s) {
            DrinksOrder order(library, room, u"$"_s);
            // The menu holds the "Tea" row from initTestCase.
            const QList<MenuItem> menu = order.loadMenu();
            QVERIFY(!menu.isEmpty());
            order.addLine(menu.first());
            QVERIFY(order.send());
        } else if (operation == u"calls"_s) {
            QVERIFY(ServiceCall(library, room).send(u"More ice, please"_s));
        } else if (operation == u"messages"_s) {
            Database owner(m_library->config());
            // The message is put in by the owner; the room only polls it and acknowledges it.
            owner.exec(u"insert into managerinfor (roomno, sendinfor) values ('Room 7', 'Your drinks are coming')"_s);
            DeskPoll poll(as(DatabaseRoles::Room), room);
            const DeskPoll::Result result = poll.poll();
            QVERIFY(!result.alarm);
            QVERIFY(!result.messages.isEmpty());
            QVERIFY(poll.acknowledge({result.messages.first().id}));
        } else if (operation == u"alarm"_s) {
            Database owner(m_library->config());
            owner.exec(u"update systemset set firealarm = true, fatsy = 'Leave by the stairs'"_s);
            DeskPoll poll(as(DatabaseRoles::Room), room);
            const DeskPoll::Result result = poll.poll();
            // The alarm is reset before the checks, because a failing check returns at once and
            // would leave it on for later rows.
            owner.exec(u"update systemset set firealarm = false"_s);
            QVERIFY(result.alarm);
            QCOMPARE(result.alarmText, u"Leave by the stairs"_s);
        } else if (operation == u"status"_s) {
            const RoomStatusStore store(library);
            store.write(room.current(), RoomStatus{1, u"First Song"_s, u"Singer One"_s, 2, false, false, u"1"_s});
            // RoomStatus{} has no code, so a count of 1 for Room 7 with a null code shows that the
            // second write replaced the first.
            store.write(room.current(), RoomStatus{}); // the second write replaces the row
            Database owner(m_library->config());
            QCOMPARE(owner.scalar(u"select count(*) from roomstatus where room = 'Room 7' and code is null"_s).toInt(),
                     1);
        } else if (operation == u"plays and charts"_s) {
            QTemporaryDir queueFolder;
            Database queueDb(DatabaseConfig::queue(queueFolder.path()), Database::CreateFile);
            SchemaInstaller::install(queueDb, SchemaInstaller::Queue);
            PlayOutbox outbox(queueDb);
            // With a library set, keep() is expected to deliver the record at once, leaving
            // nothing kept.
            outbox.setLibrary(&library);
            const PlayRecord played{PlayOutbox::newRecordId(), room.current(), u"/songs/First Song.mpg"_s,
                                    QDateTime::currentDateTime(), 200};
            outbox.keep(played);
            QVERIFY(outbox.kept().isEmpty());
            // Sent again (the room missed the answer): kept once, no error.
            queueDb.exec(
                u"insert into playoutbox (recordid, roomno, filepath, playedat, seconds) values (?, ?, ?, ?, ?)"_s,
                {played.recordId, played.room, played.filePath, PlayOutbox::timeText(played.playedAt), 200});
            QCOMPARE(outbox.send(), 1);
            SongCharts charts(library, room.current());
            // The one play fills the Top and Room lists; the New list is expected to stay empty.
            QVERIFY(!charts.page(SongCharts::List::Top, 0).isEmpty());
            QVERIFY(!charts.page(SongCharts::List::Room, 0).isEmpty());
            QVERIFY(charts.page(SongCharts::List::New, 0).isEmpty());
            // The first room of a later day moves the venue's running count.
            for (int days : {1, 40}) {
                const QDateTime later = QDateTime::currentDateTime().addDays(days);
                SongCharts next(library, room.current());
                next.setClock([later] { return later; });
                // Each later clock gets a fresh SongCharts; Top is expected to be empty exactly
                // when days is greater than SongCharts::Days, so 1 and 40 test both sides when
                // Days lies between them.
                QCOMPARE(next.page(SongCharts::List::Top, 0).isEmpty(), days > SongCharts::Days);
            }
        } else if (operation == u"settings and quit password"_s) {
            PlayerSettings settings;
            PlayerSettings::load(library, settings);
            QuitCheck check(&library);
            check.open();
            QVERIFY(!check.matches(u"certainly not the password"_s));
            // A valid result shows the room may read loudness; the refused rows show it may not
            // delete from it.
            QVERIFY(library.scalar(u"select count(*) from loudness"_s).isValid());
        } else {
            QFAIL("unknown operation");
        }
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_library = std::make_unique<TestLibrary>();
        Database owner(m_library->config());
        owner.exec(u"insert into gxflb (name, py, serial) values ('Singer One', 'SO', 1)"_s);
        owner.exec(u"insert into vcdgqb (serial, songname, filepath, py, swanid) "
                   u"select 1, 'First Song', '/songs/First Song.mpg', 'FS', swanid from gxflb"_s);
        owner.exec(u"insert into usermenu (name, price, unit) values ('Tea', 3, 'pot')"_s);
        owner.exec(u"insert into czyb (name, pw, system) values ('keeper', 'not a real hash', true)"_s);
        // Creates the roles and grants their rights on the tables above.
        DatabaseRoles::create(owner);
        // Run twice to show that running it again gives no error and the same rights.
        DatabaseRoles::create(owner); // again, as after an upgrade: no error, the same rights
    }

    void cleanupTestCase() { m_library.reset(); }

    // One row per room operation; roomAfterRebuild_data reuses it.
    void room_data()
    {
        QTest::addColumn<QString>("operation");
        for (const char *operation : {"search", "saved queues", "orders", "calls", "messages", "alarm", "status",
                                      "plays and charts", "settings and quit password"})
            QTest::newRow(operation) << QString::fromLatin1(operation);
    }

    void room()
    {
        QFETCH(QString, operation);
        roomOperation(operation);
    }

    // Every statement here must fail for its role; the first nine apply to both roles, the rest to
    // one.
    void refused_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("statement");
        const QString room = DatabaseRoles::Room;
        const QString desk = DatabaseRoles::Desk;
        for (const QString &role : {room, desk}) {
            // Prefixes the row name with the role, because the same statements appear once for
            // each role.
            const QString r = role == room ? u"room: "_s : u"desk: "_s;
            QTest::newRow(qPrintable(r + u"drop table"_s)) << role << u"drop table vcdgqb"_s;
            QTest::newRow(qPrintable(r + u"delete songs"_s)) << role << u"delete from vcdgqb"_s;
            QTest::newRow(qPrintable(r + u"change songs"_s)) << role << u"update vcdgqb set songname = 'x'"_s;
            QTest::newRow(qPrintable(r + u"add songs"_s)) << role << u"insert into vcdgqb (songname) values ('x')"_s;
            QTest::newRow(qPrintable(r + u"change artists"_s)) << role << u"update gxflb set name = 'x'"_s;
            QTest::newRow(qPrintable(r + u"read accounts"_s)) << role << u"select * from czyb"_s;
            QTest::newRow(qPrintable(r + u"change quit password"_s)) << role << u"update systemset set quitpw = 'x'"_s;
            QTest::newRow(qPrintable(r + u"drop the menu"_s)) << role << u"drop table usermenu"_s;
            QTest::newRow(qPrintable(r + u"make tables"_s)) << role << u"create table mine (a integer)"_s;
        }
        QTest::newRow("room: change the menu") << room << u"delete from usermenu"_s;
        QTest::newRow("room: read the orders") << room << u"select * from buymenu"_s;
        QTest::newRow("room: read the calls") << room << u"select * from usercall"_s;
        QTest::newRow("room: raise the alarm") << room << u"update systemset set firealarm = true"_s;
        QTest::newRow("room: write loudness") << room << u"delete from loudness"_s;
        QTest::newRow("room: delete messages") << room << u"delete from managerinfor"_s;
        QTest::newRow("room: delete room status") << room << u"delete from roomstatus"_s;
        QTest::newRow("room: mark an order handled") << room << u"update buymenu set handled = current_timestamp"_s;
        QTest::newRow("room: mark a call handled") << room << u"update usercall set handled = current_timestamp"_s;
        QTest::newRow("desk: write room status") << desk << u"update roomstatus set waiting = 0"_s;
        QTest::newRow("desk: add room status") << desk << u"insert into roomstatus (room) values ('Ghost')"_s;
        QTest::newRow("desk: change an order") << desk << u"update buymenu set quantity = 9"_s;
        QTest::newRow("room: rewrite the play log") << room << u"update playlog set seconds = 0"_s;
        QTest::newRow("room: erase the play log") << room << u"delete from playlog"_s;
        QTest::newRow("desk: read the play log") << desk << u"select * from playsummary"_s;
        QTest::newRow("desk: read the quit password") << desk << u"select quitpw from systemset"_s;
        QTest::newRow("desk: read saved queues") << desk << u"select * from usergq"_s;
        QTest::newRow("desk: change the version") << desk << u"update schemainfo set version = 99"_s;
    }

    void refused()
    {
        QFETCH(QString, role);
        QFETCH(QString, statement);
        Database db(as(role));
        // A refused statement must raise SqlError, not just return no rows.
        QVERIFY_THROWS_EXCEPTION(SqlError, db.exec(statement));
    }

    // Rows run in order and depend on one another: "handled" needs the order line from the room's
    // "orders" row, "messages" and "alarm" show what "message" and "alarm on" wrote, and "alarm
    // off" and "menu remove" undo them.
    void desk_data()
    {
        QTest::addColumn<QStringList>("command");
        QTest::addColumn<QString>("printed");
        // An empty expected text is contained in any output, so these rows check only the exit
        // code.
        QTest::newRow("orders") << QStringList{u"orders"_s} << QString();
        QTest::newRow("calls") << QStringList{u"calls"_s} << QString();
        QTest::newRow("unhandled calls") << QStringList{u"calls"_s, u"--unhandled"_s} << QString();
        // The first order line is the room's of the "orders" row above.
        QTest::newRow("handled") << QStringList{u"handled"_s, u"order"_s, u"1"_s} << u"Order lines marked handled"_s;
        QTest::newRow("rooms") << QStringList{u"rooms"_s} << u"Room 7\t"_s;
        QTest::newRow("message") << QStringList{u"message"_s, u"Room 7"_s, u"On the way"_s} << u"Room 7"_s;
        QTest::newRow("messages") << QStringList{u"messages"_s} << u"On the way"_s;
        QTest::newRow("alarm on") << QStringList{u"alarm"_s, u"on"_s, u"--yes"_s, u"Leave now"_s} << QString();
        QTest::newRow("alarm") << QStringList{u"alarm"_s} << u"Leave now"_s;
        QTest::newRow("alarm off") << QStringList{u"alarm"_s, u"off"_s} << QString();
        QTest::newRow("menu add") << QStringList{u"menu"_s, u"add"_s, u"Lemonade"_s, u"4.50"_s, u"glass"_s}
                                  << QString();
        QTest::newRow("menu list") << QStringList{u"menu"_s, u"list"_s} << u"Lemonade"_s;
        QTest::newRow("menu remove") << QStringList{u"menu"_s, u"remove"_s, u"Lemonade"_s} << QString();
    }

    void desk()
    {
        QFETCH(QStringList, command);
        QFETCH(QString, printed);
        // The Servicedesk program runs with --folder pointing at a configuration that logs in as
        // the desk role.
        const Run run = runProgram(QStringLiteral(SERVICEDESK_PATH),
                                   QStringList{u"--folder"_s, folderFor(DatabaseRoles::Desk)} + command);
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QVERIFY2(run.out.contains(printed), qPrintable(run.out));
    }

    // The manager's role rebuilds: the new tables take the live ones' place
    // with their rights, so everything above holds as before.
    void rebuildByTheManager()
    {
        const QString songs = m_dir.filePath(u"songs/Main/Singer Two"_s);
        QVERIFY(QDir().mkpath(songs));
        // Two empty song files under one artist folder; "First Light" still matches the room's
        // "Fir" search after the rebuild.
        for (const QString &name : {u"First Light.mpg"_s, u"Second Song.mpg"_s}) {
            QFile f(songs + u'/' + name);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        // The rebuild runs as the manager's role over the new tree only.
        const Run run = runProgram(QStringLiteral(TUNEKEEP_PATH), {u"--folder"_s, folderFor(DatabaseRoles::Manager),
                                                                   u"--rebuild"_s, m_dir.filePath(u"songs/Main"_s)});
        QVERIFY2(run.exitCode == 0, qPrintable(run.out + run.err));
        Database room(as(DatabaseRoles::Room));
        // The room role can read the new table, and it holds just the two new songs.
        QCOMPARE(room.scalar(u"select count(*) from vcdgqb"_s).toInt(), 2);
        // The swapped-in table belongs to the manager's role, which made it.
        QCOMPARE(room.scalar(u"select tableowner from pg_tables where tablename = 'vcdgqb'"_s).toString(),
                 DatabaseRoles::Manager);
    }

    // The data functions are reused, so every room, refused and desk row runs again after the
    // rebuild.
    void roomAfterRebuild_data() { room_data(); }
    void roomAfterRebuild() { room(); }
    void refusedAfterRebuild_data() { refused_data(); }
    void refusedAfterRebuild() { refused(); }
    void deskAfterRebuild_data() { desk_data(); }
    void deskAfterRebuild() { desk(); }

    // A room cannot grant itself more, and SQLite has no roles.
    void roomCannotGrant()
    {
        Database room(as(DatabaseRoles::Room));
        // The room role lacks the rights to create or grant roles, so the server refuses with
        // SqlError.
        QVERIFY_THROWS_EXCEPTION(SqlError, DatabaseRoles::create(room));
        QTemporaryDir dir;
        Database sqlite(DatabaseConfig::sqlite(dir.filePath(u"library.dat"_s)), Database::CreateFile);
        // On SQLite there are no roles, and create() fails with VenueError instead.
        QVERIFY_THROWS_EXCEPTION(VenueError, DatabaseRoles::create(sqlite));
    }

    // [Database] SslMode reaches libpq: the tests' server offers no TLS, so
    // "require" cannot connect and "disable" can.
    void sslMode_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("connects");
        QTest::newRow("disable") << u"disable"_s << true;
        QTest::newRow("require") << u"require"_s << false;
        // A mode written in mixed case is still taken and refused like "verify-full".
        QTest::newRow("verify-full") << u"Verify-Full"_s << false;
        // An unknown value is dropped, and the connection is made as if no mode were set.
        QTest::newRow("not a mode: left out") << u"sometimes"_s << true;
    }

    void sslMode()
    {
        QFETCH(QString, mode);
        QFETCH(bool, connects);
        // Each row starts from a fresh copy of the configuration, so an earlier row's SslMode does
        // not carry over.
        const QString folder = folderFor(DatabaseRoles::Room);
        IniFile ini(folder + SharedConfig::FileName);
        ini.load();
        ini.setValue(SharedConfig::DatabaseSection, SharedConfig::SslModeKey, mode);
        ini.save();
        const DatabaseConfig config = DatabaseConfig::library(folder);
        if (connects) {
            Database db(config);
            QCOMPARE(db.scalar(u"select 1"_s).toInt(), 1);
        } else {
            // The connection is opened inside a lambda so that the constructor's exception is
            // caught by QVERIFY_THROWS_EXCEPTION.
            const auto open = [&config] { Database db(config); };
            QVERIFY_THROWS_EXCEPTION(VenueError, open());
        }
    }
};

QTEST_GUILESS_MAIN(TestRoles)
#include "tst_roles.moc"
