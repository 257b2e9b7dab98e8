// The song book without a database: the shipped template, the template file's
// round trip, cutting a book into pages with its ruled filler rows, and the
// formatting of cells and captions.
#include "manager/report/SongBook.h"
#include "manager/report/SongBookError.h"
#include "manager/report/SongBookTemplateFile.h"

#include <QTest>

namespace {
SongBookTemplate shipped()
{
    return SongBookTemplateFile::read(QStringLiteral(SONGBOOK_TEMPLATE));
}

QList<SongRow> songs(int count)
{
    QList<SongRow> rows;
    for (int i = 1; i <= count; ++i)
        rows.append(SongRow{i, QStringLiteral("Song %1").arg(i), QString(), QStringLiteral("Artist")});
    return rows;
}
} // namespace

class TestSongBookLayout : public QObject
{
    Q_OBJECT

private slots:
    void shippedTemplateDescribesTheBook()
    {
        const SongBookTemplate t = shipped();
        QCOMPARE(t.paper, QSizeF(210, 297));
        QCOMPARE(t.margins, QMarginsF(5, 10, 5, 5));
        QCOMPARE(t.columns, 2);
        QCOMPARE(t.columnWidth, 100.0);
        QCOMPARE(t.headerHeight, 30.0);
        QCOMPARE(t.picture.rect, QRectF(2, 2, 18, 19));
        QVERIFY(!QImage::fromData(t.picture.image).isNull());
        QCOMPARE(t.headerTexts.size(), 1);
        QCOMPARE(t.headerTexts[0].text, QStringLiteral("[my_Title]"));
        QCOMPARE(t.headerTexts[0].rect, QRectF(75, 7, 97, 13));
        QCOMPARE(t.headerTexts[0].color, QColor(0, 0, 128));
        QCOMPARE(t.headingTop, 24.0);
        QCOMPARE(t.headingHeight, 6.0);
        QCOMPARE(t.cells.size(), 3);
        const QStringList headings{QStringLiteral("编号"), QStringLiteral("歌曲名称"), QStringLiteral("歌星")};
        const QList<double> widths{21, 54, 25};
        const QStringList fields{SongField::Serial, SongField::SongName, SongField::Name};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(t.cells[i].heading, headings[i]);
            QCOMPARE(t.cells[i].width, widths[i]);
            QCOMPARE(t.cells[i].field, fields[i]);
        }
        QCOMPARE(t.cells[0].format, QStringLiteral("00000"));
        QCOMPARE(t.rowHeight, 6.0);
        QCOMPARE(t.footerHeight, 10.0);
        QCOMPARE(t.footerTexts.size(), 3);
        QCOMPARE(t.footerTexts[0].text, QStringLiteral("制表日期:"));
        QCOMPARE(t.footerTexts[1].rect.x(), 29.0);
        QCOMPARE(t.footerTexts[2].text, QStringLiteral("[PAGE#] of [TOTALPAGES#]"));
        QCOMPARE(t.footerTexts[2].rect.x(), 145.0);
        // 297 - 10 - 5 - 30 - 10 = 242 mm: forty rows of 6 mm per column.
        QCOMPARE(t.rowsPerColumn(), 40);
    }

    void templateFileRoundTrips()
    {
        SongBookTemplate t = shipped();
        t.margins = QMarginsF(7.5, 11, 4, 6.25);
        t.headerTexts.append(TextBox{QRectF(20, 2, 50, 8), QStringLiteral("KTV \"<&>\" 夜"), FontStyle{}, Qt::red,
                                     Qt::AlignRight, true});
        t.cells[1].font.bold = true;
        t.cells.removeLast();
        const SongBookTemplate again = SongBookTemplateFile::parse(SongBookTemplateFile::serialize(t));
        QCOMPARE(again.margins, t.margins);
        QCOMPARE(again.headerTexts, t.headerTexts);
        QCOMPARE(again.cells, t.cells);
        QVERIFY(again == t);
    }

    void damagedTemplatesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("not json") << QByteArray("[Report]\nPage=A4");
        QTest::newRow("other json") << QByteArray(R"({"format": "something else"})");
        QTest::newRow("no row height") << QByteArray(R"({"format": "song book template", "dataRow": {"height": 0}})");
    }

    void damagedTemplatesAreRefused()
    {
        QFETCH(QByteArray, content);
        QVERIFY_THROWS_EXCEPTION(SongBookError, SongBookTemplateFile::parse(content));
    }

    void pagesAndFillerRows_data()
    {
        QTest::addColumn<int>("songs");
        QTest::addColumn<int>("pages");
        QTest::addColumn<QList<int>>("lastPageRows");    // songs per column on the last page
        QTest::addColumn<QList<int>>("lastPageFillers"); // ruled empty rows per column
        QTest::newRow("empty library") << 0 << 1 << QList<int>{0, 0} << QList<int>{40, 0};
        QTest::newRow("one song") << 1 << 1 << QList<int>{1, 0} << QList<int>{39, 0};
        QTest::newRow("first column full") << 40 << 1 << QList<int>{40, 0} << QList<int>{0, 0};
        QTest::newRow("into the second column") << 45 << 1 << QList<int>{40, 5} << QList<int>{0, 35};
        QTest::newRow("page full") << 80 << 1 << QList<int>{40, 40} << QList<int>{0, 0};
        QTest::newRow("one on the next page") << 81 << 2 << QList<int>{1, 0} << QList<int>{39, 0};
        QTest::newRow("large") << 100000 << 1250 << QList<int>{40, 40} << QList<int>{0, 0};
    }

    void pagesAndFillerRows()
    {
        QFETCH(int, songs);
        QFETCH(int, pages);
        QFETCH(QList<int>, lastPageRows);
        QFETCH(QList<int>, lastPageFillers);
        const SongBook book(shipped(), ::songs(songs), QStringLiteral("T"), QDate(2026, 1, 2));
        QCOMPARE(book.pageCount(), pages);
        const SongBookPage last = book.page(pages - 1);
        QCOMPARE(last.columns.size(), 2);
        for (int c = 0; c < 2; ++c) {
            QCOMPARE(last.columns[c].rowCount, lastPageRows[c]);
            QCOMPARE(last.columns[c].fillerRows, lastPageFillers[c]);
        }
        // Every song is on exactly one page, in order.
        int next = 0;
        for (int p = 0; p < pages; ++p) {
            for (const SongBookPage::Column &column : book.page(p).columns) {
                if (column.rowCount == 0)
                    continue;
                QCOMPARE(column.firstRow, next);
                next += column.rowCount;
                if (p < pages - 1)
                    QCOMPARE(column.fillerRows, 0);
            }
        }
        QCOMPARE(next, songs);
    }

    void fillersStopWhileTheFreeSpaceIsSmall()
    {
        // 242 mm of 10 mm rows: 24 rows leave 2 mm; one row leaves 232 mm, so 23 fillers.
        SongBookTemplate t = shipped();
        t.rowHeight = 10;
        t.fillerMinSpace = 7.94;
        const SongBook book(t, songs(1), QString(), QDate());
        QCOMPARE(book.page(0).columns[0].fillerRows, 23);
        // Demanding more free space than a row leaves one row unruled.
        t.fillerMinSpace = 12;
        QCOMPARE(SongBook(t, songs(1), QString(), QDate()).page(0).columns[0].fillerRows, 22);
    }

    void cellsAreFormatted_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("text");
        QTest::newRow("1") << QVariant(1) << "00000" << "00001";
        QTest::newRow("8") << QVariant(8) << "00000" << "00008";
        QTest::newRow("25") << QVariant(25) << "00000" << "00025";
        QTest::newRow("12345") << QVariant(12345) << "00000" << "12345";
        QTest::newRow("beyond five digits") << QVariant(123456) << "00000" << "123456";
        QTest::newRow("text from the database") << QVariant(QStringLiteral("42")) << "00000" << "00042";
        QTest::newRow("no format") << QVariant(7) << "" << "7";
        QTest::newRow("empty code") << QVariant() << "00000" << "";
    }

    void cellsAreFormatted()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, format);
        QFETCH(QString, text);
        QCOMPARE(SongBook::formatValue(value, format), text);
    }

    void captionsTakeTheirVariables()
    {
        SongBookTemplate t = shipped();
        t.dateFormat = QStringLiteral("yyyy-MM-dd");
        const SongBook book(t, songs(100), QStringLiteral("Play List by Code"), QDate(2026, 12, 3));
        QCOMPARE(book.expand(QStringLiteral("[my_Title]"), 0), QStringLiteral("Play List by Code"));
        QCOMPARE(book.expand(QStringLiteral("[PAGE#] of [TOTALPAGES#]"), 1), QStringLiteral("2 of 2"));
        QCOMPARE(book.expand(QStringLiteral("[DATE]"), 0), QStringLiteral("2026-12-03"));
        QCOMPARE(book.expand(QStringLiteral("[Other]"), 0), QStringLiteral("[Other]"));
    }

    void searchFindsSongsAndArtists()
    {
        QList<SongRow> rows = songs(90);
        rows[85].artist = QStringLiteral("邓丽君");
        const SongBook book(shipped(), rows, QString(), QDate());
        QCOMPARE(book.findRow(QStringLiteral("song 12"), 0), 11);
        QCOMPARE(book.findRow(QStringLiteral("Song 12"), 12), -1); // only what follows `fromRow`
        QCOMPARE(book.findRow(QStringLiteral("邓丽"), 0), 85);
        QCOMPARE(book.pageOfRow(85), 1);
        QCOMPARE(book.findRow(QStringLiteral("00090"), 0), 89);
        QCOMPARE(book.findRow(QStringLiteral("nobody"), 0), -1);
    }
};

QTEST_GUILESS_MAIN(TestSongBookLayout)
#include "tst_songbook_layout.moc"
