// The song book without a database: the shipped template, the template file's
// round trip, cutting a book into pages with its ruled filler rows and its
// group headings, the formatting of cells and captions, the objects of a
// prepared page and their edited texts, and prepared books saved and read back.
#include "manager/report/PreparedBookFile.h"
#include "manager/report/SongBook.h"
#include "manager/report/SongBookError.h"
#include "manager/report/SongBookTemplateFile.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Each call reads the template file named by SONGBOOK_TEMPLATE again and returns its own value, so
// a test that edits its template cannot change what the next test sees.
SongBookTemplate shipped()
{
    return SongBookTemplateFile::read(QStringLiteral(SONGBOOK_TEMPLATE));
}

// Row i-1 gets serial i and the name "Song i", so row indexes run one behind the codes: row 89
// holds code 90, which is printed as 00090 with the shipped format.
QList<BookSongRow> songs(int count)
{
    QList<BookSongRow> rows;
    for (int i = 1; i <= count; ++i)
        rows.append(BookSongRow{i, QStringLiteral("Song %1").arg(i), QString(), QStringLiteral("Artist"), QString()});
    return rows;
}
} // namespace

class TestSongBookLayout : public QObject
{
    Q_OBJECT

private slots:
    // Pins the shipped template's numbers that the later tests build on: 40 rows per column and
    // two columns make 80 songs a page, and the data area starts 10 + 30 = 40 mm from the top.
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
        // The three widths add up to the 100 mm column width, and two such columns plus the 5 mm
        // side margins fill the 210 mm paper.
        const QList<double> widths{21, 54, 25};
        const QStringList fields{SongField::Serial, SongField::SongName, SongField::Name};
        // Headings sit as their columns do: the code centred, names from the left.
        const QList<Qt::Alignment> aligns{Qt::AlignHCenter, Qt::AlignLeft, Qt::AlignLeft};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(t.cells[i].heading, headings[i]);
            QCOMPARE(t.cells[i].width, widths[i]);
            QCOMPARE(t.cells[i].field, fields[i]);
            QCOMPARE(t.cells[i].align, aligns[i]);
            QCOMPARE(t.cells[i].headingAlign, aligns[i]);
        }
        QCOMPARE(t.groupField, SongField::Language);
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

    // Changes one value of each kind before the round trip: fractional margins, a caption with
    // quotes, angle brackets, an ampersand and CJK text, a bold cell font, a changed heading
    // alignment, one cell fewer and another group field.
    void templateFileRoundTrips()
    {
        SongBookTemplate t = shipped();
        t.margins = QMarginsF(7.5, 11, 4, 6.25);
        t.headerTexts.append(TextBox{QRectF(20, 2, 50, 8), QStringLiteral("KTV \"<&>\" 夜"), FontStyle{}, Qt::red,
                                     Qt::AlignRight, true});
        t.cells[1].font.bold = true;
        t.cells[1].headingAlign = Qt::AlignRight;
        t.cells.removeLast();
        t.groupField = SongField::Name;
        // The round trip runs through bytes in memory, so no file is written.
        const SongBookTemplate again = SongBookTemplateFile::parse(SongBookTemplateFile::serialize(t));
        QCOMPARE(again.margins, t.margins);
        QCOMPARE(again.headerTexts, t.headerTexts);
        QCOMPARE(again.cells, t.cells);
        // The parts are compared one by one first, so a failure names the part that differs before
        // the comparison of the whole template.
        QVERIFY(again == t);
    }

    // Covers text that is not JSON at all, JSON with another format tag, and a template in the
    // right format whose data row has a zero height.
    void damagedTemplatesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("not json") << QByteArray("[Report]\nPage=A4");
        QTest::newRow("other json") << QByteArray(R"({"format": "something else"})");
        QTest::newRow("no row height") << QByteArray(R"({"format": "song book template", "dataRow": {"height": 0}})");
    }

    // A template written before headings had their own alignment: centred, as they were printed.
    void olderTemplatesCentreTheirHeadings()
    {
        // The cell gives "align" but no heading alignment and the file names no group field, so
        // the defaults apply: headings centred, no grouping.
        const SongBookTemplate t = SongBookTemplateFile::parse(R"({"format": "song book template",
            "dataRow": {"height": 6, "cells": [{"heading": "A", "field": "Serial", "align": "left"}]}})");
        QCOMPARE(t.cells.size(), 1);
        QCOMPARE(t.cells[0].align, Qt::AlignLeft);
        QCOMPARE(t.cells[0].headingAlign, Qt::AlignHCenter);
        QCOMPARE(t.groupField, QString());
    }

    // QTest pairs this function with damagedTemplatesAreRefused_data by name, so the data function
    // need not sit just above it.
    void damagedTemplatesAreRefused()
    {
        QFETCH(QByteArray, content);
        QVERIFY_THROWS_EXCEPTION(SongBookError, SongBookTemplateFile::parse(content));
    }

    // With 80 songs a page, fillers only follow the last song: an empty library still gets one
    // page whose first column is all 40 fillers, and 100000 songs fill exactly 1250 pages.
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
        // The global qualifier is needed because the fetched int named songs hides the helper
        // function.
        const SongBook book(shipped(), ::songs(songs), QStringLiteral("T"), QDate(2026, 1, 2));
        QCOMPARE(book.pageCount(), pages);
        // Safe even for the empty library, since that case still expects one page, so pages - 1 is
        // 0.
        const SongBookPage last = book.page(pages - 1);
        QCOMPARE(last.columns.size(), 2);
        for (int c = 0; c < 2; ++c) {
            QCOMPARE(last.columns[c].rowCount, lastPageRows[c]);
            QCOMPARE(last.columns[c].fillerRows, lastPageFillers[c]);
        }
        // Every song is on exactly one page, in order.
        int next = 0;
        // Walks every page's columns in order; each column with songs must start where the
        // previous one ended, and only the last page may carry fillers.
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
        // A single song, with an empty title and a null date, since captions play no part here.
        const SongBook book(t, songs(1), QString(), QDate());
        QCOMPARE(book.page(0).columns[0].fillerRows, 23);
        // Demanding more free space than a row leaves one row unruled.
        t.fillerMinSpace = 12;
        QCOMPARE(SongBook(t, songs(1), QString(), QDate()).page(0).columns[0].fillerRows, 22);
    }

    // The "00000" format pads to five digits but never cuts a longer number, pads digits given as
    // text as well, leaves the number plain with no format, and turns a null value into empty
    // text.
    void cellsAreFormatted_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("text");
        QTest::newRow("1") << QVariant(1) << "00000"
                           << "00001";
        QTest::newRow("8") << QVariant(8) << "00000"
                           << "00008";
        QTest::newRow("25") << QVariant(25) << "00000"
                            << "00025";
        QTest::newRow("12345") << QVariant(12345) << "00000"
                               << "12345";
        QTest::newRow("beyond five digits") << QVariant(123456) << "00000"
                                            << "123456";
        QTest::newRow("text from the database") << QVariant(QStringLiteral("42")) << "00000"
                                                << "00042";
        QTest::newRow("no format") << QVariant(7) << ""
                                   << "7";
        QTest::newRow("empty code") << QVariant() << "00000"
                                    << "";
    }

    void cellsAreFormatted()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, format);
        QFETCH(QString, text);
        QCOMPARE(SongBook::formatValue(value, format), text);
    }

    // expand takes a zero-based page index: 100 songs need two pages of 80, so index 1 reads "2 of
    // 2"; [DATE] follows the template's dateFormat, and an unknown name in brackets is kept as
    // written.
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

    // findRow matches parts of names, artists and formatted codes regardless of case, and answers
    // with a zero-based row or -1.
    void searchFindsSongsAndArtists()
    {
        QList<BookSongRow> rows = songs(90);
        rows[85].artist = QStringLiteral("邓丽君");
        const SongBook book(shipped(), rows, QString(), QDate());
        QCOMPARE(book.findRow(QStringLiteral("song 12"), 0), 11);
        QCOMPARE(book.findRow(QStringLiteral("Song 12"), 12), -1); // only what follows `fromRow`
        QCOMPARE(book.findRow(QStringLiteral("邓丽"), 0), 85);
        // Row 85 lies past the 80 songs of page 0, so it is on page 1.
        QCOMPARE(book.pageOfRow(85), 1);
        QCOMPARE(book.findRow(QStringLiteral("00090"), 0), 89);
        QCOMPARE(book.findRow(QStringLiteral("nobody"), 0), -1);
    }

    // The book sorted by language starts every language with a heading line;
    // the same rows in another order, or a template without a group field, have none.
    void languageBookHeadsEveryLanguage_data()
    {
        // A heading starts each run of equal languages rather than each language, so English is
        // headed twice, and the empty language is shown as "-".
        QTest::addColumn<QString>("groupField");
        QTest::addColumn<QString>("sortField");
        QTest::addColumn<QStringList>("lines"); // "#" + heading, or the song name
        const QStringList grouped{u"#English"_s, u"S1"_s, u"S2"_s,       u"#国语"_s, u"S3"_s,
                                  u"#-"_s,       u"S4"_s, u"#English"_s, u"S5"_s};
        const QStringList plain{u"S1"_s, u"S2"_s, u"S3"_s, u"S4"_s, u"S5"_s};
        // Headings appear only when the book is sorted by the template's group field; the group
        // field matches that name in any letter case.
        QTest::newRow("by language") << SongField::Language << SongField::Language << grouped;
        QTest::newRow("field in any case") << u"language"_s << SongField::Language << grouped;
        QTest::newRow("by code") << SongField::Language << QString() << plain;
        QTest::newRow("by artist") << SongField::Language << SongField::Name << plain;
        QTest::newRow("no group field") << QString() << SongField::Language << plain;
    }

    // The book keeps the rows in the order given; the sort field passed to it only decides whether
    // group headings are made.
    void languageBookHeadsEveryLanguage()
    {
        QFETCH(QString, groupField);
        QFETCH(QString, sortField);
        QFETCH(QStringList, lines);
        SongBookTemplate t = shipped();
        t.groupField = groupField;
        const QStringList languages{u"English"_s, u"English"_s, u"国语"_s, QString(), u"English"_s};
        QList<BookSongRow> rows = songs(5);
        for (int i = 0; i < 5; ++i) {
            rows[i].songName = u"S%1"_s.arg(i + 1);
            rows[i].language = languages[i];
        }
        // The fifth argument is the sort field; the other tests leave it out and get no headings.
        const SongBook book(t, rows, u"Play List by Language"_s, QDate(2026, 12, 3), sortField);
        QStringList shown;
        for (int line = 0; line < book.lineCount(); ++line) {
            const int row = book.rowOfLine(line);
            // rowOfLine answers a negative number for a heading line, and lineOfRow must map each
            // song back to the line it was found on.
            shown << (row < 0 ? u"#"_s + book.headingText(line) : book.rows().at(row).songName);
            if (row >= 0)
                QCOMPARE(book.lineOfRow(row), line);
        }
        QCOMPARE(shown, lines);
        // Heading lines count in a column's rowCount: all nine lines stand in the first column.
        QCOMPARE(book.page(0).columns.at(0).rowCount, int(lines.size()));
        QCOMPARE(book.pageOfRow(4), 0);
    }

    // Headings take places of songs: the songs after them move on, over pages.
    void headingLinesTakeTheirPlaceOnThePages()
    {
        // 100 English songs, then 60 in 国语: two headings make 162 lines, two more than the 160
        // that two pages hold.
        QList<BookSongRow> rows = songs(160); // exactly two pages without headings
        for (int i = 0; i < rows.size(); ++i)
            rows[i].language = i < 100 ? u"English"_s : u"国语"_s;
        const SongBook book(shipped(), rows, QString(), QDate(), SongField::Language);
        QCOMPARE(book.lineCount(), 162);
        QCOMPARE(book.pageCount(), 3);
        QCOMPARE(book.lineOfRow(99), 100);
        QCOMPARE(book.lineOfRow(100), 102);
        QCOMPARE(book.pageOfRow(159), 2);
        QCOMPARE(book.page(2).columns.at(0).rowCount, 2);
        QVERIFY(book.isHeadingLine(101));
    }

    // With 6 mm rows from 40 mm, y = 43 falls in row 0 and y = 55 in row 2; within a column
    // starting at 5 mm, the code cell covers 0–21 mm, the name 21–75 and the artist 75–100, so x =
    // 40 is a song name and x = 140 the name in the second column, whose first row is 40.
    void objectsOfAPreparedPage_data()
    {
        QTest::addColumn<QPointF>("mm"); // from the paper's top left corner
        QTest::addColumn<int>("kind");   // -1: nothing
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("row");
        // Data rows start at 10 + 30 mm; the columns at 5 and 105 mm.
        QTest::newRow("title") << QPointF(120, 20) << int(PageObject::HeaderText) << 0 << -1;
        QTest::newRow("page number") << QPointF(160, 286) << int(PageObject::FooterText) << 2 << -1;
        QTest::newRow("first code") << QPointF(10, 43) << int(PageObject::Cell) << 0 << 0;
        QTest::newRow("first song name") << QPointF(40, 43) << int(PageObject::Cell) << 1 << 0;
        QTest::newRow("third artist") << QPointF(90, 55) << int(PageObject::Cell) << 2 << 2;
        QTest::newRow("second column") << QPointF(140, 43) << int(PageObject::Cell) << 1 << 40;
        QTest::newRow("past the songs") << QPointF(40, 280) << -1 << 0 << -1;
        // The point lies on the template's picture, yet the test expects no object there.
        QTest::newRow("picture") << QPointF(10, 20) << -1 << 0 << -1;
        QTest::newRow("left margin") << QPointF(2, 43) << -1 << 0 << -1;
    }

    // Fifty songs fill the first column and ten rows of the second; page 0 is searched, and a kind
    // of -1 in the data means objectAt must return nothing.
    void objectsOfAPreparedPage()
    {
        QFETCH(QPointF, mm);
        QFETCH(int, kind);
        QFETCH(int, index);
        QFETCH(int, row);
        const SongBook book(shipped(), songs(50), QString(), QDate());
        const std::optional<PageObject> object = book.objectAt(0, mm);
        QCOMPARE(object.has_value(), kind >= 0);
        if (!object)
            return;
        QCOMPARE(int(object->kind), kind);
        QCOMPARE(object->index, index);
        QCOMPARE(object->row, row);
    }

    void preparedBookRoundTrips()
    {
        // Includes a null code, a code given as text, a name with quotes, brackets, CJK and a line
        // break, and one row in another language, so the file must carry headings and unusual
        // values.
        QList<BookSongRow> rows = songs(130);
        rows[3].serial = QVariant();
        rows[4].serial = u"A-12"_s;
        rows[5].songName = u"KTV \"<&>\" 夜\n"_s;
        rows[6].language = u"国语"_s;
        SongBook book(shipped(), rows, u"Play List by Language"_s, QDate(2026, 12, 3), SongField::Language);
        // As read back below, the second value picks the page, the third the text box or cell, and
        // the last the song row.
        book.setText(PageObject{PageObject::HeaderText, 1, 0, -1}, u"Page two's own title"_s);
        book.setText(PageObject{PageObject::Cell, 0, 1, 7}, u"改过的歌名"_s);
        // The other rows have no language, so the first heading line belongs to the empty
        // language; its text is replaced here all the same.
        book.setText(PageObject{PageObject::GroupHeading, 0, 0, -1}, u"English songs"_s);

        // Saved and read back in memory; the later checks compare every page, line, caption and
        // cell, not just the settings.
        const SongBook again = PreparedBookFile::parse(PreparedBookFile::serialize(book));
        QVERIFY(again.layout() == book.layout());
        QCOMPARE(again.title(), book.title());
        QCOMPARE(again.date(), book.date());
        QCOMPARE(again.sortField(), book.sortField());
        QCOMPARE(again.edits(), book.edits());
        QCOMPARE(again.pageCount(), book.pageCount());
        QCOMPARE(again.lineCount(), book.lineCount());
        // Page for page: the same lines in the same places, the same texts.
        for (int page = 0; page < book.pageCount(); ++page) {
            for (int c = 0; c < book.page(page).columns.size(); ++c) {
                const SongBookPage::Column a = again.page(page).columns.at(c);
                const SongBookPage::Column b = book.page(page).columns.at(c);
                QCOMPARE(a.firstRow, b.firstRow);
                QCOMPARE(a.rowCount, b.rowCount);
                QCOMPARE(a.fillerRows, b.fillerRows);
            }
            for (int box = 0; box < book.layout().headerTexts.size(); ++box)
                QCOMPARE(again.headerText(page, box), book.headerText(page, box));
            for (int box = 0; box < book.layout().footerTexts.size(); ++box)
                QCOMPARE(again.footerText(page, box), book.footerText(page, box));
        }
        for (int line = 0; line < book.lineCount(); ++line) {
            QCOMPARE(again.rowOfLine(line), book.rowOfLine(line));
            QCOMPARE(again.headingText(line), book.headingText(line));
        }
        for (int row = 0; row < rows.size(); ++row) {
            // Serials are compared with the input rows, so a null code and a text code must come
            // back unchanged.
            QCOMPARE(again.rows().at(row).serial, rows.at(row).serial);
            for (int c = 0; c < book.layout().cells.size(); ++c)
                QCOMPARE(again.cellText(row, c), book.cellText(row, c));
        }
        QCOMPARE(again.headerText(1, 0), u"Page two's own title"_s);
        QCOMPARE(again.cellText(7, 1), u"改过的歌名"_s);
        QCOMPARE(again.headingText(0), u"English songs"_s);
    }

    // Messages are checked as prefixes, so the details that follow them can vary.
    void damagedPreparedBooksAreRefused_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        QTest::newRow("not json") << QByteArray("%PDF-1.4") << u"The prepared song book is damaged"_s;
        QTest::newRow("a template") << QByteArray(R"({"format": "song book template"})")
                                    << u"The file is not a prepared song book."_s;
        QTest::newRow("no layout") << QByteArray(R"({"format": "prepared song book", "version": 1})")
                                   << u"The prepared song book is damaged: it holds no page layout"_s;
        QTest::newRow("cut row") << QByteArray(R"({"format": "prepared song book", "version": 1,
            "template": {"format": "song book template", "dataRow": {"height": 6}}, "rows": [[1, "A"]]})")
                                 << u"The prepared song book is damaged: a song has 2 fields instead of 5"_s;
        QTest::newRow("newer") << QByteArray(R"({"format": "prepared song book", "version": 99})")
                               << u"The prepared song book was saved by a newer version of the program."_s;
    }

    // A try block is used instead of QVERIFY_THROWS_EXCEPTION so that the message of the caught
    // error can be checked.
    void damagedPreparedBooksAreRefused()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        try {
            PreparedBookFile::parse(content);
            QFAIL("a damaged prepared book was read");
        } catch (const SongBookError &e) {
            QVERIFY2(e.userText().startsWith(message), qPrintable(e.userText()));
        }
        // Runs for each data row: a path that does not exist must raise the same kind of error as
        // damaged content.
        QVERIFY_THROWS_EXCEPTION(SongBookError, PreparedBookFile::read(u"/no/such/book.tkbook"_s));
    }
};

// Runs the tests with a QCoreApplication, with no GUI application object.
QTEST_GUILESS_MAIN(TestSongBookLayout)
#include "tst_songbook_layout.moc"
