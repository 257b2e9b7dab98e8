// The three books from a library on the engine of this run: the rows each
// prints, their order, the page numbers, the template read afresh for every
// print, and the command line.
#include "manager/report/SongBookCommand.h"
#include "manager/report/SongBookError.h"
#include "manager/report/SongBookExport.h"
#include "manager/report/SongBookSession.h"
#include "report/PdfText.h"
#include "shared/Database.h"
#include "shared/ProgramFolder.h"
#include "support/TestDatabases.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// The py column is filled with a fixed "X"; only the id and name matter to these tests.
void addArtist(const Database &db, int id, const QString &name)
{
    db.exec(u"insert into gxflb (swanid, name, py) values (?, ?, ?)"_s, {id, name, u"X"_s});
}

// The language defaults to 1. The artist id may point to no row, as the orphan's 99 does.
void addSong(const Database &db, int serial, const QString &name, const QVariant &artist, int language = 1)
{
    db.exec(u"insert into vcdgqb (serial, songname, py, yyid, swanid) values (?, ?, ?, ?, ?)"_s,
            {serial, name, u"X"_s, language, artist});
}

// A small library: songs out of code order, an artist inserted after the
// others, and a song whose artist row is missing.
void fillSmallLibrary(const Database &db)
{
    addArtist(db, 1, QStringLiteral("Zed"));
    addArtist(db, 2, QStringLiteral("Amy"));
    addArtist(db, 3, QStringLiteral("Mia"));
    // Serials are inserted as 12345, 25, 1, 7, 3, 40, so any code order in the book comes from
    // sorting and not from insertion. Languages: 1 holds Mia One and Orphan Song, 2 holds Zed Late
    // and Amy One, 3 holds Zed Early and Amy Two.
    addSong(db, 12345, QStringLiteral("Zed Late"), 1, 2);
    addSong(db, 25, QStringLiteral("Amy Two"), 2, 3);
    addSong(db, 1, QStringLiteral("Zed Early"), 1, 3);
    addSong(db, 7, QStringLiteral("Mia One"), 3, 1);
    addSong(db, 3, QStringLiteral("Amy One"), 2, 2);
    addSong(db, 40, QStringLiteral("Orphan Song"), 99, 1);
}

// The song names of the PDF's lines, in the order printed (one column of songs).
QStringList namesInOrder(const QString &pdf)
{
    QStringList names;
    // Matches a five-digit code and then two whitespace-free words, as every fixture name has, for
    // example "00007 Mia One". Only the first match on a line is taken.
    static const QRegularExpression row(QStringLiteral("^\\s*\\d{5}\\s+(\\S+ \\S+)"));
    for (const QString &line : pdfLines(pdf)) {
        const QRegularExpressionMatch m = row.match(line);
        if (m.hasMatch())
            names << m.captured(1);
    }
    return names;
}
} // namespace

// Each test builds its own library, database and session, so the only state carried between tests
// is the session's last title, which init clears.
class TestSongBookBooks : public QObject
{
    Q_OBJECT

private slots:
    // "my_Title" lives as long as the program: each test starts before any print.
    void init() { SongBookSession::setLastTitle(QString()); }

    void booksListTheirSongsInOrder_data()
    {
        QTest::addColumn<int>("order");
        // For the language row: Mia One (7) and Orphan Song (40) in language 1, Amy One (3) and
        // Zed Late (12345) in 2, and Zed Early (1) and Amy Two (25) in 3.
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("title");
        // Serials sorted as numbers: 1, 3, 7, 25, 40, 12345.
        QTest::newRow("by code") << int(SongOrder::ByCode)
                                 << QStringList{u"Zed Early"_s, u"Amy One"_s,     u"Mia One"_s,
                                                u"Amy Two"_s,   u"Orphan Song"_s, u"Zed Late"_s}
                                 << "Play List by Code";
        // Artists by name, each artist's songs by code; where a song without
        // an artist goes is the engine's choice, so it is left out here.
        QTest::newRow("by artist") << int(
            SongOrder::ByArtist) << QStringList{u"Amy One"_s, u"Amy Two"_s, u"Mia One"_s, u"Zed Early"_s, u"Zed Late"_s}
                                   << "Play List by Artist";
        // By the language's number, then code.
        QTest::newRow("by language") << int(SongOrder::ByLanguage)
                                     << QStringList{u"Mia One"_s,  u"Orphan Song"_s, u"Amy One"_s,
                                                    u"Zed Late"_s, u"Zed Early"_s,   u"Amy Two"_s}
                                     << u"Play List by Language"_s;
    }

    void booksListTheirSongsInOrder()
    {
        QFETCH(int, order);
        QFETCH(QStringList, names);
        QFETCH(QString, title);
        TestLibrary lib;
        Database db(lib.config());
        fillSmallLibrary(db);
        // The session looks for the template in the library folder. Without this copy, prepare
        // throws, as templateIsReadAfreshForEveryPrint shows.
        QVERIFY(QFile::copy(QStringLiteral(SONGBOOK_TEMPLATE), lib.folder() + SongBookTemplateFileName));

        SongBookSession session(lib.folder());
        // Empty before any prepare, because init has just cleared the last title.
        QCOMPARE(session.title(), QString());
        const SongBook book = session.prepare(db, SongOrder(order));
        QCOMPARE(session.title(), title);
        // The title is also what the template variable gives; an unknown variable name gives an
        // empty string.
        QCOMPARE(session.variable(u"my_Title"_s), title);
        QCOMPARE(session.variable(u"other"_s), QString());
        const QString pdf = lib.folder() + u"book.pdf"_s;
        SongBookExport::writePdf(book, pdf);

        QStringList printed = namesInOrder(pdf);
        // Removed only for the artist order, where the orphan's place is not fixed.
        if (SongOrder(order) == SongOrder::ByArtist)
            printed.removeAll(u"Orphan Song"_s);
        QCOMPARE(printed, names);
        const QString text = pdfText(pdf);
        QVERIFY(text.contains(title));
        // Six songs fit one page, so the footer reads "1 of 1".
        QVERIFY(text.contains(u"1 of 1"_s));
    }

    // The book by language starts every language with a heading line that
    // names it; a song whose language row is missing comes under "-".
    void languageBookNamesItsLanguages()
    {
        TestLibrary lib;
        Database db(lib.config());
        // The language table is emptied and refilled so that ids 1 to 3 have known names and ids
        // sort in that order.
        db.exec(u"delete from yyflb"_s);
        db.exec(u"insert into yyflb (yyid, name) values (?, ?)"_s, {1, u"English"_s});
        db.exec(u"insert into yyflb (yyid, name) values (?, ?)"_s, {2, u"国语"_s});
        db.exec(u"insert into yyflb (yyid, name) values (?, ?)"_s, {3, u"粤语"_s});
        fillSmallLibrary(db);
        // Language 9 has no row here; serial 50 belongs to Amy.
        addSong(db, 50, u"Lost Tongue"_s, 2, 9);
        QVERIFY(QFile::copy(QStringLiteral(SONGBOOK_TEMPLATE), lib.folder() + SongBookTemplateFileName));
        SongBookSession session(lib.folder());
        const QString pdf = lib.folder() + u"language.pdf"_s;
        SongBookExport::writePdf(session.prepare(db, SongOrder::ByLanguage), pdf);

        // Anchored at the start with no leading space allowed, since each line is trimmed before
        // matching.
        static const QRegularExpression song(u"^\\d{5}\\s+(\\S+ \\S+)"_s);
        const QStringList headings{u"English"_s, u"国语"_s, u"粤语"_s, u"-"_s};
        QStringList printed;
        for (const QString &line : pdfLines(pdf)) {
            const QString text = line.trimmed();
            // A heading counts only when the whole trimmed line equals one of the names.
            if (headings.contains(text))
                printed << u"# "_s + text;
            else if (const QRegularExpressionMatch m = song.match(text); m.hasMatch())
                printed << m.captured(1);
        }
        // The languages follow their ids 1, 2, 3, with songs by code inside each, and the group
        // with the missing language comes last.
        const QStringList expected{u"# English"_s, u"Mia One"_s,  u"Orphan Song"_s, u"# 国语"_s,
                                   u"Amy One"_s,   u"Zed Late"_s, u"# 粤语"_s,      u"Zed Early"_s,
                                   u"Amy Two"_s,   u"# -"_s,      u"Lost Tongue"_s};
        QCOMPARE(printed, expected);

        // The book by code has no language headings.
        SongBookExport::writePdf(session.prepare(db, SongOrder::ByCode), pdf);
        // The same file is overwritten by the book by code, and none of its lines may be a bare
        // heading.
        for (const QString &line : pdfLines(pdf))
            QVERIFY2(!headings.contains(line.trimmed()), qPrintable(line));
    }

    void codesAndMissingArtists()
    {
        TestLibrary lib;
        Database db(lib.config());
        fillSmallLibrary(db);
        QFile::copy(QStringLiteral(SONGBOOK_TEMPLATE), lib.folder() + SongBookTemplateFileName);
        SongBookSession session(lib.folder());
        const QString pdf = lib.folder() + u"book.pdf"_s;
        SongBookExport::writePdf(session.prepare(db, SongOrder::ByCode), pdf);
        const QStringList lines = pdfLines(pdf);
        // Returns the first trimmed line that starts with the code, or an empty string if no line
        // does.
        auto lineOf = [&](const QString &code) {
            for (const QString &line : lines) {
                if (line.trimmed().startsWith(code))
                    return line.trimmed();
            }
            return QString();
        };
        // The '$' anchors require the artist to end the line, so only one page column is in use
        // for six songs. Serial 1 prints as "00001".
        QVERIFY(lineOf(u"00001"_s).contains(QRegularExpression(u"^00001\\s+Zed Early\\s+Zed$"_s)));
        QVERIFY(lineOf(u"00025"_s).contains(QRegularExpression(u"^00025\\s+Amy Two\\s+Amy$"_s)));
        QVERIFY(lineOf(u"12345"_s).contains(QRegularExpression(u"^12345\\s+Zed Late\\s+Zed$"_s)));
        // The song whose artist row is missing is listed, its artist cell empty.
        QVERIFY2(lineOf(u"00040"_s).contains(QRegularExpression(u"^00040\\s+Orphan Song$"_s)),
                 qPrintable(lineOf(u"00040"_s)));
    }

    void pageNumbersCountThePages()
    {
        TestLibrary lib;
        Database db(lib.config());
        addArtist(db, 1, QStringLiteral("歌星"));
        {
            // The 170 inserts go in one write transaction, committed before the session reads
            // them.
            WriteTransaction transaction(db);
            for (int i = 1; i <= 170; ++i)
                addSong(db, i, QStringLiteral("歌 %1").arg(i), 1);
            transaction.commit();
        }
        QFile::copy(QStringLiteral(SONGBOOK_TEMPLATE), lib.folder() + SongBookTemplateFileName);
        SongBookSession session(lib.folder());
        const QString pdf = lib.folder() + u"book.pdf"_s;
        SongBookExport::writePdf(session.prepare(db, SongOrder::ByCode), pdf);
        const QString text = pdfText(pdf);
        // Each page holds two columns of 40 songs, that is 80, so 170 songs fill 80 + 80 + 10,
        // which makes three pages.
        for (const char *page : {"1 of 3", "2 of 3", "3 of 3"})
            QVERIFY2(text.contains(QString::fromUtf8(page)), page);
        QVERIFY(!text.contains(u"4 of"_s));
        // Songs 1-40 in the first column, 41-80 in the second: one printed line holds both.
        QVERIFY2(text.contains(QRegularExpression(u"00001\\s+歌\\s*1\\s+歌星\\s+00041\\s+歌\\s*41\\s+歌星"_s)),
                 qPrintable(text.left(600)));
        // The last serial is printed too, so no song is lost after the page breaks.
        QVERIFY(text.contains(QRegularExpression(u"00170\\s+歌\\s*170\\s+歌星"_s)));
    }

    void templateIsReadAfreshForEveryPrint()
    {
        TestLibrary lib;
        Database db(lib.config());
        fillSmallLibrary(db);
        // The library folder has no template file at this point.
        SongBookSession session(lib.folder());
        // Without the template the book is refused with the message, and the title stays.
        try {
            session.prepare(db, SongOrder::ByArtist);
            QFAIL("a book without a template");
        } catch (const SongBookError &e) {
            QCOMPARE(e.message(), QStringLiteral("Report templet file 'DevidaduSongList.fr3' nonexistence"));
        }
        // A refused print leaves the title as it was, still empty.
        QCOMPARE(session.title(), QString());
        // Loading the template on its own fails in the same way.
        QVERIFY_THROWS_EXCEPTION(SongBookError, session.loadTemplate());

        // The file is found whatever the case of its name.
        QVERIFY(QFile::copy(QStringLiteral(SONGBOOK_TEMPLATE), lib.folder() + u"devidadusonglist.FR3"_s));
        // All six songs of the small library, including the orphan.
        QCOMPARE(session.prepare(db, SongOrder::ByCode).rows().size(), 6);
        QCOMPARE(session.title(), QStringLiteral("Play List by Code"));

        // Deleted between two prints: the second print gives the message.
        QVERIFY(QFile::remove(lib.folder() + u"devidadusonglist.FR3"_s));
        // Every prepare reads the file again, so the removal shows at once.
        QVERIFY_THROWS_EXCEPTION(SongBookError, session.prepare(db, SongOrder::ByCode));
        // The title keeps the last successful print's value.
        QCOMPARE(session.title(), QStringLiteral("Play List by Code"));
    }

    void databaseErrorsCarryTheEngineMessage()
    {
        TestLibrary lib;
        Database db(lib.config());
        QFile::copy(QStringLiteral(SONGBOOK_TEMPLATE), lib.folder() + SongBookTemplateFileName);
        // With the artist table dropped, the failure comes from the database as SqlError, not as
        // SongBookError.
        db.exec(u"drop table gxflb"_s);
        SongBookSession session(lib.folder());
        try {
            session.prepare(db, SongOrder::ByArtist);
            QFAIL("a book without its artist table");
        } catch (const SqlError &e) {
            QVERIFY2(e.message().contains(u"gxflb"_s), qPrintable(e.message()));
        }
    }

    void emptyLibraryGivesOneRuledPage()
    {
        TestLibrary lib;
        Database db(lib.config());
        QFile::copy(QStringLiteral(SONGBOOK_TEMPLATE), lib.folder() + SongBookTemplateFileName);
        SongBookSession session(lib.folder());
        const SongBook book = session.prepare(db, SongOrder::ByCode);
        // Even with no songs there is one page. Its first column is ruled with 40 filler rows, and
        // the column headings still print.
        QCOMPARE(book.pageCount(), 1);
        QCOMPARE(book.page(0).columns[0].fillerRows, 40);
        const QString pdf = lib.folder() + u"book.pdf"_s;
        SongBookExport::writePdf(book, pdf);
        const QString text = pdfText(pdf);
        QVERIFY(text.contains(u"1 of 1"_s));
        QVERIFY(text.contains(QStringLiteral("歌曲名称")));
    }

    void commandLineWritesTheBook()
    {
        TestLibrary lib;
        {
            // The Database lives only in this scope, so it no longer exists when the command runs.
            Database db(lib.config());
            fillSmallLibrary(db);
        }
        QFile::copy(QStringLiteral(SONGBOOK_TEMPLATE), lib.folder() + SongBookTemplateFileName);
        // The command gets only an order word and an output path, so the library and template are
        // found through the program folder set here.
        ProgramFolder::setPath(lib.folder());
        const QString pdf = lib.folder() + u"artist.pdf"_s;
        // Zero means the book was written.
        QCOMPARE(runSongBookCommand({u"artist"_s, pdf}), 0);
        QStringList printed = namesInOrder(pdf);
        printed.removeAll(u"Orphan Song"_s);
        QCOMPARE(printed, (QStringList{u"Amy One"_s, u"Amy Two"_s, u"Mia One"_s, u"Zed Early"_s, u"Zed Late"_s}));
        QVERIFY(pdfText(pdf).contains(u"Play List by Artist"_s));

        // The suffix chooses the export.
        QCOMPARE(runSongBookCommand({u"code"_s, lib.folder() + u"code.csv"_s}), 0);
        QFile csv(lib.folder() + u"code.csv"_s);
        QVERIFY(csv.open(QIODevice::ReadOnly));
        // The CSV holds the song by code with its artist, separated by ';'.
        QVERIFY(QString::fromUtf8(csv.readAll()).contains(u"12345;Zed Late;Zed"_s));

        // These must fail: an order word the command does not accept, a missing output path, and a
        // removed template. The last writes no file at all.
        QVERIFY(runSongBookCommand({u"title"_s, pdf}) != 0);
        QVERIFY(runSongBookCommand({u"code"_s}) != 0);
        QFile::remove(lib.folder() + SongBookTemplateFileName);
        QVERIFY(runSongBookCommand({u"code"_s, lib.folder() + u"none.pdf"_s}) != 0);
        QVERIFY(!QFile::exists(lib.folder() + u"none.pdf"_s));
    }
};

QTEST_MAIN(TestSongBookBooks)
#include "tst_songbook_books.moc"
