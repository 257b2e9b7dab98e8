// The room's desk poll on both engines, fed by the real Servicedesk program:
// a message for the room is picked up within one poll and marked, OK marks it
// acknowledged, a message for another room never appears, the fire alarm
// goes on and off, and a library that goes away gives one notice that goes
// when it is back.
#include "ServicesFixture.h"
#include "player/services/DeskPoll.h"
#include "player/services/MessageBoard.h"
#include "shared/Database.h"

#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
struct Flags {
    bool pickedUp = false;
    bool viewed = false;
};

// Reads one managerinfor row straight from the library, so the tests see what a poll or
// acknowledge actually stored. Column 0 becomes pickedUp and column 1 becomes viewed. An id with
// no row gives both flags false, the same as an untouched message.
Flags flags(const Database &db, qint64 id)
{
    QSqlQuery q = db.exec(u"select hjsb, viewed from managerinfor where id = ?"_s, {id});
    if (!q.next())
        return {};
    return {q.value(0).toBool(), q.value(1).toBool()};
}

// Stores a message through the real desk program and returns its id, taken from the program's
// output. The id is the second blank-separated word, so "Message 42 for Room 7 stored." gives 42.
// On a non-zero exit the program's error text is logged and -1 is returned, which the callers' id
// > 0 checks then reject.
qint64 sendMessage(const TestLibrary &lib, const QString &room, const QString &text)
{
    const DeskRun run = runDesk(lib.folder(), {u"message"_s, room, text});
    if (run.exitCode != 0)
        qWarning().noquote() << run.err;
    // "Message <id> for <room> stored."
    return run.exitCode == 0 ? run.out.section(u' ', 1, 1).toLongLong() : -1;
}
} // namespace

// Each test builds its own TestLibrary and drives DeskPoll against messages and alarm states set
// by running the desk program.
class TestDeskPoll : public QObject
{
    Q_OBJECT
private slots:
    void messageIsPickedUpAndAcknowledged()
    {
        TestLibrary lib;
        // Markup, an ampersand and quotes check that the text comes back from the poll exactly as
        // sent.
        const QString text = u"Your <b>fruit plate</b> & 'drinks' are on the way"_s;
        const qint64 mine = sendMessage(lib, u"Room 7"_s, text);
        const qint64 other = sendMessage(lib, u"Room 8"_s, u"For the room next door"_s);
        // This room name differs from "Room 7" only by letter case, so the poll must match room
        // names exactly to leave this message out.
        const qint64 alsoOther = sendMessage(lib, u"room 7"_s, u"Another room by letter case"_s);
        QVERIFY(mine > 0 && other > 0 && alsoOther > 0);

        // The poll for Room 7 returns only the message sent to "Room 7". It is neither the Room 8
        // message nor the "room 7" one.
        DeskPoll poll(lib.config(), RoomIdentity(u"Room 7"_s));
        DeskPoll::Result result = poll.poll();
        QVERIFY(!result.alarm);
        QCOMPARE(result.messages.size(), 1);
        QCOMPARE(result.messages[0].id, mine);
        QCOMPARE(result.messages[0].text, text);

        Database db(lib.config());
        // After the poll the message is marked picked up but not viewed. The desk's listing shows
        // the same pair as "yes" and "no".
        QCOMPARE(flags(db, mine).pickedUp, true);
        QCOMPARE(flags(db, mine).viewed, false);
        QVERIFY(runDesk(lib.folder(), {u"messages"_s, u"--room"_s, u"Room 7"_s}).out.contains(u"\tyes\tno\t"_s));

        // Picked up once: the next poll finds nothing, even before OK.
        QVERIFY(poll.poll().messages.isEmpty());

        // Acknowledging is what sets viewed. The desk's listing then shows "yes" in both columns.
        QVERIFY(poll.acknowledge({mine}));
        QCOMPARE(flags(db, mine).viewed, true);
        QVERIFY(runDesk(lib.folder(), {u"messages"_s, u"--room"_s, u"Room 7"_s}).out.contains(u"\tyes\tyes\t"_s));

        // The other rooms' messages stay untouched.
        for (const qint64 id : {other, alsoOther}) {
            QCOMPARE(flags(db, id).pickedUp, false);
            QCOMPARE(flags(db, id).viewed, false);
        }
    }

    void messagesArriveTogetherInOrder()
    {
        TestLibrary lib;
        DeskPoll poll(lib.config(), RoomIdentity(u"Room 7"_s));
        // This first poll finds nothing, so both messages below arrive while DeskPoll is already
        // running.
        QVERIFY(poll.poll().messages.isEmpty());
        const qint64 first = sendMessage(lib, u"Room 7"_s, u"First"_s);
        const qint64 second = sendMessage(lib, u"Room 7"_s, u"Second"_s);
        const DeskPoll::Result result = poll.poll();
        // Both messages come from one poll, in the order they were sent. One acknowledge call then
        // marks both as viewed.
        QCOMPARE(result.messages.size(), 2);
        QCOMPARE(result.messages[0].id, first);
        QCOMPARE(result.messages[1].id, second);
        QVERIFY(poll.acknowledge({first, second}));
        Database db(lib.config());
        QVERIFY(flags(db, first).viewed && flags(db, second).viewed);
    }

    void boardKeepsMessagesUntilOk()
    {
        TestLibrary lib;
        DeskPoll poll(lib.config(), RoomIdentity(u"Room 7"_s));
        // The board collects the messages of several polls until they are acknowledged.
        MessageBoard board;
        const qint64 first = sendMessage(lib, u"Room 7"_s, u"First"_s);
        board.add(poll.poll().messages);
        // The window was closed with its close box: the board keeps its lines.
        const qint64 second = sendMessage(lib, u"Room 7"_s, u"Second"_s);
        // The second poll's message is added after the first one, not in its place.
        board.add(poll.poll().messages);
        QCOMPARE(board.lines(), (QStringList{u"First"_s, u"Second"_s}));
        QCOMPARE(board.ids(), (QList<qint64>{first, second}));

        // The alarm replaces the shown lines but keeps the held ids. The messages can therefore
        // still be acknowledged once the alarm has taken the window.
        board.showAlarm(u"Fire!"_s);
        QCOMPARE(board.lines(), QStringList{u"Fire!"_s});
        QCOMPARE(board.ids().size(), 2);

        // The board hands its held ids to the poll and empties itself.
        QVERIFY(board.acknowledge(poll));
        QVERIFY(board.isEmpty());
        Database db(lib.config());
        QVERIFY(flags(db, first).viewed && flags(db, second).viewed);

        // A failing acknowledgement still empties the window.
        DeskPoll nowhere(DatabaseConfig::sqlite(lib.folder() + u"missing/none.dat"_s), RoomIdentity(u"Room 7"_s));
        // The nowhere poll points at a file in a missing folder, so its acknowledge fails. The
        // board still ends up empty.
        board.add({{first, u"First"_s}});
        QVERIFY(!board.acknowledge(nowhere));
        QVERIFY(board.isEmpty());
    }

    // A message this room picked up but no guest acknowledged (the alarm
    // took the window, the player was killed) comes again at the room's next
    // start, ahead of new ones; once acknowledged it never comes again.
    void unacknowledgedMessageIsShownAgainAtTheNextStart_data()
    {
        // Each row runs the restart case once. In the second row the alarm is switched on while
        // the room is off.
        QTest::addColumn<bool>("alarmMeanwhile");
        QTest::newRow("player ended") << false;
        QTest::newRow("the alarm took the window") << true;
    }
    void unacknowledgedMessageIsShownAgainAtTheNextStart()
    {
        QFETCH(bool, alarmMeanwhile);
        TestLibrary lib;
        const qint64 seen = sendMessage(lib, u"Room 7"_s, u"Seen and acknowledged"_s);
        const qint64 unseen = sendMessage(lib, u"Room 7"_s, u"Your drinks are on the way"_s);
        const qint64 otherRoom = sendMessage(lib, u"Room 8"_s, u"For the room next door"_s);
        {
            // This is the first start. Both Room 7 messages are picked up but only "seen" is
            // acknowledged, which leaves "unseen" picked up and not viewed.
            DeskPoll firstRun(lib.config(), RoomIdentity(u"Room 7"_s));
            QCOMPARE(firstRun.poll().messages.size(), 2);
            QVERIFY(firstRun.acknowledge({seen}));
            // Room 8's message is also picked up and left unacknowledged. The check at the end
            // shows that the later re-showing does not touch it.
            DeskPoll nextDoor(lib.config(), RoomIdentity(u"Room 8"_s));
            QCOMPARE(nextDoor.poll().messages.size(), 1); // picked up, never acknowledged
        }
        if (alarmMeanwhile)
            QCOMPARE(runDesk(lib.folder(), {u"alarm"_s, u"on"_s, u"--yes"_s}).exitCode, 0);

        const qint64 fresh = sendMessage(lib, u"Room 7"_s, u"Sent while the room was off"_s);
        // A new DeskPoll stands for the room's next start.
        DeskPoll nextRun(lib.config(), RoomIdentity(u"Room 7"_s));
        if (alarmMeanwhile) {
            // The alarm's poll reads no messages; the ones after it do.
            QVERIFY(nextRun.poll().alarm);
            QCOMPARE(runDesk(lib.folder(), {u"alarm"_s, u"off"_s}).exitCode, 0);
        }
        DeskPoll::Result result = nextRun.poll();
        // The unacknowledged message comes first, then the message sent while the room was off: 2
        // messages in that order.
        QCOMPARE(result.messages.size(), 2);
        QCOMPARE(result.messages[0].id, unseen);
        QCOMPARE(result.messages[0].text, u"Your drinks are on the way"_s);
        QCOMPARE(result.messages[1].id, fresh);
        // Shown again once per start, not at every poll.
        QVERIFY(nextRun.poll().messages.isEmpty());
        QVERIFY(nextRun.acknowledge({unseen, fresh}));

        // A third start finds nothing, so messages that have been acknowledged are not re-shown.
        DeskPoll thirdRun(lib.config(), RoomIdentity(u"Room 7"_s));
        QVERIFY(thirdRun.poll().messages.isEmpty());
        Database db(lib.config());
        // The other room's picked-up message stays unviewed, because only Room 7's acknowledge
        // ran.
        QCOMPARE(flags(db, otherRoom).viewed, false);
    }

    void alarmGoesOnAndOff()
    {
        TestLibrary lib;
        DeskPoll poll(lib.config(), RoomIdentity(u"Room 7"_s));
        QVERIFY(!poll.poll().alarm);

        // The alarm is switched on with its own text. The --yes argument is passed along with it.
        QCOMPARE(runDesk(lib.folder(),
                         {u"alarm"_s, u"on"_s, u"--yes"_s, u"Fire on the second floor. Leave by the stairs."_s})
                     .exitCode,
                 0);
        // This message is sent while the alarm is on. It waits until the alarm goes off.
        const qint64 waiting = sendMessage(lib, u"Room 7"_s, u"Sent during the alarm"_s);
        DeskPoll::Result result = poll.poll();
        QVERIFY(result.alarm);
        QCOMPARE(result.alarmText, u"Fire on the second floor. Leave by the stairs."_s);
        // The poll that raises the alarm fetches no messages.
        QVERIFY(result.messages.isEmpty());
        // The message was not picked up by the alarm's poll, so it is still waiting for a later
        // poll.
        QCOMPARE(flags(Database(lib.config()), waiting).pickedUp, false);

        QCOMPARE(runDesk(lib.folder(), {u"alarm"_s, u"off"_s}).exitCode, 0);
        // The first poll after "alarm off" clears the alarm and delivers the waiting message.
        result = poll.poll();
        QVERIFY(!result.alarm);
        QCOMPARE(result.messages.size(), 1);
        QCOMPARE(result.messages[0].id, waiting);

        // "on" without a text keeps the venue's text.
        QCOMPARE(runDesk(lib.folder(), {u"alarm"_s, u"on"_s, u"--yes"_s}).exitCode, 0);
        // The alarm text set earlier comes back even though this "on" gave no text.
        result = poll.poll();
        QVERIFY(result.alarm);
        QCOMPARE(result.alarmText, u"Fire on the second floor. Leave by the stairs."_s);
        // Run without "on" or "off", the desk's alarm command reports the current state.
        QVERIFY(runDesk(lib.folder(), {u"alarm"_s}).out.startsWith(u"Fire alarm on"_s));
    }

    void goneLibraryGivesOneNoticeUntilItIsBack()
    {
        TestLibrary lib;
        DeskPoll poll(lib.config(), RoomIdentity(u"Room 7"_s));
        // While the library is reachable there is no notice and no change to report.
        QVERIFY(!poll.poll().noticeChanged);
        QVERIFY(!poll.libraryGone());

        // How the library is made to disappear depends on the engine under test.
        const bool sqlite = TestLibrary::engineUnderTest() == DatabaseConfig::SQLite;
        const QString file = lib.config().sqliteFile;
        const QString awayName = lib.config().name + u"_away"_s;
        // On SQLite the file is renamed aside. On PostgreSQL the test database's connections are
        // ended first, because a database that others are connected to cannot be renamed, and the
        // database is then renamed.
        const auto takeAway = [&] {
            if (sqlite) {
                QVERIFY(QFile::rename(file, file + u".away"_s));
                return;
            }
            Database admin(testServer());
            admin.exec(u"select pg_terminate_backend(pid) from pg_stat_activity where datname = ?"_s,
                       {lib.config().name});
            admin.exec(u"alter database %1 rename to %2"_s.arg(lib.config().name, awayName));
        };
        // Undoes takeAway under the original file or database name.
        const auto bringBack = [&] {
            if (sqlite) {
                QVERIFY(QFile::rename(file + u".away"_s, file));
                return;
            }
            Database admin(testServer());
            admin.exec(u"alter database %1 rename to %2"_s.arg(awayName, lib.config().name));
        };

        takeAway();
        DeskPoll::Result result = poll.poll();
        // The first poll after the loss reports a changed notice. The notice text says the library
        // cannot be reached, and the poll returns no messages and no alarm.
        QVERIFY(result.noticeChanged);
        QVERIFY(poll.libraryGone());
        QVERIFY2(poll.notice().contains(u"cannot be reached"_s), qPrintable(poll.notice()));
        QVERIFY(result.messages.isEmpty() && !result.alarm);
        // Polling goes on without a new notice.
        for (int i = 0; i < 3; ++i)
            QVERIFY(!poll.poll().noticeChanged);
        // Three more polls reported no new notice, yet the library still counts as gone.
        QVERIFY(poll.libraryGone());
        // Acknowledging fails while the library is gone.
        QVERIFY(!poll.acknowledge({1}));

        bringBack();
        const qint64 id = sendMessage(lib, u"Room 7"_s, u"Back again"_s);
        result = poll.poll();
        // The first poll after the return reports another notice change, clears the notice and
        // fetches the message sent in the meantime.
        QVERIFY(result.noticeChanged);
        QVERIFY(!poll.libraryGone());
        QVERIFY(poll.notice().isEmpty());
        QCOMPARE(result.messages.size(), 1);
        QCOMPARE(result.messages[0].id, id);
    }
};

// Runs the test class under a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestDeskPoll)
#include "tst_deskpoll.moc"
