// Play statistics on the engine of this run: the plays of a fixture log
// counted per song, artist, language and room over a period (its first and
// last days included), the total line, and the report's CSV and XLSX files.
#include "manager/report/PlayStatistics.h"
#include "manager/report/SongBookExport.h"
#include "shared/Database.h"
#include "support/TestDatabases.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Registers the enum with the meta-type system so it can serve as a QTest data column and be read
// back with QFETCH.
Q_DECLARE_METATYPE(PlayStatistics::By)

using namespace Qt::StringLiterals;

// One library and database are filled once in initTestCase and shared by every data row of totals
// and by emptyPeriod. These tests only read the play log, so the order in which they run does not
// change what they see.
class TestPlayStatistics : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestLibrary> m_library;
    // Opened on the library's configuration, so cleanupTestCase resets it before the library.
    std::unique_ptr<Database> m_db;

    // Song `serial` sung `times` times in `room` on `day`.
    void sing(int serial, const QString &room, const QString &day, int times)
    {
        // Each play gets its own record id from the serial, room, day and index. For example,
        // serial 3 in room B on 2026-11-30 with i = 2 gives "r3-B-2026-11-30-2", so repeated plays
        // on one day stay distinct rows.
        for (int i = 0; i < times; ++i)
            m_db->exec(u"insert into playlog (recordid, roomno, serial, filepath, playedat, seconds) "
                       u"values (?, ?, ?, 'x', ?, 200)"_s,
                       {u"r%1-%2-%3-%4"_s.arg(serial).arg(room, day).arg(i), room, serial, day + u" 21:00:00"_s});
    }

private slots:
    // Song One is Ann's in Welsh, Two is Ann's in Basque and Three is Bob's in Basque, so the
    // groupings total differently.
    void initTestCase()
    {
        m_library = std::make_unique<TestLibrary>();
        m_db = std::make_unique<Database>(m_library->config());
        m_db->exec(u"insert into gxflb (swanid, name, py, serial) values (901, 'Ann', 'A', 1), (902, 'Bob', 'B', 2)"_s);
        m_db->exec(u"insert into yyflb (yyid, name) values (901, 'Welsh'), (902, 'Basque')"_s);
        m_db->exec(u"insert into vcdgqb (serial, songname, swanid, yyid) values (1, 'One', 901, 901), "
                   u"(2, 'Two', 901, 902), (3, 'Three', 902, 902)"_s);
        sing(1, u"A"_s, u"2026-11-01"_s, 2); // the first day
        sing(2, u"B"_s, u"2026-11-15"_s, 5);
        sing(3, u"A"_s, u"2026-11-30"_s, 1); // the last day
        sing(3, u"B"_s, u"2026-11-30"_s, 3);
        // The many plays just outside the period (7 and 9) would change every expected total if
        // either end leaked by a day.
        sing(1, u"A"_s, u"2026-10-31"_s, 7); // before the period
        sing(2, u"A"_s, u"2026-12-01"_s, 9); // after it
    }

    void cleanupTestCase()
    {
        m_db.reset();
        m_library.reset();
    }

    void totals_data()
    {
        QTest::addColumn<PlayStatistics::By>("by");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QList<int>>("plays");
        // The expected totals are ordered by plays, highest first: Two 5, Three 1 + 3 = 4, One 2.
        QTest::newRow("song") << PlayStatistics::By::Song << QStringList{u"Two"_s, u"Three"_s, u"One"_s}
                              << QList<int>{5, 4, 2};
        // Ann has One 2 plus Two 5, which is 7; Bob has only Three, which is 4.
        QTest::newRow("artist") << PlayStatistics::By::Artist << QStringList{u"Ann"_s, u"Bob"_s} << QList<int>{7, 4};
        // Basque has Two 5 plus Three 4, which is 9; Welsh has One, which is 2.
        QTest::newRow("language") << PlayStatistics::By::Language << QStringList{u"Basque"_s, u"Welsh"_s}
                                  << QList<int>{9, 2};
        // Room B has 5 + 3 = 8; room A has 2 + 1 = 3.
        QTest::newRow("room") << PlayStatistics::By::Room << QStringList{u"B"_s, u"A"_s} << QList<int>{8, 3};
    }

    void totals()
    {
        QFETCH(PlayStatistics::By, by);
        QFETCH(QStringList, names);
        QFETCH(QList<int>, plays);
        const QDate from(2026, 11, 1);
        const QDate to(2026, 11, 30);
        const QList<PlayStatistics::Line> lines = PlayStatistics::lines(*m_db, by, from, to);
        QStringList gotNames;
        QList<int> gotPlays;
        for (const PlayStatistics::Line &line : lines) {
            gotNames << line.name;
            gotPlays << line.plays;
        }
        QCOMPARE(gotNames, names);
        QCOMPARE(gotPlays, plays);

        // The book adds a total row after the lines. Its 11 (2 + 5 + 1 + 3) is the same for every
        // grouping.
        const SongBook book = PlayStatistics::book(lines, by, from, to, QDate(2026, 12, 2));
        QCOMPARE(book.title(), PlayStatistics::title(by, from, to));
        QCOMPARE(book.rows().size(), lines.size() + 1);
        QCOMPARE(book.rows().last().songName, PlayStatistics::TotalCaption);
        QCOMPARE(book.rows().last().plays.toInt(), 11);
        // The play count is read from the layout's last cell.
        const int playsColumn = int(book.layout().cells.size()) - 1;
        QCOMPARE(book.cellText(0, playsColumn), QString::number(plays.first()));
        // For songs the first cell is the serial padded to five digits, so 2 becomes "00002".
        if (by == PlayStatistics::By::Song)
            QCOMPARE(book.cellText(0, 0), u"00002"_s);

        QTemporaryDir dir;
        const QString csv = dir.filePath(u"plays.csv"_s);
        SongBookExport::write(book, SongBookExport::Format::Csv, csv);
        QFile file(csv);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        QVERIFY2(text.contains(names.first()), qPrintable(text));
        // Fields in the CSV are separated by ';', and the file ends with the total's 11.
        QVERIFY2(text.contains(PlayStatistics::TotalCaption + u';') && text.trimmed().endsWith(u"11"_s),
                 qPrintable(text));
        const QString xlsx = dir.filePath(u"plays.xlsx"_s);
        SongBookExport::write(book, SongBookExport::Format::Xlsx, xlsx);
        QVERIFY(QFile(xlsx).size() > 0);
    }

    // Nothing was sung in 2025, yet the book still holds one row: the total, with 0.
    void emptyPeriod()
    {
        const QList<PlayStatistics::Line> lines =
            PlayStatistics::lines(*m_db, PlayStatistics::By::Song, QDate(2025, 1, 1), QDate(2025, 12, 31));
        QVERIFY(lines.isEmpty());
        const SongBook book = PlayStatistics::book(lines, PlayStatistics::By::Song, QDate(2025, 1, 1),
                                                   QDate(2025, 12, 31), QDate(2026, 1, 1));
        QCOMPARE(book.rows().size(), 1);
        QCOMPARE(book.rows().last().plays.toInt(), 0);
    }
};

QTEST_MAIN(TestPlayStatistics)
#include "tst_playstatistics.moc"
