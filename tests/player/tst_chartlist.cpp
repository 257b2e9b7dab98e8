// The chart pages' lists on the engine of this run: what each page lists in
// which order over a fixture log, this room's own list beside "Top songs"
// only, and the pages read as the grid scrolls, also past a page that came
// back short because a song sung has left the library.
#include "QueueTestDatabase.h"
#include "player/core/ChartList.h"
#include "player/core/PlayOutbox.h"

#include <QTest>

Q_DECLARE_METATYPE(ChartList::Page)

using namespace Qt::StringLiterals;

namespace {
const QDateTime Evening(QDate(2026, 12, 13), QTime(22, 0));

// Songs 1..count, "Song n": even ones new, every fifth a love song, 7 disco.
void addSongs(const Database &library, int count)
{
    QSqlQuery insert = library.prepare(u"insert into vcdgqb (serial, songname, filepath, py, newsong, lovesong, disco) "
                                       u"values (?, ?, ?, 'S', ?, ?, ?)"_s);
    WriteTransaction transaction(library);
    for (int n = 1; n <= count; ++n)
        Database::run(insert, {n, u"Song %1"_s.arg(n), u"/songs/%1.mpg"_s.arg(n), n % 2 == 0, n % 5 == 0, n == 7});
    transaction.commit();
}

void sing(const Database &library, const QString &room, int serial, int times, const QDateTime &at = Evening)
{
    QSqlQuery insert = library.prepare(u"insert into playlog (recordid, roomno, serial, filepath, playedat, seconds) "
                                       u"values (?, ?, ?, ?, ?, 100)"_s);
    WriteTransaction transaction(library);
    for (int i = 0; i < times; ++i)
        Database::run(insert, {PlayOutbox::newRecordId(), room, serial, u"/songs/%1.mpg"_s.arg(serial),
                               PlayOutbox::timeText(at)});
    transaction.commit();
}

QList<int> serialsOf(SongListModel &model)
{
    while (model.canFetchMore({}))
        model.fetchMore({});
    QList<int> serials;
    for (int row = 0; row < model.rowCount(); ++row)
        serials << model.row(row)->serial;
    return serials;
}
} // namespace

class TestChartList : public QObject
{
    Q_OBJECT

private slots:
    void pages_data()
    {
        QTest::addColumn<ChartList::Page>("page");
        QTest::addColumn<QList<int>>("songs");
        QTest::addColumn<QList<int>>("room"); // this room's (A) list beside it
        // Venue: 4 sung 5 times (3 in A), 9 four times (B), 2 and 6 three
        // times each (a tie, by code), 8 once 29 days ago, 3 ten times 30
        // days ago (outside the chart).
        QTest::newRow("top songs") << ChartList::Page::Top << QList<int>{4, 9, 2, 6, 8} << QList<int>{4, 6, 2};
        QTest::newRow("new songs") << ChartList::Page::New << QList<int>{2, 4, 6, 8, 10, 12} << QList<int>{};
        QTest::newRow("love songs") << ChartList::Page::Love << QList<int>{5, 10} << QList<int>{};
        QTest::newRow("disco") << ChartList::Page::Disco << QList<int>{7} << QList<int>{};
    }

    void pages()
    {
        QFETCH(ChartList::Page, page);
        QFETCH(QList<int>, songs);
        QFETCH(QList<int>, room);
        QueueTestDatabase dbs;
        const Database &library = dbs.libraryDb();
        addSongs(library, 12);
        sing(library, u"A"_s, 4, 3);
        sing(library, u"B"_s, 4, 2, Evening.addDays(-3));
        sing(library, u"B"_s, 9, 4);
        sing(library, u"A"_s, 6, 3, Evening.addDays(-1));
        sing(library, u"A"_s, 2, 1);
        sing(library, u"B"_s, 2, 2);
        sing(library, u"B"_s, 8, 1, Evening.addDays(-29));
        sing(library, u"A"_s, 3, 10, Evening.addDays(-30));

        ChartList charts(library, u"A"_s);
        charts.charts().setClock([] { return Evening; });
        SongListModel list;
        SongListModel roomList;
        roomList.open([](int, int) { return QList<SongRow>{SongRow{}}; }); // a list left open from before
        QCOMPARE(charts.open(page, list, roomList), QString());
        QCOMPARE(serialsOf(list), songs);
        QCOMPARE(serialsOf(roomList), room);
        QCOMPARE(roomList.isOpen(), ChartList::hasRoomList(page));
        QCOMPARE(list.row(0)->songName, u"Song %1"_s.arg(songs.first()));
    }

    // More than a page of a ranking, the first page short by a song that
    // has left the library: the grid still reads to the end, in order.
    void readPastAShortPage()
    {
        QueueTestDatabase dbs;
        const Database &library = dbs.libraryDb();
        const int sung = 2 * SongCharts::PageSize + 5;
        addSongs(library, sung);
        // Song n sung n times: the most sung is the last.
        for (int n = 1; n <= sung; ++n)
            sing(library, u"A"_s, n, n);
        library.exec(u"delete from vcdgqb where serial = ?"_s, {sung - 3});

        ChartList charts(library, u"A"_s);
        charts.charts().setClock([] { return Evening; });
        SongListModel list;
        SongListModel roomList;
        QCOMPARE(charts.open(ChartList::Page::Top, list, roomList), QString());
        QCOMPARE(list.rowCount(), SongCharts::PageSize); // a full first page, filled from the second
        QVERIFY(list.canFetchMore({}));
        QList<int> expected;
        for (int n = sung; n >= 1; --n)
            if (n != sung - 3)
                expected << n;
        QCOMPARE(serialsOf(list), expected);
        QCOMPARE(serialsOf(roomList), expected);
        QVERIFY(!list.canFetchMore({}));
        // Opened again: from the top.
        QCOMPARE(charts.open(ChartList::Page::Top, list, roomList), QString());
        QCOMPARE(list.row(0)->serial, sung);
        QCOMPARE(list.rowCount(), SongCharts::PageSize);
    }
};

QTEST_MAIN(TestChartList)
#include "tst_chartlist.moc"
