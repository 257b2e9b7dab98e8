// Takes the pictures of the desk's window for the documentation, over a
// library made on the spot (SQLite, in a temporary folder): 30 rooms on the
// board, an order and a call waiting, the alarm's confirmation, a bill. Run
// it on an X display of 1920 x 1080 (shoot_desk.sh starts one):
//   DISPLAY=:N desk_screenshots OUTDIR
#include "DeskFixture.h"
#include "servicedesk/core/DrinksMenu.h"
#include "servicedesk/ui/BillDialog.h"
#include "servicedesk/ui/DeskWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QTableView>
#include <QThread>
#include <QTimer>

#include <functional>
#include <tuple>

using namespace Qt::StringLiterals;

namespace {
// Runs pending events, then sleeps 30 ms, per round. The default 15 rounds give repaints and
// timers about half a second.
void settle(int rounds = 15)
{
    for (int i = 0; i < rounds; ++i) {
        QApplication::processEvents();
        QThread::msleep(30);
    }
}

// Checks done once per round, about every 30 ms, for up to 15 s. done is asked once more at the
// end, so a condition met in the last round still counts as true.
bool waitFor(const std::function<bool()> &done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 15000)
        settle(1);
    return done();
}

// The whole screen: the window with whatever dialog is over it.
void grabScreen(const QString &file)
{
    settle();
    // Window id 0 grabs the whole screen, so a dialog over the window is in the picture.
    const QPixmap picture = QGuiApplication::primaryScreen()->grabWindow(0);
    // qFatal ends the program, so a picture that was not written never goes unnoticed.
    if (!picture.save(file))
        qFatal("cannot write %s", qPrintable(file));
    qInfo("%s %dx%d", qPrintable(file), picture.width(), picture.height());
}

void fillVenue(const Database &db)
{
    // Only the dwxxb row with the lowest id gets the venue's name, address, phone and home page.
    db.exec(u"update dwxxb set dwname = ?, dwadd = ?, tel = ?, home = ? where id = (select min(id) from dwxxb)"_s,
            {u"Golden Mic Karaoke"_s, u"18 Harbour Road, Kowloon"_s, u"+852 2345 6789"_s, u"www.goldenmic.example"_s});
    for (const auto &[name, price, unit] :
         {std::tuple{u"Beer"_s, u"12.35"_s, u"Bottle"_s}, std::tuple{u"Lemon slice"_s, u"0.10"_s, u"Piece"_s},
          std::tuple{u"Green tea"_s, u"8.50"_s, u"Pot"_s}, std::tuple{u"Fruit plate"_s, u"45"_s, u"Plate"_s}})
        DrinksMenu::add(db, DrinksMenu::checked(name, price, unit));
    const QStringList songs{u"Moon River"_s, u"月亮代表我的心"_s,   u"Yesterday"_s, u"甜蜜蜜"_s,
                            u"Let It Be"_s,  u"Hotel California"_s, u"朋友"_s,      u"Take Me Home"_s};
    const QStringList artists{u"Andy Williams"_s, u"邓丽君"_s, u"The Beatles"_s, u"邓丽君"_s,
                              u"The Beatles"_s,   u"Eagles"_s, u"周华健"_s,      u"John Denver"_s};
    RoomStatusStore store(db);
    // Rooms 3, 10, 17 and 24 (n % 7 == 3) keep an empty status: no code, song or queue. Each other
    // room n gets code 100 + 37n, song and artist n % 8 and (5n) % 9 waiting; room 12 is also
    // paused.
    for (int n = 1; n <= 30; ++n) {
        RoomStatus status;
        status.version = u"4.0"_s;
        if (n % 7 != 3) {
            status.code = 100 + n * 37;
            status.songName = songs[n % songs.size()];
            status.artist = artists[n % artists.size()];
            status.waiting = (n * 5) % 9;
            status.paused = n == 12;
        }
        RoomStatusRow row;
        // Two digits with a leading zero, so that "Room 01" to "Room 30" sort in number order as
        // text.
        row.room = u"Room %1"_s.arg(n, 2, 10, QLatin1Char('0'));
        row.status = status;
        // Rooms 9 and 23 are written 95 s ago, well past the 30 s that tst_deskcore's online check
        // allows, so they show as offline.
        writeStatusAged(db, row, n == 9 || n == 23 ? 95 : 1);
    }
}
} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc < 2)
        qFatal("usage: desk_screenshots OUTDIR");
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    // SQLite is asked for before the library is made.
    qputenv("VENUE_TEST_ENGINE", "sqlite");
    TestLibrary lib;
    Database db(lib.config());
    fillVenue(db);
    // This order arrives before the window opens, so the feed starts with one row.
    orderAsRoom(db, u"Room 05"_s, u"Green tea"_s, u"8.50"_s, 1);

    TFormDesk::Options options;
    // A fake sink that keeps real time: no sound device is needed.
    options.audioSink = u"fakesink sync=true"_s;
    TFormDesk window(lib.folder(), lib.config(), options);
    window.setGeometry(QGuiApplication::primaryScreen()->geometry());
    window.show();
    // The board must have all 30 rooms and the feed its one order before anything is clicked.
    if (!waitFor([&] { return window.session().board().rowCount() == 30 && window.session().feed().rowCount() == 1; }))
        qFatal("the board did not fill");
    // One handled, then a new order and a call arrive, highlighted.
    window.findChild<QTableView *>(u"Grid_Orders"_s)->selectRow(0);
    // The first order is marked handled, so the next arrivals stand out as new.
    window.Btn_HandledClick();
    orderAsRoom(db, u"Room 14"_s, u"Beer"_s, u"12.35"_s, 3);
    orderAsRoom(db, u"Room 14"_s, u"Lemon slice"_s, u"0.10"_s, 1);
    ServiceCall(db, RoomIdentity(u"Room 21"_s)).send(u"The microphone is not working"_s);
    // Three waiting items: Room 14's two order lines and Room 21's call. The handled order no
    // longer counts.
    if (!waitFor([&] { return window.session().feed().waitingCount() == 3; }))
        qFatal("the orders did not arrive");
    window.selectRooms({u"Room 02"_s, u"Room 04"_s, u"Room 07"_s});
    window.findChild<QComboBox *>(u"ComboBox_Message"_s)->setEditText(u"Happy hour: every second beer is free"_s);
    window.findChild<QLineEdit *>(u"Edit_AlarmText"_s)->setText(u"Fire! Please leave by the nearest exit."_s);
    grabScreen(out + u"/desk-board-1920.png"_s);

    // The alarm button opens a modal box that blocks in its own event loop. The grab is therefore
    // scheduled 300 ms ahead and runs inside that loop. reject then closes the box without
    // confirming.
    QTimer::singleShot(300, &window, [&] {
        grabScreen(out + u"/desk-alarm-1920.png"_s);
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
            box->reject();
    });
    window.Btn_AlarmClick();

    // Room 14's bill should hold its two order lines, the beer and the lemon slice.
    TFormBill bill(window.session().link(), {u"Room 14"_s}, u"Room 14"_s, &window);
    bill.show();
    if (!waitFor([&] { return bill.bill().lines().size() == 2; }))
        qFatal("the bill did not load");
    grabScreen(out + u"/desk-bill-1920.png"_s);
    return 0;
}
