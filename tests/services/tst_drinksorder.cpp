// The drinks order and the service call against a real library on both
// engines: lines and quantities, an order stored whole with the room's name
// and exact prices, a failing line that stores nothing and is named, blank
// calls, the ready-made messages, and the price columns' upgrade.
#include "ServicesFixture.h"
#include "player/services/DrinksOrder.h"
#include "player/services/Price.h"
#include "player/services/RoomIdentity.h"
#include "player/services/ServiceCall.h"
#include "player/services/ServicesConfig.h"
#include "shared/Database.h"
#include "shared/SchemaInstaller.h"
#include "shared/SchemaVersion.h"

#include <QFile>
#include <QHostInfo>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// True when the tests run on SQLite. It gates the check on the stored type, which only SQLite has.
bool sqlite()
{
    return TestLibrary::engineUnderTest() == DatabaseConfig::SQLite;
}

// The menu of the tests: a price with cents, one below a unit, a whole one,
// and one without a price.
void fillMenu(const Database &db)
{
    // Prices are passed as text with four places, the form the library stores.
    const auto add = [&](const QString &name, const QVariant &price, const QString &unit) {
        db.exec(u"insert into usermenu (name, price, unit) values (?, ?, ?)"_s, {name, price, unit});
    };
    add(u"Beer"_s, u"12.3500"_s, u"Bottle"_s);
    add(u"Lemon tea"_s, u"0.1000"_s, u"Cup"_s);
    add(u"Guinness's Stout"_s, u"12.0000"_s, u"Pint"_s);
    // Broken has an ordinary price. It fails in failingLineStoresNothingAndIsNamed only because
    // rejectBrokenOrderLines makes the library refuse it.
    add(u"Broken"_s, u"5.0000"_s, u"Glass"_s);
    // This is a null value of string type, the menu row without a price.
    add(u"Mystery"_s, QVariant(QMetaType::fromType<QString>()), u"Glass"_s);
}

// Returns the first menu item with exactly this name, or a default MenuItem when there is none.
MenuItem menuItem(const QList<MenuItem> &menu, const QString &name)
{
    for (const MenuItem &item : menu) {
        if (item.name == name)
            return item;
    }
    return {};
}

// One buymenu row as stored, with the price kept as text so the exact digits can be compared.
struct StoredLine {
    QString room;
    QString name;
    QString price;
    int quantity = 0;
};

// Reads the stored order lines in id order, which is the order they were stored in.
// Price::columnAsText turns the price column into text in the query itself, so both engines give
// the same text form.
QList<StoredLine> storedOrder(const Database &db)
{
    QList<StoredLine> lines;
    QSqlQuery q =
        db.exec(u"select roomno, name, %1, quantity from buymenu order by id"_s.arg(Price::columnAsText(u"price"_s)));
    while (q.next())
        lines.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toInt()});
    return lines;
}

} // namespace

class TestDrinksOrder : public QObject
{
    Q_OBJECT
private slots:
    void menuLinesAndQuantities()
    {
        TestLibrary lib;
        Database db(lib.config());
        fillMenu(db);
        DrinksOrder order(db, RoomIdentity(u"Room 7"_s), u"$"_s);
        const QList<MenuItem> menu = order.loadMenu();
        QCOMPARE(menu.size(), 5);
        // The short price form drops trailing zeros, so the stored 12.3500 reads 12.35. A row
        // without a price gives an empty text.
        QCOMPARE(menuItem(menu, u"Beer"_s).priceText, u"12.35"_s);
        QCOMPARE(menuItem(menu, u"Mystery"_s).priceText, QString());

        const int stout = order.addLine(menuItem(menu, u"Guinness's Stout"_s));
        const int beer = order.addLine(menuItem(menu, u"Beer"_s));
        // A line is shown as name, four blanks, "Price:", the short price, the currency and
        // "/unit". A whole price shows no places: 12.0000 becomes 12.
        QCOMPARE(order.displayLine(stout), u"Guinness's Stout    Price:12$/Pint"_s);
        QCOMPARE(order.displayLine(beer), u"Beer    Price:12.35$/Bottle"_s);
        // A new line starts with quantity 6. The quantity is written as " 6", with a leading
        // blank.
        QCOMPARE(DrinksOrder::quantityText(order.line(beer).quantity), u" 6"_s);

        // Increase adds one, taking the stout from 6 to 7.
        QVERIFY(order.increase(stout));
        QCOMPARE(order.line(stout).quantity, 7);
        for (int i = 0; i < 5; ++i)
            QVERIFY(order.decrease(beer));
        // Five decreases take the beer from 6 to 1. The next decrease still returns true but
        // leaves the quantity at 1.
        QCOMPARE(order.line(beer).quantity, 1);
        QVERIFY(order.decrease(beer));
        QCOMPARE(order.line(beer).quantity, 1);

        // No row selected: nothing changes, and the page says so.
        QVERIFY(!order.increase(-1));
        QVERIFY(!order.decrease(2));
        QVERIFY(!order.removeLine(-1));
        QCOMPARE(order.lineCount(), 2);

        // The same drink twice makes two lines; deleting takes the given one.
        order.addLine(menuItem(menu, u"Beer"_s));
        // The lines were stout (0), beer (1) and a second beer (2). Removing 1 moves the second
        // beer, still at its starting 6, to index 1.
        QVERIFY(order.removeLine(beer));
        QCOMPARE(order.lineCount(), 2);
        QCOMPARE(order.line(1).name, u"Beer"_s);
        QCOMPARE(order.line(1).quantity, 6);
    }

    void orderIsStoredWithRoomAndExactPrices_data()
    {
        // An empty setting means no room name is written to the config file.
        // RoomIdentity::fromConfig then falls back to the host name, as the expected room shows.
        QTest::addColumn<QString>("roomSetting");
        QTest::newRow("room named by the venue") << u"Room 7"_s;
        QTest::newRow("host name") << QString();
    }
    void orderIsStoredWithRoomAndExactPrices()
    {
        QFETCH(QString, roomSetting);
        TestLibrary lib;
        if (!roomSetting.isEmpty())
            setConfigValue(lib.folder(), ServicesConfig::PlayerSection, ServicesConfig::RoomNameKey, roomSetting);
        const QString room = roomSetting.isEmpty() ? QHostInfo::localHostName() : roomSetting;
        Database db(lib.config());
        fillMenu(db);
        DrinksOrder order(db, RoomIdentity::fromConfig(lib.folder()), u"$"_s);
        const QList<MenuItem> menu = order.loadMenu();
        const int beer = order.addLine(menuItem(menu, u"Beer"_s));
        const int tea = order.addLine(menuItem(menu, u"Lemon tea"_s));
        // The beer goes from 6 to 7 and the tea from 6 to 3. These are the quantities behind the
        // total and the stored rows.
        order.increase(beer);
        for (int i = 0; i < 3; ++i)
            order.decrease(tea);
        QCOMPARE(order.total()->toText(), u"86.75"_s); // 7 x 12.35 + 3 x 0.1

        // The order is stored in one send and then emptied. Both lines carry the same room.
        QVERIFY(order.send());
        QVERIFY(order.isEmpty());
        const QList<StoredLine> stored = storedOrder(db);
        QCOMPARE(stored.size(), 2);
        QCOMPARE(stored[0].room, room);
        QCOMPARE(stored[1].room, room);
        QCOMPARE(stored[0].name, u"Beer"_s);
        QCOMPARE(stored[0].quantity, 7);
        QCOMPARE(stored[1].name, u"Lemon tea"_s);
        QCOMPARE(stored[1].quantity, 3);
        // Kept exactly: four places as written, on either engine.
        QCOMPARE(stored[0].price, u"12.3500"_s);
        QCOMPARE(stored[1].price, u"0.1000"_s);
    }

    // Sending an order with no lines returns false and adds no buymenu row.
    void emptyOrderStoresNothing()
    {
        TestLibrary lib;
        Database db(lib.config());
        DrinksOrder order(db, RoomIdentity(u"Room 7"_s), u"$"_s);
        QVERIFY(!order.send());
        QCOMPARE(db.scalar(u"select count(*) from buymenu"_s).toInt(), 0);
    }

    void failingLineStoresNothingAndIsNamed_data()
    {
        QTest::addColumn<QString>("badDrink");
        QTest::addColumn<QString>("named");
        QTest::newRow("menu row without a price") << u"Mystery"_s << u"Line 2 (Mystery) has no valid price"_s;
        QTest::newRow("library rejects the line") << u"Broken"_s << u"Line 2 (Broken) could not be stored"_s;
    }
    void failingLineStoresNothingAndIsNamed()
    {
        QFETCH(QString, badDrink);
        QFETCH(QString, named);
        TestLibrary lib;
        Database db(lib.config());
        fillMenu(db);
        rejectBrokenOrderLines(db);
        DrinksOrder order(db, RoomIdentity(u"Room 7"_s), u"$"_s);
        const QList<MenuItem> menu = order.loadMenu();
        order.addLine(menuItem(menu, u"Beer"_s));
        order.addLine(menuItem(menu, badDrink));
        order.addLine(menuItem(menu, u"Lemon tea"_s));

        // Send must throw OrderLineError. A normal return reaches QFAIL.
        try {
            order.send();
            QFAIL("the order was sent");
        } catch (const OrderLineError &e) {
            QCOMPARE(e.line(), 1);
            QVERIFY2(e.userText().startsWith(named), qPrintable(e.userText()));
            QVERIFY2(e.userText().contains(u"Nothing was sent"_s), qPrintable(e.userText()));
        }
        // The Beer line before the bad one was not kept either, so the order is stored whole or
        // not at all. All three lines stay on the order so the bad one can be removed.
        QCOMPARE(db.scalar(u"select count(*) from buymenu"_s).toInt(), 0);
        QCOMPARE(order.lineCount(), 3);

        // Without the bad line the order goes, each line once.
        QVERIFY(order.removeLine(1));
        QVERIFY(order.send());
        const QList<StoredLine> stored = storedOrder(db);
        // The retry stores two rows, so the failed attempt left no Beer row behind.
        QCOMPARE(stored.size(), 2);
        QCOMPARE(stored[0].name, u"Beer"_s);
        QCOMPARE(stored[1].name, u"Lemon tea"_s);
    }

    void serviceCall_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("stored");
        // Text that is stored keeps its leading and trailing blanks. Text made only of blanks,
        // like empty text, is not stored.
        QTest::newRow("message as typed") << u"  Two more towels, please  "_s << true;
        QTest::newRow("quotes and markup") << u"<b>Ice</b> for 'Room 7'"_s << true;
        // A call of exactly MaxLength characters is accepted. One more is refused in
        // overlongCallIsRefused.
        QTest::newRow("longest") << QString(ServiceCall::MaxLength, u'x') << true;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("blanks only") << u"    "_s << false;
    }
    void serviceCall()
    {
        QFETCH(QString, text);
        QFETCH(bool, stored);
        TestLibrary lib;
        Database db(lib.config());
        const ServiceCall call(db, RoomIdentity(u"Room 7"_s));
        // Send returns true only when a usercall row was written. That row holds the room and the
        // text exactly as given.
        QCOMPARE(call.send(text), stored);
        QSqlQuery q = db.exec(u"select roomno, information from usercall"_s);
        QCOMPARE(q.next(), stored);
        if (!stored)
            return;
        QCOMPARE(q.value(0).toString(), u"Room 7"_s);
        QCOMPARE(q.value(1).toString(), text);
        QVERIFY(!q.next());
    }

    void overlongCallIsRefused()
    {
        TestLibrary lib;
        Database db(lib.config());
        const ServiceCall call(db, RoomIdentity(u"Room 7"_s));
        // One character over the limit throws VenueError and leaves usercall empty.
        QVERIFY_THROWS_EXCEPTION(VenueError, call.send(QString(ServiceCall::MaxLength + 1, u'x')));
        QCOMPARE(db.scalar(u"select count(*) from usercall"_s).toInt(), 0);
    }

    void readyMadeMessagesComeFromTheConfigFile()
    {
        TestLibrary lib;
        QVERIFY(ServicesConfig::callMessages(lib.folder()).isEmpty());
        const QString section = ServicesConfig::CallMessagesSection;
        setConfigValue(lib.folder(), section, u"Message1"_s, u"Please bring the bill"_s);
        setConfigValue(lib.folder(), section, u"message3"_s, u"The microphone is not working"_s);
        setConfigValue(lib.folder(), section, u"Message4"_s, u"  "_s);
        setConfigValue(lib.folder(), section, u"Message12"_s, u"请送一壶茶"_s);
        // A lower-case "message3" key is read, the blank Message4 is left out, and Message12 comes
        // after message3. That is number order, not text order.
        QCOMPARE(ServicesConfig::callMessages(lib.folder()),
                 (QStringList{u"Please bring the bill"_s, u"The microphone is not working"_s, u"请送一壶茶"_s}));
    }

    // A library of version 2 kept prices as numbers; the upgrade turns them
    // into exact amounts, the same on both engines.
    void priceUpgradeKeepsPricesExactly()
    {
        TestLibrary lib;
        // Rebuilds the library at version 2, when prices were kept as numbers.
        remakeAtVersion(lib, 2);
        const QStringList prices{u"12.35"_s, u"0.1"_s, u"7"_s, u"1234567.8901"_s, u"0.0001"_s};
        {
            Database db(lib.config(), Database::CreateFile);
            WriteTransaction t(db);
            for (const QString &price : prices) {
                // Written as numbers, as a program before the upgrade did.
                db.exec(u"insert into usermenu (name, price, unit) values ('Drink', %1, 'Glass')"_s.arg(price));
                db.exec(u"insert into buymenu (roomno, name, price, quantity) values ('Room 7', 'Drink', %1, 2)"_s.arg(
                    price));
            }
            // The null price checks that the upgrade leaves a missing price missing.
            db.exec(u"insert into usermenu (name, price, unit) values ('No price', null, 'Glass')"_s);
            t.commit();
            // The block closes this connection before the next opening runs the upgrade.
            QCOMPARE(SchemaVersion::stored(db), 2);
        }
        Database db(lib.config()); // upgrades it
        QVERIFY(SchemaVersion::stored(db) >= 3);
        for (const QString &table : {u"usermenu"_s, u"buymenu"_s}) {
            QSqlQuery q = db.exec(
                u"select %1 from %2 where name = 'Drink' order by id"_s.arg(Price::columnAsText(u"price"_s), table));
            QStringList read, expected;
            while (q.next())
                read << q.value(0).toString();
            // The expected values are each price's storage text, for example "0.1" becomes
            // "0.1000".
            for (const QString &price : prices)
                expected << Price::parse(price)->toStorageText();
            QCOMPARE(read, expected); // "12.3500": exact, four places
            // On SQLite every upgraded price must now be of type text or null.
            if (sqlite())
                QCOMPARE(db.scalar(u"select count(*) from %1 where typeof(price) not in ('text', 'null')"_s.arg(table))
                             .toInt(),
                         0);
        }
        QVERIFY(db.scalar(u"select price from usermenu where name = 'No price'"_s).isNull());
        // New rows keep what they are given.
        DrinksOrder order(db, RoomIdentity(u"Room 7"_s), u"$"_s);
        order.addLine(menuItem(order.loadMenu(), u"Drink"_s));
        QVERIFY(order.send());
        // The new line takes the first "Drink" menu row, 12.35, and is stored with four places.
        QCOMPARE(storedOrder(db).last().price, u"12.3500"_s);
    }
};

QTEST_GUILESS_MAIN(TestDrinksOrder)
#include "tst_drinksorder.moc"
