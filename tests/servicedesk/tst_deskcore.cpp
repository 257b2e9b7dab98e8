// The desk window's core on both engines, without a window: the board reads
// the rooms' status rows and tells online from offline by the database's
// clock; orders and calls wait until marked handled; messages reach exactly
// the rooms named; the alarm reaches the rooms' poll; the drinks menu keeps
// its rules; a bill's total is exact and its files carry the venue.
#include "DeskFixture.h"
#include "player/services/DeskPoll.h"
#include "servicedesk/core/Bill.h"
#include "servicedesk/core/DeskActions.h"
#include "servicedesk/core/DeskReader.h"
#include "servicedesk/core/DrinksMenu.h"
#include "servicedesk/core/RoomBoardFilter.h"
#include "servicedesk/core/RoomBoardModel.h"
#include "servicedesk/core/ServiceFeedModel.h"

#include <QBrush>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Every test that touches storage makes its own TestLibrary and Database, so no rows carry over
// from one test to the next.
class TestDeskCore : public QObject
{
    Q_OBJECT
private slots:
    void onlineUntilThirtySecondsSilent_data()
    {
        // The rows sit on either side of the 30 s limit, 25 s online and 35 s offline.
        QTest::addColumn<int>("secondsAgo");
        QTest::addColumn<bool>("online");
        QTest::newRow("just written") << 0 << true;
        QTest::newRow("25 s") << 25 << true;
        QTest::newRow("35 s") << 35 << false;
        QTest::newRow("an hour") << 3600 << false;
    }
    void onlineUntilThirtySecondsSilent()
    {
        QFETCH(int, secondsAgo);
        QFETCH(bool, online);
        TestLibrary lib;
        Database db(lib.config());
        writeStatusAged(db, roomStatus(u"Room 7"_s, 12, u"Moon River"_s, 3), secondsAgo);
        DeskReader reader(db);
        const DeskSnapshot snapshot = reader.read();
        QCOMPARE(snapshot.rooms.size(), 1);
        const RoomStatusRow &room = snapshot.rooms.first();
        QCOMPARE(room.room, u"Room 7"_s);
        // silentSeconds comes from the database's clock. A slow run may add a few seconds, so 5 s
        // of slack are allowed.
        QVERIFY2(qAbs(room.silentSeconds - secondsAgo) < 5, qPrintable(QString::number(room.silentSeconds)));
        QCOMPARE(room.online, online);

        RoomBoardModel board;
        board.setRooms(snapshot.rooms);
        QCOMPARE(board.rowCount(), 1);
        QCOMPARE(board.index(0, RoomBoardModel::State).data().toString(), online ? u"Online"_s : u"Offline"_s);
        // The room's code is padded to five digits (12 gives "00012"), followed by the song and
        // then the artist.
        QCOMPARE(board.index(0, RoomBoardModel::NowPlaying).data().toString(), u"00012 Moon River - The Artists"_s);
        QCOMPARE(board.index(0, RoomBoardModel::Waiting).data().toInt(), 3);
    }

    // A poll changes only what changed: rows stay where they are (a
    // selection survives), new rooms come at the end, gone rooms leave.
    void boardUpdatesInPlace()
    {
        RoomBoardModel board;
        QList<RoomStatusRow> rooms{roomStatus(u"A"_s), roomStatus(u"B"_s, 5, u"Song"_s), roomStatus(u"C"_s)};
        board.setRooms(rooms);
        int changedRows = 0;
        int inserted = 0;
        int removed = 0;
        connect(&board, &QAbstractItemModel::dataChanged, this,
                [&](const QModelIndex &from, const QModelIndex &to) { changedRows += to.row() - from.row() + 1; });
        connect(&board, &QAbstractItemModel::rowsInserted, this, [&] { ++inserted; });
        connect(&board, &QAbstractItemModel::rowsRemoved, this, [&] { ++removed; });
        // The same rows again must emit no dataChanged at all.
        board.setRooms(rooms);
        QCOMPARE(changedRows, 0);

        // B's queue changes, A leaves and D joins. The result is one changed row, one insert and
        // one removal. B ends at row 0 only because A before it left, and D is appended at row 2.
        rooms[1].status.waiting = 4;
        rooms.removeAt(0);
        rooms.append(roomStatus(u"D"_s));
        board.setRooms(rooms);
        QCOMPARE(changedRows, 1);
        QCOMPARE(inserted, 1);
        QCOMPARE(removed, 1);
        QCOMPARE(board.rowCount(), 3);
        QCOMPARE(board.rowOf(u"B"_s), 0);
        QCOMPARE(board.room(0).status.waiting, 4);
        QCOMPARE(board.rowOf(u"D"_s), 2);
        QCOMPARE(board.rowOf(u"A"_s), -1);

        // A stale board greys its rows to #9a9a9a.
        board.setStale(true);
        QCOMPARE(board.index(0, 0).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(0x9a, 0x9a, 0x9a));
    }

    void boardFilters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("show");
        QTest::addColumn<QStringList>("shown");
        // Each row gives the search text, the Show choice and the room names expected after
        // sorting by room name. Text order puts "Room 10" before "Room 2".
        QTest::newRow("all") << QString() << int(RoomBoardFilter::Show::All)
                             << QStringList{u"Room 1"_s, u"Room 10"_s, u"Room 2"_s, u"VIP"_s};
        QTest::newRow("online") << QString() << int(RoomBoardFilter::Show::Online)
                                << QStringList{u"Room 1"_s, u"Room 2"_s, u"VIP"_s};
        QTest::newRow("offline") << QString() << int(RoomBoardFilter::Show::Offline) << QStringList{u"Room 10"_s};
        QTest::newRow("alarm") << QString() << int(RoomBoardFilter::Show::Alarm) << QStringList{u"VIP"_s};
        // The text is matched as a part of the name, regardless of case, so "room 1" also finds
        // Room 10.
        QTest::newRow("name, any case") << u"room 1"_s << int(RoomBoardFilter::Show::All)
                                        << QStringList{u"Room 1"_s, u"Room 10"_s};
        QTest::newRow("song") << u"river"_s << int(RoomBoardFilter::Show::All) << QStringList{u"Room 2"_s};
        // Text and Show both have to pass. Room 2 matches "river" but is online, so it is excluded
        // and the result is empty.
        QTest::newRow("song, online") << u"river"_s << int(RoomBoardFilter::Show::Offline) << QStringList{};
    }
    void boardFilters()
    {
        QFETCH(QString, text);
        QFETCH(int, show);
        QFETCH(QStringList, shown);
        RoomBoardModel board;
        QList<RoomStatusRow> rooms{roomStatus(u"Room 2"_s, 7, u"Moon River"_s), roomStatus(u"Room 10"_s),
                                   roomStatus(u"VIP"_s), roomStatus(u"Room 1"_s)};
        // Room 10 is the only offline room and VIP the only one with its alarm shown.
        rooms[1].online = false;
        rooms[2].status.alarmShown = true;
        board.setRooms(rooms);
        RoomBoardFilter filter;
        filter.setSourceModel(&board);
        filter.sort(RoomBoardModel::Room);
        filter.setText(text);
        filter.setShow(RoomBoardFilter::Show(show));
        QStringList names;
        for (int row = 0; row < filter.rowCount(); ++row)
            names << filter.index(row, 0).data().toString();
        QCOMPARE(names, shown);
    }

    // Waiting songs sort as numbers, not as texts ("10" after "9").
    void boardSortsNumbersAsNumbers()
    {
        RoomBoardModel board;
        // The queues are 10, 9 and 100, so number order gives B, A, C. Text order would give C
        // before B.
        board.setRooms({roomStatus(u"A"_s, 0, {}, 10), roomStatus(u"B"_s, 0, {}, 9), roomStatus(u"C"_s, 0, {}, 100)});
        RoomBoardFilter filter;
        filter.setSourceModel(&board);
        filter.sort(RoomBoardModel::Waiting);
        QStringList order;
        for (int row = 0; row < filter.rowCount(); ++row)
            order << filter.index(row, 0).data().toString();
        QCOMPARE(order, (QStringList{u"B"_s, u"A"_s, u"C"_s}));
    }

    // An order and a call wait, highlighted, until handled; a second desk
    // marking the same row does not move its time.
    void ordersAndCallsWaitUntilHandled()
    {
        TestLibrary lib;
        Database db(lib.config());
        // 3 x 12.35 makes the 37.05 shown below.
        orderAsRoom(db, u"Room 7"_s, u"Beer"_s, u"12.35"_s, 3);
        QVERIFY(ServiceCall(db, RoomIdentity(u"Room 8"_s)).send(u"More ice, please"_s));
        DeskReader reader(db);
        ServiceFeedModel feed;
        // setWaiting returns how many rows are new, here the order line and the call.
        QCOMPARE(feed.setWaiting(reader.read().waiting), 2);
        QCOMPARE(feed.waitingCount(), 2);
        QCOMPARE(feed.index(0, ServiceFeedModel::What).data().toString(), u"Beer x 3"_s);
        QCOMPARE(feed.index(0, ServiceFeedModel::Amount).data().toString(), u"37.05"_s);
        QCOMPARE(feed.index(1, ServiceFeedModel::What).data().toString(), u"More ice, please"_s);
        QVERIFY(feed.index(0, 0).data(ServiceFeedModel::WaitingRole).toBool());
        // Polled again, nothing is new and both still wait.
        QCOMPARE(feed.setWaiting(reader.read().waiting), 0);
        QCOMPARE(feed.waitingCount(), 2);

        const QList<ServiceKey> both{feed.key(0), feed.key(1)};
        // markHandled returns the rows it changed. A second call on the same keys changes none, so
        // the handled time is not moved.
        QCOMPARE(DeskActions::markHandled(db, both), 2);
        feed.markHandled(both);
        QCOMPARE(feed.waitingCount(), 0);
        QCOMPARE(DeskActions::markHandled(db, both), 0);
        QVERIFY(reader.read().waiting.isEmpty());
        // Exactly one order line and one call carry a handled time.
        QCOMPARE(db.scalar(u"select count(*) from buymenu where handled is not null"_s).toInt(), 1);
        QCOMPARE(db.scalar(u"select count(*) from usercall where handled is not null"_s).toInt(), 1);
        // Handled here: shown, not highlighted, until it has been a while.
        QCOMPARE(feed.setWaiting({}), 0);
        QCOMPARE(feed.rowCount(), 2);
        QVERIFY(!feed.index(0, 0).data(ServiceFeedModel::WaitingRole).toBool());
        feed.setWaiting({}, QDateTime::currentDateTime().addSecs(ServiceFeedModel::KeepHandledSeconds + 1));
        QCOMPARE(feed.rowCount(), 0);
    }

    // Another desk (or the command line) handled it: it leaves at the next poll.
    void handledElsewhereLeaves()
    {
        ServiceFeedModel feed;
        ServiceItem call;
        call.kind = ServiceItem::Call;
        call.id = 4;
        call.text = u"Hello"_s;
        // This call was never marked handled here. Missing from the next poll, it leaves at once
        // rather than staying greyed.
        QCOMPARE(feed.setWaiting({call}), 1);
        QCOMPARE(feed.setWaiting({}), 0);
        QCOMPARE(feed.rowCount(), 0);
        QCOMPARE(feed.waitingCount(), 0);
    }

    void messageReachesExactlyTheRoomsNamed()
    {
        TestLibrary lib;
        Database db(lib.config());
        const QStringList rooms{u"Room 1"_s, u"Room 3"_s, u"Room 4"_s};
        // One id per room named. The text is stored as given, markup included.
        const QList<qint64> ids = DeskActions::sendMessage(db, rooms, u"Happy hour <b>now</b>"_s);
        QCOMPARE(ids.size(), 3);
        // Rooms 2 and 5 were not named and must find no message.
        for (const QString &room : {u"Room 1"_s, u"Room 2"_s, u"Room 3"_s, u"Room 4"_s, u"Room 5"_s}) {
            DeskPoll poll(lib.config(), RoomIdentity(room));
            const DeskPoll::Result result = poll.poll();
            QCOMPARE(result.messages.size(), rooms.contains(room) ? 1 : 0);
            if (!result.messages.isEmpty())
                QCOMPARE(result.messages.first().text, u"Happy hour <b>now</b>"_s);
        }
    }

    void messageRefused_data()
    {
        QTest::addColumn<QStringList>("rooms");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("says");
        // Whitespace counts as empty, and an empty room list is refused. The text only has to
        // start with the expected words.
        QTest::newRow("blank") << QStringList{u"Room 1"_s} << u"   "_s << u"The message is empty"_s;
        QTest::newRow("no room") << QStringList{} << u"Hello"_s << u"No room is chosen"_s;
    }
    void messageRefused()
    {
        QFETCH(QStringList, rooms);
        QFETCH(QString, text);
        QFETCH(QString, says);
        TestLibrary lib;
        Database db(lib.config());
        try {
            DeskActions::sendMessage(db, rooms, text);
            QFAIL("a message was sent");
        } catch (const VenueError &e) {
            QVERIFY2(e.userText().startsWith(says), qPrintable(e.userText()));
        }
        // A refused message leaves managerinfor empty: nothing is partly written.
        QCOMPARE(db.scalar(u"select count(*) from managerinfor"_s).toInt(), 0);
    }

    // The setting the rooms read: their poll sees the alarm and its text,
    // and no alarm after the all-clear.
    void alarmReachesTheRooms()
    {
        TestLibrary lib;
        Database db(lib.config());
        DeskPoll room(lib.config(), RoomIdentity(u"Room 7"_s));
        // No alarm before any is set.
        QVERIFY(!room.poll().alarm);
        DeskActions::setAlarm(db, true, u"Fire in the kitchen: leave by the stairs"_s);
        const DeskPoll::Result raised = room.poll();
        QVERIFY(raised.alarm);
        QCOMPARE(raised.alarmText, u"Fire in the kitchen: leave by the stairs"_s);
        // The desk's own reader sees the same setting the rooms poll.
        QVERIFY(DeskReader(db).read().alarm);
        DeskActions::setAlarm(db, false);
        QVERIFY(!room.poll().alarm);
        // Raised again without a text, the last text stays.
        DeskActions::setAlarm(db, true);
        QCOMPARE(room.poll().alarmText, u"Fire in the kitchen: leave by the stairs"_s);
    }

    void drinksMenuRules_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("says");
        // Each row must be refused with a text starting as given: a duplicate name in another
        // case, a comma as the decimal mark, five decimal places, a value too large, a blank name
        // and a name with a new line. drinksMenuEdits accepts four places ("9.0001").
        QTest::newRow("same name, other case") << u"BEER"_s << u"3"_s << u"A drink named \"Beer\" is already"_s;
        QTest::newRow("comma") << u"Wine"_s << u"1,5"_s << u"\"1,5\" is not a price"_s;
        QTest::newRow("five places") << u"Wine"_s << u"1.00001"_s << u"\"1.00001\" is not a price"_s;
        QTest::newRow("too large") << u"Wine"_s << u"100000000000000"_s << u"\"100000000000000\" is too large"_s;
        QTest::newRow("empty name") << u"  "_s << u"3"_s << u"The drink's name is empty"_s;
        QTest::newRow("new line") << u"Red\nWine"_s << u"3"_s << u"A drink's name and unit are one line"_s;
    }
    void drinksMenuRules()
    {
        QFETCH(QString, name);
        QFETCH(QString, price);
        QFETCH(QString, says);
        TestLibrary lib;
        Database db(lib.config());
        // Beer is added first, so the upper-case name collides with it.
        const qint64 beer = DrinksMenu::add(db, DrinksMenu::checked(u"Beer"_s, u"12.35"_s, u"Bottle"_s));
        try {
            DrinksMenu::add(db, DrinksMenu::checked(name, price, u"Glass"_s));
            QFAIL("the drink was added");
        } catch (const VenueError &e) {
            QVERIFY2(e.userText().startsWith(says), qPrintable(e.userText()));
        }
        // After the refusal the menu still holds only the beer, with its price text exact.
        const QList<MenuDrink> menu = DrinksMenu::list(db);
        QCOMPARE(menu.size(), 1);
        QCOMPARE(menu.first().id, beer);
        QCOMPARE(menu.first().price->toText(), u"12.35"_s);
    }

    // Edited and removed as the rooms will read it: exact prices.
    void drinksMenuEdits()
    {
        TestLibrary lib;
        Database db(lib.config());
        MenuDrink tea = DrinksMenu::checked(u"Green tea"_s, u"8.5"_s, u"Pot"_s);
        tea.id = DrinksMenu::add(db, tea);
        const qint64 juice = DrinksMenu::add(db, DrinksMenu::checked(u"Juice"_s, u"10"_s, u"Glass"_s));
        // Same id as the tea, so the new spelling of its own name is not refused as a duplicate.
        MenuDrink dearer = DrinksMenu::checked(u"green tea"_s, u"9.0001"_s, u"Big pot"_s);
        dearer.id = tea.id;
        DrinksMenu::update(db, dearer); // its own name in another case is no second drink
        DrinksMenu::remove(db, juice);
        // The menu is read back through the room's own order class, as a room would read it.
        DrinksOrder room(db, RoomIdentity(u"Room 1"_s), u"$"_s);
        const QList<MenuItem> menu = room.loadMenu();
        QCOMPARE(menu.size(), 1);
        QCOMPARE(menu.first().name, u"green tea"_s);
        QCOMPARE(menu.first().priceText, u"9.0001"_s);
        QCOMPARE(menu.first().unit, u"Big pot"_s);
    }

    // 12.35 x 3 + 0.10 is 37.15 to the cent, as summed by no float; orders of
    // other rooms and from before the time picked are not on it.
    void billTotalIsExact()
    {
        TestLibrary lib;
        Database db(lib.config());
        // The venue name holds ";", the CSV's separator, so it must be quoted in the file.
        db.exec(u"update dwxxb set dwname = ?, dwadd = ?, tel = ? where id = (select min(id) from dwxxb)"_s,
                {u"Golden Mic; Karaoke"_s, u"1 Harbour Road"_s, u"555-0100"_s});
        orderAsRoom(db, u"Room 7"_s, u"Early beer"_s, u"5"_s, 1);
        // The early beer is moved three hours back. The bill starts one hour ago, so it leaves the
        // bill, as do Room 8's beers.
        db.exec(db.config().engine == DatabaseConfig::SQLite
                    ? u"update buymenu set ordertime = datetime(ordertime, '-3 hours')"_s
                    : u"update buymenu set ordertime = ordertime - interval '3 hours'"_s);
        orderAsRoom(db, u"Room 7"_s, u"Beer"_s, u"12.35"_s, 3);
        orderAsRoom(db, u"Room 7"_s, u"=Lemon"_s, u"0.10"_s, 1);
        orderAsRoom(db, u"Room 8"_s, u"Beer"_s, u"12.35"_s, 2);

        const Bill bill = Bill::load(db, u"Room 7"_s, QDateTime::currentDateTime().addSecs(-3600));
        QCOMPARE(bill.lines().size(), 2);
        // The beer line is 3 x 12.35 = 37.05.
        QCOMPARE(bill.lines().at(0).amount->toText(), u"37.05"_s);
        QVERIFY(bill.total().has_value());
        // 37.15 is held as 371500 units, four decimal places, the precision the menu's prices
        // allow.
        QCOMPARE(bill.total()->units(), 371500);
        QCOMPARE(bill.totalText(), u"37.15"_s);

        // The CSV lines end in CR LF. Its first four lines are the venue's name, address and
        // phone, then the room.
        const QStringList csv = QString::fromUtf8(bill.toCsv()).split(u"\r\n"_s);
        QCOMPARE(csv.value(0), u"\"Golden Mic; Karaoke\""_s);
        QCOMPARE(csv.value(1), u"1 Harbour Road"_s);
        QCOMPARE(csv.value(2), u"Tel. 555-0100"_s);
        QCOMPARE(csv.value(3), u"Room;Room 7"_s);
        QVERIFY(csv.contains(u"Total;;;;37.15"_s));
        // A name from outside never reaches a spreadsheet as a formula.
        QVERIFY2(csv.filter(u"Lemon"_s).value(0).contains(u";'=Lemon;"_s), qPrintable(csv.join(u'|')));

        QTemporaryDir dir;
        const QString pdf = dir.filePath(u"bill.pdf"_s);
        bill.writePdf(pdf);
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The file starts with the PDF signature and is more than a stub.
        QVERIFY(file.read(5) == "%PDF-");
        QVERIFY(file.size() > 1000);
        try {
            // A folder that does not exist cannot take the file, and the error names the file.
            bill.writeCsv(dir.filePath(u"no/such/folder/bill.csv"_s));
            QFAIL("a CSV was written into a folder that does not exist");
        } catch (const VenueError &e) {
            QVERIFY(e.userText().contains(u"bill.csv"_s));
        }
    }
};

QTEST_MAIN(TestDeskCore)
#include "tst_deskcore.moc"
