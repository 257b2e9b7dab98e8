// The desk window on both engines, offscreen, its chime into a fake sink: a
// room's status row shows on the board; an order a room stores appears
// highlighted within 3 s, with the chime and the count in the title, and
// stays until the clerk marks it handled; a message to three selected rooms
// reaches exactly those; the alarm asks, naming the rooms that will switch
// off, then raises the setting the rooms read, and the all-clear ends it;
// the library going away greys the board behind one notice, and it all
// comes back by itself.
#include "DeskFixture.h"
#include "manager_ui/ModalHelper.h"
#include "player/services/DeskPoll.h"
#include "servicedesk/core/RoomBoardFilter.h"
#include "servicedesk/ui/BillDialog.h"
#include "servicedesk/ui/DeskWindow.h"
#include "servicedesk/ui/DrinksMenuDialog.h"
#include "shared/IniFile.h"
#include "shared/SharedConfig.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Polls faster than the shipped second, so the tests spend little time waiting.
constexpr int PollMs = 200;
// The limit on how long a stored order may take to reach the order grid. It is used as the QTRY
// timeout, so a slower order fails the test. At PollMs 200 this allows about fifteen polls.
constexpr int OrderShowsWithinMs = 3000;

// Every window in these tests is built with these options: the shortened poll interval and the
// sink description its chime is sent to.
TFormDesk::Options testOptions()
{
    TFormDesk::Options options;
    options.pollMs = PollMs;
    // Chimes are counted through window.chimes() rather than heard, so the tests never depend on a
    // sound device.
    options.audioSink = u"fakesink sync=true"_s;
    return options;
}

// Takes the library away and gives it back: the SQLite file moved aside, or
// the PostgreSQL database closed to connections with its sessions ended.
class LibraryOutage
{
public:
    // Keeps a copy of the library's connection settings, so begin and end act on the same engine,
    // file name and database name.
    explicit LibraryOutage(const TestLibrary &lib)
        : m_config(lib.config())
    {}

    // Call begin before end. On SQLite, end renames the ".away" file back, and its QVERIFY fails
    // if begin never moved the file.
    void begin()
    {
        if (m_config.engine == DatabaseConfig::SQLite) {
            // On failure QVERIFY records it and returns from begin only, and the calling test
            // carries on.
            QVERIFY(QFile::rename(m_config.sqliteFile, m_config.sqliteFile + u".away"_s));
            return;
        }
        // Connects to the test server rather than to the library, because the library is the
        // database being closed and its sessions are about to be ended.
        Database admin(testServer());
        // The database name is put into the statement text because an identifier cannot be bound
        // as a parameter. Refusing new connections comes first, so that no session can reconnect
        // after the next statement ends it.
        admin.exec(u"alter database %1 allow_connections false"_s.arg(m_config.name));
        // Ends every session already open on the library, so the connections the window holds
        // break as well.
        admin.exec(u"select pg_terminate_backend(pid) from pg_stat_activity where datname = ?"_s, {m_config.name});
    }

    void end()
    {
        if (m_config.engine == DatabaseConfig::SQLite) {
            QVERIFY(QFile::rename(m_config.sqliteFile + u".away"_s, m_config.sqliteFile));
            return;
        }
        Database admin(testServer());
        // Only reopening is needed here. Reconnecting is left to the window, which the test waits
        // for.
        admin.exec(u"alter database %1 allow_connections true"_s.arg(m_config.name));
    }

private:
    DatabaseConfig m_config;
};
} // namespace

// Each slot builds its own TestLibrary and window, so nothing carries from one test to the next.
class TestDeskWindow : public QObject
{
    Q_OBJECT
private slots:
    void roomStatusShowsOnTheBoard()
    {
        TestLibrary lib;
        Database db(lib.config());
        // The 8 comes back on the board padded to five digits, as 00008, in the now-playing
        // column.
        RoomStatusStore(db).write(u"Room 7"_s, roomStatus(u"Room 7"_s, 8, u"Moon River"_s, 2).status);
        // Written 45 seconds old, so Room 9 is past the online window, while the freshly written
        // Room 7 is online.
        writeStatusAged(db, roomStatus(u"Room 9"_s), 45);
        TFormDesk window(lib.folder(), lib.config(), testOptions());
        window.show();
        auto *grid = window.findChild<QTableView *>(u"Grid_Rooms"_s);
        QVERIFY(grid);
        // The 5 s timeout gives the first polls time to fill the board. Rows are then checked by
        // position: Room 7 at 0, Room 9 at 1.
        QTRY_COMPARE_WITH_TIMEOUT(grid->model()->rowCount(), 2, 5000);
        QCOMPARE(grid->model()->index(0, RoomBoardModel::Room).data().toString(), u"Room 7"_s);
        QCOMPARE(grid->model()->index(0, RoomBoardModel::State).data().toString(), u"Online"_s);
        QCOMPARE(grid->model()->index(0, RoomBoardModel::NowPlaying).data().toString(),
                 u"00008 Moon River - The Artists"_s);
        QCOMPARE(grid->model()->index(1, RoomBoardModel::State).data().toString(), u"Offline"_s);
        QCOMPARE(window.findChild<QLabel *>(u"Label_Rooms"_s)->text(), u"2 rooms, 1 online"_s);

        // The room falls silent: offline at a later poll.
        db.exec(db.config().engine == DatabaseConfig::SQLite
                    ? u"update roomstatus set written = datetime('now', '-31 seconds')"_s
                    : u"update roomstatus set written = current_timestamp - interval '31 seconds'"_s);
        // Every row is aged. Room 9 stays offline, and Room 7 at 31 seconds old turns offline, so
        // the online cutoff lies between 0 and 31 seconds.
        QTRY_COMPARE_WITH_TIMEOUT(grid->model()->index(0, RoomBoardModel::State).data().toString(), u"Offline"_s, 5000);
    }

    void orderShowsHighlightedUntilHandled()
    {
        TestLibrary lib;
        Database db(lib.config());
        TFormDesk window(lib.folder(), lib.config(), testOptions());
        window.show();
        // Waits for one full poll before storing anything, so the baseline is set: a title with no
        // count and no chime.
        QSignalSpy polled(&window.session(), &DeskSession::polled);
        QVERIFY(polled.wait(5000));
        QCOMPARE(window.windowTitle(), u"Servicedesk"_s);
        QCOMPARE(window.chimes(), 0);

        QElapsedTimer sinceStored;
        orderAsRoom(db, u"Room 7"_s, u"Beer"_s, u"12.35"_s, 3);
        // The timer starts only after the store returns, so the logged time runs from stored to
        // shown.
        sinceStored.start();
        auto *grid = window.findChild<QTableView *>(u"Grid_Orders"_s);
        QTRY_COMPARE_WITH_TIMEOUT(grid->model()->rowCount(), 1, OrderShowsWithinMs);
        qInfo("order on screen %lld ms after it was stored", sinceStored.elapsed());
        const QModelIndex what = grid->model()->index(0, ServiceFeedModel::What);
        // The name and quantity come from orderAsRoom's arguments.
        QCOMPARE(what.data().toString(), u"Beer x 3"_s);
        QVERIFY(what.data(ServiceFeedModel::WaitingRole).toBool());
        // The highlight is a background value that is present only while the order waits. A later
        // check confirms it goes once the order is handled.
        QVERIFY(what.data(Qt::BackgroundRole).isValid());
        QCOMPARE(window.windowTitle(), u"Servicedesk - 1 new"_s);
        QCOMPARE(window.chimes(), 1);

        // It stays, and chimes once, however many polls pass.
        polled.clear();
        // Three fresh polls each read the same stored order again. The chime count staying at 1
        // shows that seeing the order again does not chime again.
        QTRY_VERIFY_WITH_TIMEOUT(polled.count() >= 3, 5000);
        QCOMPARE(grid->model()->rowCount(), 1);
        QVERIFY(what.data(ServiceFeedModel::WaitingRole).toBool());
        QCOMPARE(window.chimes(), 1);
        // The database marks nothing as handled until the clerk acts.
        QVERIFY(db.scalar(u"select handled from buymenu"_s).isNull());

        // Btn_Handled acts on the selected row, so the row is selected first.
        grid->selectRow(0);
        window.findChild<QPushButton *>(u"Btn_Handled"_s)->click();
        QTRY_VERIFY_WITH_TIMEOUT(!what.data(ServiceFeedModel::WaitingRole).toBool(), 5000);
        QVERIFY(!db.scalar(u"select handled from buymenu"_s).isNull());
        QCOMPARE(window.windowTitle(), u"Servicedesk"_s);
        QVERIFY(!what.data(Qt::BackgroundRole).isValid());
    }

    void mutedDeskDoesNotChime()
    {
        TestLibrary lib;
        Database db(lib.config());
        TFormDesk window(lib.folder(), lib.config(), testOptions());
        // A fresh library starts with sound on. Unchecking the action is what mutes the window.
        auto *sound = window.findChild<QAction *>(u"Menu_Sound"_s);
        QVERIFY(sound && sound->isChecked());
        sound->setChecked(false);
        QVERIFY(window.muted());
        // A service call from a room, not only a drink order, counts as waiting and raises the
        // title count.
        QVERIFY(ServiceCall(db, RoomIdentity(u"Room 3"_s)).send(u"Two more glasses"_s));
        QTRY_COMPARE_WITH_TIMEOUT(window.session().feed().waitingCount(), 1, OrderShowsWithinMs);
        QCOMPARE(window.windowTitle(), u"Servicedesk - 1 new"_s);
        QCOMPARE(window.chimes(), 0);
        // Kept for the next start.
        TFormDesk again(lib.folder(), lib.config(), testOptions());
        QVERIFY(again.muted());
    }

    void messageReachesThreeSelectedRooms()
    {
        TestLibrary lib;
        Database db(lib.config());
        // All five rooms are written with age 0, so all of them are online and listed on the
        // board.
        const QStringList all{u"Room 1"_s, u"Room 2"_s, u"Room 3"_s, u"Room 4"_s, u"Room 5"_s};
        for (const QString &room : all)
            writeStatusAged(db, roomStatus(room), 0);
        {
            // Written before the window is built, so the combo box holds exactly this one message.
            // The block ends the IniFile before the window opens.
            IniFile ini(SharedConfig::path(lib.folder()));
            ini.load();
            ini.setValue(u"Call Messages"_s, u"Message1"_s, u"Your fruit plate is on its way"_s);
            ini.save();
        }
        TFormDesk window(lib.folder(), lib.config(), testOptions());
        window.show();
        QTRY_COMPARE_WITH_TIMEOUT(window.session().board().rowCount(), 5, 5000);
        auto *message = window.findChild<QComboBox *>(u"ComboBox_Message"_s);
        QCOMPARE(message->count(), 1);
        message->setCurrentIndex(0);
        const QStringList chosen{u"Room 2"_s, u"Room 4"_s, u"Room 5"_s};
        window.selectRooms(chosen);
        QCOMPARE(window.selectedRooms(), chosen);
        window.findChild<QPushButton *>(u"Btn_SendSelected"_s)->click();
        // One stored row for each chosen room: three, not five.
        QTRY_COMPARE_WITH_TIMEOUT(db.scalar(u"select count(*) from managerinfor"_s).toInt(), 3, 5000);
        for (const QString &room : all) {
            // Each room polls as it would on its own. Rooms 2, 4 and 5 get the message once, and
            // Rooms 1 and 3 get nothing.
            const DeskPoll::Result result = DeskPoll(lib.config(), RoomIdentity(room)).poll();
            QCOMPARE(result.messages.size(), chosen.contains(room) ? 1 : 0);
            if (!result.messages.isEmpty())
                QCOMPARE(result.messages.first().text, u"Your fruit plate is on its way"_s);
        }
    }

    void alarmAsksThenRaisesAndAllClearEnds()
    {
        TestLibrary lib;
        Database db(lib.config());
        writeStatusAged(db, roomStatus(u"Room 1"_s), 0);
        writeStatusAged(db, roomStatus(u"Room 2"_s), 0);
        writeStatusAged(db, roomStatus(u"Room 3"_s), 120); // offline: it switches nothing off
        TFormDesk window(lib.folder(), lib.config(), testOptions());
        window.show();
        QTRY_COMPARE_WITH_TIMEOUT(window.session().board().rowCount(), 3, 5000);
        window.findChild<QLineEdit *>(u"Edit_AlarmText"_s)->setText(u"Fire! Leave by the stairs."_s);
        // Reads the alarm setting from the first systemset row, which is the value the rooms read.
        const auto alarmOn = [&] {
            return db.scalar(u"select firealarm from systemset order by id limit 1"_s).toBool();
        };

        // The armed answer goes to the confirmation the alarm button raises. Afterwards seen and
        // the shown text can be checked.
        MessageBoxAnswer no;
        no.arm(QMessageBox::No);
        window.Btn_AlarmClick();
        QVERIFY(no.seen);
        // Rooms 1 and 2 are fresh, and Room 3 at 120 seconds is offline, so the count is 2.
        QVERIFY2(no.text.contains(u"2 rooms are online"_s), qPrintable(no.text));
        QVERIFY2(no.text.contains(u"30 seconds later"_s), qPrintable(no.text));
        // Waits three polls, long enough for a wrongly raised alarm to be stored, before checking
        // that it is still off.
        QTest::qWait(3 * PollMs);
        QVERIFY(!alarmOn());

        MessageBoxAnswer yes;
        yes.arm(QMessageBox::Yes);
        window.Btn_AlarmClick();
        QVERIFY(yes.seen);
        QTRY_VERIFY_WITH_TIMEOUT(alarmOn(), 5000);
        // A room's own poll returns both the alarm and the text typed into Edit_AlarmText.
        const DeskPoll::Result room = DeskPoll(lib.config(), RoomIdentity(u"Room 1"_s)).poll();
        QVERIFY(room.alarm);
        QCOMPARE(room.alarmText, u"Fire! Leave by the stairs."_s);
        // The window learns of the alarm from its own poll, not from the click, which is why this
        // check waits.
        QTRY_VERIFY_WITH_TIMEOUT(window.session().alarm(), 5000);
        auto *allClear = window.findChild<QPushButton *>(u"Btn_AllClear"_s);
        // All-clear is enabled only while the alarm is on; the last check waits for it to be
        // disabled again.
        QVERIFY(allClear->isEnabled());

        allClear->click();
        QTRY_VERIFY_WITH_TIMEOUT(!alarmOn(), 5000);
        QVERIFY(!DeskPoll(lib.config(), RoomIdentity(u"Room 1"_s)).poll().alarm);
        QTRY_VERIFY_WITH_TIMEOUT(!allClear->isEnabled(), 5000);
    }

    void libraryGoingAwayAndComingBack()
    {
        TestLibrary lib;
        {
            // Scoped so that the test's own connection is closed before the outage begins.
            Database db(lib.config());
            writeStatusAged(db, roomStatus(u"Room 1"_s), 0);
        }
        TFormDesk window(lib.folder(), lib.config(), testOptions());
        window.show();
        QTRY_COMPARE_WITH_TIMEOUT(window.session().board().rowCount(), 1, 5000);
        auto *notice = window.findChild<QLabel *>(u"Label_Notice"_s);
        QVERIFY(notice->isHidden());
        // Created after the first poll, so it counts only the outage: 1 when the library goes away
        // and 2 when it comes back.
        QSignalSpy changes(&window.session(), &DeskSession::libraryChanged);

        LibraryOutage outage(lib);
        outage.begin();
        // Ten seconds, because noticing the loss can take a failed connection attempt as well as a
        // poll.
        QTRY_VERIFY_WITH_TIMEOUT(!notice->isHidden(), 10000);
        QVERIFY2(notice->text().startsWith(u"The library cannot be reached"_s), qPrintable(notice->text()));
        QVERIFY(window.session().board().isStale());
        QCOMPARE(window.session().board().rowCount(), 1); // what it knew stays, greyed
        // One notice, however many polls fail; the window goes on answering.
        QTest::qWait(6 * PollMs);
        QCOMPARE(changes.count(), 1);
        // The filter still works on the greyed rows while every poll fails.
        window.findChild<QLineEdit *>(u"Edit_Filter"_s)->setText(u"Room"_s);
        QCOMPARE(window.boardFilter().rowCount(), 1);

        outage.end();
        {
            Database db(lib.config());
            // Stored as soon as the library is back, possibly before the window notices. It must
            // still show up once the window reconnects.
            orderAsRoom(db, u"Room 1"_s, u"Tea"_s, u"4"_s, 1);
        }
        // Allows up to fifteen seconds for the window to reconnect by itself.
        QTRY_VERIFY_WITH_TIMEOUT(notice->isHidden(), 15000);
        QCOMPARE(changes.count(), 2);
        QVERIFY(!window.session().board().isStale());
        QTRY_COMPARE_WITH_TIMEOUT(window.session().feed().waitingCount(), 1, 5000);
    }

    // The menu editor and the bill, through the window's own dialogs.
    void drinksMenuAndBillDialogs()
    {
        TestLibrary lib;
        Database db(lib.config());
        TFormDesk window(lib.folder(), lib.config(), testOptions());
        {
            // Uses the window's session link. loaded fires once the dialog has read the menu and
            // again after each add.
            TFormDrinks drinks(window.session().link(), &window);
            QSignalSpy loaded(&drinks, &TFormDrinks::loaded);
            QVERIFY(loaded.wait(5000));
            drinks.findChild<QLineEdit *>(u"Edit_Name"_s)->setText(u"Beer"_s);
            drinks.findChild<QLineEdit *>(u"Edit_Price"_s)->setText(u"12.35"_s);
            drinks.findChild<QLineEdit *>(u"Edit_Unit"_s)->setText(u"Bottle"_s);
            drinks.Btn_AddClick();
            QVERIFY(loaded.wait(5000));
            QCOMPARE(drinks.drinks().size(), 1);
            // The price reads back exactly as typed, 12.35.
            QCOMPARE(drinks.drinks().first().price->toText(), u"12.35"_s);
            // A second "beer" is refused with the reason, and nothing is stored.
            MessageBoxAnswer refusal;
            refusal.arm();
            QSignalSpy refused(&drinks, &TFormDrinks::refused);
            // Differs from "Beer" only in case, so the refusal shows that the duplicate check
            // ignores case.
            drinks.findChild<QLineEdit *>(u"Edit_Name"_s)->setText(u"BEER"_s);
            drinks.Btn_AddClick();
            QVERIFY(refused.wait(5000));
            QVERIFY2(refusal.text.contains(u"already on the menu"_s), qPrintable(refusal.text));
            // Still one row: the refused drink left nothing in usermenu.
            QCOMPARE(db.scalar(u"select count(*) from usermenu"_s).toInt(), 1);
        }
        // Worked total: 12.35 × 3 = 37.05, plus 0.10 × 1 from the next order, gives the 37.15
        // checked below.
        orderAsRoom(db, u"Room 7"_s, u"Beer"_s, u"12.35"_s, 3);
        orderAsRoom(db, u"Room 7"_s, u"Lemon"_s, u"0.10"_s, 1);
        TFormBill bill(window.session().link(), {u"Room 7"_s}, QString(), &window);
        QSignalSpy loaded(&bill, &TFormBill::loaded);
        bill.setRoom(u"Room 7"_s);
        // Setting the room and then clicking show starts the load that loaded reports.
        bill.Btn_ShowClick();
        QVERIFY(loaded.wait(5000));
        QCOMPARE(bill.findChild<QLabel *>(u"Label_Total"_s)->text(), u"Total: 37.15"_s);
        // One bill line for each order stored for Room 7.
        QCOMPARE(bill.bill().lines().size(), 2);
    }
};

// QTEST_MAIN creates the QApplication that the widgets and timers need, then runs every private
// slot in turn.
QTEST_MAIN(TestDeskWindow)
#include "tst_deskwindow.moc"
