// The Servicedesk program on both engines, run as a process: exit codes and
// texts for bad input (nothing stored), the drinks menu round trip, and the
// orders and calls the rooms sent.
#include "ServicesFixture.h"
#include "player/services/DrinksOrder.h"
#include "player/services/RoomStatus.h"
#include "player/services/ServiceCall.h"
#include "shared/Database.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Each test makes a fresh TestLibrary, runs the Servicedesk program on its folder through runDesk
// or runDeskOnTerminal, and then checks the exit code, the printed text and the library's tables
// directly.
class TestServicedesk : public QObject
{
    Q_OBJECT
private slots:
    // Exit code 0 is expected only for --help, 2 for input the program rejects with its usage
    // text, and 1 for well-formed commands that fail against the data or the library.
    void badInput_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("withLibrary"); // --folder of the test library first
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("says");
        // Wraps QTest::newRow so that each case fits on one call; the values are streamed in the
        // same order as the columns above, which QTest requires.
        const auto row = [](const char *name, const QStringList &args, bool withLibrary, int code,
                            const QString &says) { QTest::newRow(name) << args << withLibrary << code << says; };
        row("help", {u"--help"_s}, false, 0, u"Usage: Servicedesk"_s);
        // The library folder is given, so the only fault left is the missing command.
        row("no command", {}, true, 2, u"no command given"_s);
        row("unknown command", {u"refund"_s}, true, 2, u"unknown command \"refund\""_s);
        row("unknown option", {u"--colour"_s, u"orders"_s}, true, 2, u"unknown option \"--colour\""_s);
        // withLibrary is false so that this bare --folder is the only one on the command line and
        // has nothing after it.
        row("folder without a folder", {u"--folder"_s}, false, 2, u"--folder needs a folder"_s);
        row("message without text", {u"message"_s, u"Room 7"_s}, true, 2, u"needs a room and a text"_s);
        row("message of blanks", {u"message"_s, u"Room 7"_s, u"   "_s}, true, 2, u"the message is empty"_s);
        row("message without room", {u"message"_s, u" "_s, u"Hello"_s}, true, 2, u"the room name is empty"_s);
        // "maybe" is neither on nor off, so the reply repeats the alarm's own usage.
        row("alarm maybe", {u"alarm"_s, u"maybe"_s}, true, 2, u"alarm takes on [--yes] [TEXT] or off"_s);
        // No terminal to ask on (as from a script): refused unless --yes.
        row("alarm on unasked", {u"alarm"_s, u"on"_s}, true, 2, u"there is no terminal to ask on"_s);
        // Text without --yes still counts as unasked; the message points at the --yes form.
        row("alarm on unasked with text", {u"alarm"_s, u"on"_s, u"Fire!"_s}, true, 2, u"alarm on --yes [TEXT]"_s);
        // With --yes, a text of blanks is still refused as empty.
        row("alarm --yes blank text", {u"alarm"_s, u"on"_s, u"--yes"_s, u" "_s}, true, 2, u"the alarm text is empty"_s);
        // A name is one line: a new line or a tab would split the lists and
        // address a message to nobody.
        const QString controlCharacter = u"holds a control character (a new line or a tab)"_s;
        row("room with a new line", {u"message"_s, u"Room 7\nRoom 8"_s, u"Hello"_s}, true, 2,
            u"the room name "_s + controlCharacter);
        row("room with a tab", {u"message"_s, u"Room\t7"_s, u"Hello"_s}, true, 2,
            u"the room name "_s + controlCharacter);
        // A carriage return is refused too, under the same message that names only a new line and
        // a tab.
        row("room with a carriage return", {u"message"_s, u"Room 7\rX"_s, u"Hello"_s}, true, 2,
            u"the room name "_s + controlCharacter);
        // The same check applies to the room filter of the messages listing.
        row("listed room with a new line", {u"messages"_s, u"--room"_s, u"Room 7\nRoom 8"_s}, true, 2,
            u"the room name "_s + controlCharacter);
        row("drink with a new line", {u"menu"_s, u"add"_s, u"Beer\nWine"_s, u"12"_s, u"Bottle"_s}, true, 2,
            u"the drink's name "_s + controlCharacter);
        row("drink with a tab", {u"menu"_s, u"add"_s, u"Beer\t2"_s, u"12"_s, u"Bottle"_s}, true, 2,
            u"the drink's name "_s + controlCharacter);
        row("unit with a tab", {u"menu"_s, u"add"_s, u"Beer"_s, u"12"_s, u"Bot\ttle"_s}, true, 2,
            u"the unit "_s + controlCharacter);
        // 100000000000000 has fifteen digits before the point, one more than the stated limit.
        row("price past fourteen digits", {u"menu"_s, u"add"_s, u"Beer"_s, u"100000000000000"_s, u"Bottle"_s}, true, 2,
            u"\"100000000000000\" is too large: a price has at most 14 digits before the point"_s);
        // Without --yes the blank text is reported as empty, not as the missing terminal, so the
        // text is checked before the terminal.
        row("alarm blank text", {u"alarm"_s, u"on"_s, u"  "_s}, true, 2, u"the alarm text is empty"_s);
        // Only the start of the menu's usage line is matched.
        row("menu without verb", {u"menu"_s}, true, 2, u"menu takes list"_s);
        row("price with comma", {u"menu"_s, u"add"_s, u"Beer"_s, u"1,5"_s, u"Bottle"_s}, true, 2,
            u"\"1,5\" is not a price"_s);
        row("negative price", {u"menu"_s, u"add"_s, u"Beer"_s, u"-3"_s, u"Bottle"_s}, true, 2,
            u"\"-3\" is not a price"_s);
        // Five decimal places are refused, while 7.50, 0.1 and 12.35 are accepted in the tests
        // below.
        row("five places", {u"menu"_s, u"add"_s, u"Beer"_s, u"1.00001"_s, u"Bottle"_s}, true, 2, u"is not a price"_s);
        row("add without unit", {u"menu"_s, u"add"_s, u"Beer"_s, u"12"_s}, true, 2, u"menu takes list"_s);
        row("nameless drink", {u"menu"_s, u"add"_s, u" "_s, u"12"_s, u"Bottle"_s}, true, 2,
            u"the drink's name is empty"_s);
        // Exit 1 rather than 2: the command is well formed, but the drink is not on the menu.
        row("remove unknown", {u"menu"_s, u"remove"_s, u"Nectar"_s}, true, 1, u"No drink named \"Nectar\""_s);
        row("orders after words", {u"orders"_s, u"--after"_s, u"yesterday"_s}, true, 2,
            u"--after needs a row number"_s);
        row("calls with extra", {u"calls"_s, u"all"_s}, true, 2, u"unexpected \"all\""_s);
        row("handled without kind", {u"handled"_s, u"12"_s}, true, 2, u"handled takes order ID... or call ID..."_s);
        row("handled without IDs", {u"handled"_s, u"order"_s}, true, 2, u"handled takes order ID..."_s);
        row("handled with a word", {u"handled"_s, u"call"_s, u"first"_s}, true, 2, u"\"first\" is not a row number"_s);
        // An unknown ID makes the whole command mark nothing.
        row("handled unknown order", {u"handled"_s, u"order"_s, u"99"_s}, true, 1,
            u"There is no order line with ID 99; nothing was marked."_s);
        row("rooms with extra", {u"rooms"_s, u"all"_s}, true, 2, u"unexpected \"all\""_s);
        // withLibrary is false so that the nonexistent folder is the only one given.
        row("no library", {u"--folder"_s, u"/nonexistent/venue"_s, u"orders"_s}, false, 1, u"Could not find file"_s);
    }
    // Whatever the input, the library must be left with no managers, no drinks and no raised
    // alarm.
    void badInput()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, withLibrary);
        QFETCH(int, exitCode);
        QFETCH(QString, says);
        TestLibrary lib;
        const DeskRun run = runDesk(withLibrary ? lib.folder() : QString(), arguments);
        QCOMPARE(run.exitCode, exitCode);
        // Success text is expected on standard output and failures on standard error.
        const QString text = exitCode == 0 ? run.out : run.err;
        QVERIFY2(text.contains(says), qPrintable(run.out + run.err));
        // Every rejected command line also prints the usage on standard error.
        if (exitCode == 2)
            QVERIFY2(run.err.contains(u"Usage: Servicedesk"_s), qPrintable(run.err));
        // Opened after the run, so it reads what the program left in the same library.
        Database db(lib.config());
        QCOMPARE(db.scalar(u"select count(*) from managerinfor"_s).toInt(), 0);
        QCOMPARE(db.scalar(u"select count(*) from usermenu"_s).toInt(), 0);
        QCOMPARE(db.scalar(u"select count(*) from systemset where firealarm = true"_s).toInt(), 0);
    }

    // A second drink of a name already on the menu, in any letter case, is
    // refused and the menu keeps one; another name goes in.
    void duplicateDrinkIsRefused_data()
    {
        // A name is expected to match one already on the menu after trimming blanks and ignoring
        // letter case; adding ", iced" makes a different name.
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("refused");
        QTest::newRow("same name") << u"Lemon tea"_s << true;
        QTest::newRow("other case") << u"LEMON TEA"_s << true;
        QTest::newRow("blanks around") << u"  lemon tea "_s << true;
        QTest::newRow("another drink") << u"Lemon tea, iced"_s << false;
    }
    void duplicateDrinkIsRefused()
    {
        QFETCH(QString, name);
        QFETCH(bool, refused);
        TestLibrary lib;
        // The first add must succeed, or the refusal below would test nothing.
        QCOMPARE(runDesk(lib.folder(), {u"menu"_s, u"add"_s, u"Lemon tea"_s, u"6"_s, u"Pot"_s}).exitCode, 0);
        const DeskRun run = runDesk(lib.folder(), {u"menu"_s, u"add"_s, name, u"7"_s, u"Cup"_s});
        QCOMPARE(run.exitCode, refused ? 1 : 0);
        if (refused)
            QVERIFY2(run.err.contains(u"A drink named \"Lemon tea\" is already on the menu (ID "_s),
                     qPrintable(run.err));
        Database db(lib.config());
        // A refused add leaves only the first drink; an accepted one makes two.
        QCOMPARE(db.scalar(u"select count(*) from usermenu"_s).toInt(), refused ? 1 : 2);
    }

    // On a terminal "alarm on" says what follows and raises the alarm only
    // on "yes"; --yes raises it without asking. "alarm off" says what can be
    // told of the rooms that showed it.
    void alarmOnAsksOnATerminal_data()
    {
        QTest::addColumn<QStringList>("arguments");
        // typed holds the bytes fed to the program as the terminal's input; --yes needs none.
        QTest::addColumn<QByteArray>("typed");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<bool>("raised");
        QTest::addColumn<bool>("asked");
        QTest::newRow("yes") << QStringList{u"on"_s, u"Leave by the stairs"_s} << QByteArray("yes\n") << 0 << true
                             << true;
        QTest::newRow("no") << QStringList{u"on"_s, u"Leave by the stairs"_s} << QByteArray("no\n") << 1 << false
                            << true;
        // An empty line is not "yes", so the alarm stays down and the exit code is 1.
        QTest::newRow("nothing typed") << QStringList{u"on"_s} << QByteArray("\n") << 1 << false << true;
        QTest::newRow("--yes") << QStringList{u"on"_s, u"--yes"_s, u"Leave by the stairs"_s} << QByteArray() << 0
                               << true << false;
    }
    void alarmOnAsksOnATerminal()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, typed);
        QFETCH(int, exitCode);
        QFETCH(bool, raised);
        QFETCH(bool, asked);
        TestLibrary lib;
        // The "alarm" command word is put in front of each row's arguments.
        const DeskRun run = runDeskOnTerminal(lib.folder(), QStringList{u"alarm"_s} + arguments, typed);
        QCOMPARE(run.exitCode, exitCode);
        QCOMPARE(run.out.contains(u"Raise the fire alarm?"_s), asked);
        QCOMPARE(run.out.contains(u"Type yes to raise it"_s), asked);
        // Asked or not, the desk hears that the rooms switch off regardless.
        const QString powerOff = u"switches its computer off 30 seconds later, even if the alarm is ended before"_s;
        // The power-off warning is printed both when the desk is asked and when the alarm goes up,
        // so the --yes row prints it without asking.
        QVERIFY2(run.out.contains(powerOff) == (asked || raised), qPrintable(run.out));
        QCOMPARE(run.out.contains(u"Fire alarm on."_s), raised);
        QCOMPARE(run.out.contains(u"The fire alarm was not raised."_s), !raised);
        Database db(lib.config());
        QCOMPARE(db.scalar(u"select count(*) from systemset where firealarm = true"_s).toInt(), raised ? 1 : 0);
        // The alarm's text is stored in systemset's fatsy column.
        if (raised)
            QCOMPARE(db.scalar(u"select fatsy from systemset"_s).toString(), u"Leave by the stairs"_s);

        // "alarm off" exits 0 whether or not the alarm was on.
        const DeskRun off = runDesk(lib.folder(), {u"alarm"_s, u"off"_s});
        QCOMPARE(off.exitCode, 0);
        if (raised) {
            // No room wrote its status in this test.
            QVERIFY2(off.out.contains(u"Rooms that showed it: 0 (0 of them still running)"_s), qPrintable(off.out));
            QVERIFY(off.out.contains(u"switches its computer off 30 seconds after showing it"_s));
        } else {
            // The whole output is compared, so nothing else may be printed when the alarm was
            // down.
            QCOMPARE(off.out, u"Fire alarm off (it was not on).\n"_s);
        }
        // After "alarm off" no systemset row may still have the alarm raised.
        QCOMPARE(db.scalar(u"select count(*) from systemset where firealarm = true"_s).toInt(), 0);
    }

    // Drinks added from the desk are listed with their prices trimmed (7.50 shows as 7.5), and the
    // room side reads the same rows.
    void menuRoundTrip()
    {
        TestLibrary lib;
        const QString folder = lib.folder();
        // The apostrophe in the name must survive being stored and listed.
        QCOMPARE(runDesk(folder, {u"menu"_s, u"add"_s, u"Guinness's Stout"_s, u"7.50"_s, u"Pint"_s}).exitCode, 0);
        QCOMPARE(runDesk(folder, {u"menu"_s, u"add"_s, u"Lemon tea"_s, u"0.1"_s, u"Cup"_s}).exitCode, 0);
        const DeskRun list = runDesk(folder, {u"menu"_s, u"list"_s});
        QCOMPARE(list.exitCode, 0);
        QVERIFY2(list.out.contains(u"\tGuinness's Stout\t7.5\tPint\n"_s), qPrintable(list.out));
        QVERIFY2(list.out.contains(u"\tLemon tea\t0.1\tCup\n"_s), qPrintable(list.out));

        // The room's drinks chooser sees the same menu.
        Database db(lib.config());
        // A chooser for Room 7 with "$" given as its third argument; it reads the menu from the
        // same database.
        DrinksOrder order(db, RoomIdentity(u"Room 7"_s), u"$"_s);
        const QList<MenuItem> menu = order.loadMenu();
        QCOMPARE(menu.size(), 2);
        QCOMPARE(menu[0].name, u"Guinness's Stout"_s);
        // priceText has the same trimmed form as the desk's listing.
        QCOMPARE(menu[0].priceText, u"7.5"_s);

        const DeskRun removed = runDesk(folder, {u"menu"_s, u"remove"_s, u"Guinness's Stout"_s});
        QCOMPARE(removed.exitCode, 0);
        QVERIFY(!runDesk(folder, {u"menu"_s, u"list"_s}).out.contains(u"Guinness"_s));
        // The same chooser sees the removal, so loadMenu reads the database again on each call.
        QCOMPARE(order.loadMenu().size(), 1);
    }

    void ordersAndCallsFromTheRooms()
    {
        TestLibrary lib;
        const QString folder = lib.folder();
        QCOMPARE(runDesk(folder, {u"menu"_s, u"add"_s, u"Beer"_s, u"12.35"_s, u"Bottle"_s}).exitCode, 0);
        QCOMPARE(runDesk(folder, {u"menu"_s, u"add"_s, u"Lemon tea"_s, u"0.1"_s, u"Cup"_s}).exitCode, 0);
        Database db(lib.config());
        // The room places one order of two lines; Room 8 then sends a call.
        DrinksOrder order(db, RoomIdentity(u"Room 7"_s), u"$"_s);
        const QList<MenuItem> menu = order.loadMenu();
        order.addLine(menu[0]);
        order.increase(order.addLine(menu[1])); // 7 cups
        QVERIFY(order.send());
        QVERIFY(ServiceCall(db, RoomIdentity(u"Room 8"_s)).send(u"The microphone is not working"_s));

        DeskRun run = runDesk(folder, {u"orders"_s});
        QCOMPARE(run.exitCode, 0);
        const QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
        // The expected amounts are 6 × 12.35 = 74.1 and 7 × 0.1 = 0.7, which gives the total of
        // 74.8 checked below.
        QCOMPARE(lines.size(), 4); // header, two lines, total
        const QStringList beer = lines[1].split(u'\t');
        // Seven tab-separated columns: ID, time, room, drink, quantity, price and amount, as in
        // the header checked further down.
        QCOMPARE(beer.size(), 7);
        QVERIFY2(beer[1].size() == 19, qPrintable(beer[1])); // yyyy-MM-dd HH:mm:ss
        // mid(2) skips the ID and the time, which differ from run to run.
        QCOMPARE(beer.mid(2), (QStringList{u"Room 7"_s, u"Beer"_s, u"6"_s, u"12.35"_s, u"74.1"_s}));
        QCOMPARE(lines[2].split(u'\t').mid(2), (QStringList{u"Room 7"_s, u"Lemon tea"_s, u"7"_s, u"0.1"_s, u"0.7"_s}));
        QCOMPARE(lines[3], u"2 order lines, total 74.8"_s);

        // Only what came after the last line seen.
        const QString lastId = lines[2].section(u'\t', 0, 0);
        // No line has an ID above the last one, so only the header and a zero total are left.
        run = runDesk(folder, {u"orders"_s, u"--after"_s, lastId});
        QCOMPARE(run.out.split(u'\n', Qt::SkipEmptyParts).size(), 2); // header, total 0
        QVERIFY(run.out.contains(u"0 order lines, total 0"_s));

        run = runDesk(folder, {u"calls"_s});
        QCOMPARE(run.exitCode, 0);
        // A call is listed with its room and its text as tab-separated columns.
        QVERIFY2(run.out.contains(u"\tRoom 8\tThe microphone is not working\n"_s), qPrintable(run.out));
    }

    // --unhandled lists only what the desk has not marked handled, in the
    // listing's usual form; "handled" marks lines and calls, keeps the time
    // of one marked before, and marks nothing when an ID does not exist.
    void unhandledOrdersAndCalls()
    {
        TestLibrary lib;
        const QString folder = lib.folder();
        Database db(lib.config());
        // Room i orders i beers and sends one call, so the quantities are 1, 2 and 3.
        for (int i = 1; i <= 3; ++i) {
            db.exec(u"insert into buymenu (roomno, name, price, quantity) values (?, 'Beer', '12.3500', ?)"_s,
                    {u"Room %1"_s.arg(i), i});
            QVERIFY(ServiceCall(db, RoomIdentity(u"Room %1"_s.arg(i))).send(u"Call %1"_s.arg(i)));
        }
        // Returns the IDs of a table in ascending order, which is the order the rows were
        // inserted.
        const auto ids = [&](const QString &table) {
            QStringList found;
            QSqlQuery q = db.exec(u"select id from %1 order by id"_s.arg(table));
            while (q.next())
                found << q.value(0).toString();
            return found;
        };
        const QStringList orders = ids(u"buymenu"_s);
        const QStringList calls = ids(u"usercall"_s);

        // Marking the first and third lines leaves only Room 2's line, 2 × 12.35 = 24.7,
        // unhandled.
        DeskRun run = runDesk(folder, {u"handled"_s, u"order"_s, orders[0], orders[2]});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, u"Order lines marked handled: 2.\n"_s);
        // Marking the second call leaves the calls of Room 1 and Room 3 unhandled.
        run = runDesk(folder, {u"handled"_s, u"call"_s, calls[1]});
        QCOMPARE(run.out, u"Calls marked handled: 1.\n"_s);

        run = runDesk(folder, {u"orders"_s, u"--unhandled"_s});
        QCOMPARE(run.exitCode, 0);
        QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 3);
        // The --unhandled listing keeps the same header as the full listing.
        QCOMPARE(lines[0], u"ID\tTime\tRoom\tDrink\tQuantity\tPrice\tAmount"_s);
        QCOMPARE(lines[1].split(u'\t').mid(2), (QStringList{u"Room 2"_s, u"Beer"_s, u"2"_s, u"12.35"_s, u"24.7"_s}));
        QCOMPARE(lines[2], u"1 order lines, total 24.7"_s);
        // Every line without the option; with --after as well, in either order.
        QVERIFY(runDesk(folder, {u"orders"_s}).out.contains(u"3 order lines, total 74.1"_s));
        // After the second ID only the third line remains, and it is handled, so nothing is
        // listed.
        QVERIFY(runDesk(folder, {u"orders"_s, u"--unhandled"_s, u"--after"_s, orders[1]})
                    .out.contains(u"0 order lines, total 0"_s));
        // After the first ID the second and third lines remain; only the second is unhandled,
        // which gives 24.7.
        QVERIFY(runDesk(folder, {u"orders"_s, u"--after"_s, orders[0], u"--unhandled"_s})
                    .out.contains(u"1 order lines, total 24.7"_s));

        run = runDesk(folder, {u"calls"_s, u"--unhandled"_s});
        lines = run.out.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 3);
        QVERIFY2(lines[1].endsWith(u"\tRoom 1\tCall 1"_s) && lines[2].endsWith(u"\tRoom 3\tCall 3"_s),
                 qPrintable(run.out));

        // Marked before: its time stays. An unknown ID: nothing is marked.
        const QVariant firstTime = db.scalar(u"select handled from buymenu where id = ?"_s, {orders[0]});
        QVERIFY(!firstTime.isNull());
        // The first line was marked before, so only the second counts as newly marked and the
        // first is reported as handled before.
        run = runDesk(folder, {u"handled"_s, u"order"_s, orders[0], orders[1]});
        QCOMPARE(run.out, u"Order lines marked handled: 1 (handled before: %1).\n"_s.arg(orders[0]));
        // Marking again must not move the time recorded the first time.
        QCOMPARE(db.scalar(u"select handled from buymenu where id = ?"_s, {orders[0]}), firstTime);
        // One unknown ID makes the command fail, and calls[0] stays unmarked with the third call,
        // so two remain unhandled.
        run = runDesk(folder, {u"handled"_s, u"call"_s, calls[0], u"999999"_s});
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(db.scalar(u"select count(*) from usercall where handled is null"_s).toInt(), 2);
    }

    // "rooms" lists each room's status row; "alarm off" counts the rooms
    // whose row says they show the alarm, and how many of those still write.
    void roomsAndTheAlarm()
    {
        TestLibrary lib;
        Database db(lib.config());
        const RoomStatusStore store(db);
        // Rooms 1 and 2 show the alarm and Room 3 does not; Room 2 is then made to look silent for
        // 40 seconds.
        store.write(u"Room 1"_s, RoomStatus{8, u"First Light"_s, u"Singer One"_s, 3, true, true, u"9.1"_s});
        store.write(u"Room 2"_s, RoomStatus{0, {}, {}, 0, false, true, u"9.1"_s});
        store.write(u"Room 3"_s, RoomStatus{12, u"Other"_s, u"Band"_s, 0, false, false, u"9.1"_s});
        // Each engine needs its own way of writing "40 seconds before the database's now".
        const QString longAgo = TestLibrary::engineUnderTest() == DatabaseConfig::SQLite
                                    ? u"datetime('now', '-40 seconds')"_s
                                    : u"current_timestamp - interval '40 seconds'"_s;
        db.exec(u"update roomstatus set written = %1 where room = 'Room 2'"_s.arg(longAgo));

        DeskRun run = runDesk(lib.folder(), {u"rooms"_s});
        QCOMPARE(run.exitCode, 0);
        const QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
        // A header line and one line per room.
        QCOMPARE(lines.size(), 4);
        // The columns are room, online, code padded to five digits (8 becomes 00008), song,
        // singer, waiting, paused, alarm and version.
        QCOMPARE(lines[1].section(u'\t', 0, 8), u"Room 1\tyes\t00008\tFirst Light\tSinger One\t3\tyes\tyes\t9.1"_s);
        // Room 2 is listed as offline after 40 silent seconds, and code 0 shows as "-" with an
        // empty song and singer.
        QCOMPARE(lines[2].section(u'\t', 0, 8), u"Room 2\tno\t-\t\t\t0\tno\tyes\t9.1"_s);
        // The tenth column is the number of silent seconds; 39 allows for a second of rounding.
        QVERIFY2(lines[2].section(u'\t', 9).toInt() >= 39, qPrintable(lines[2]));
        QCOMPARE(lines[3].section(u'\t', 0, 1), u"Room 3\tyes"_s);

        // --yes raises the alarm without a terminal to ask on.
        QCOMPARE(runDesk(lib.folder(), {u"alarm"_s, u"on"_s, u"--yes"_s}).exitCode, 0);
        run = runDesk(lib.folder(), {u"alarm"_s, u"off"_s});
        QCOMPARE(run.exitCode, 0);
        // Rooms 1 and 2 showed the alarm, but only Room 1 is still online, which gives "2 (1 of
        // them still running)".
        QVERIFY2(run.out.startsWith(u"Fire alarm off. Rooms that showed it: 2 (1 of them still running)."_s),
                 qPrintable(run.out));
    }
};

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestServicedesk)
#include "tst_servicedesk.moc"
