// Songs with hostile names in a printed song book: rebuilt by the generator,
// then the book by code holds every title and artist as named, and its PDF
// prints them.
#include "endtoend/HostileNames.h"
#include "manager/report/SongBookExport.h"
#include "manager/report/SongBookSession.h"
#include "media/TestMedia.h"
#include "report/PdfText.h"
#include "shared/Database.h"

#include <QProcess>
#include <QTest>

using namespace Qt::StringLiterals;
using HostileNames::Song;

namespace {
// The lines a tool prints, each trimmed (fc-list's families: the first of each line).
QStringList outputOf(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    QStringList lines;
    for (const QString &line : QString::fromUtf8(process.readAllStandardOutput()).split(u'\n'))
        if (!line.trimmed().isEmpty())
            lines << line.section(u',', 0, 0).trimmed();
    return lines;
}
} // namespace

class TestHostileNamesBook : public QObject
{
    Q_OBJECT

private slots:
    void bookPrintsEveryName()
    {
        TestLibrary lib;
        const HostileNames::Tree tree(testMedia(u"stereo.mp3"_s));
        const GeneratorResult result = HostileNames::rebuild(lib.config(), tree);
        QVERIFY2(result.succeeded(), qUtf8Printable(result.message));
        QVERIFY(QFile::copy(QStringLiteral(SONGBOOK_TEMPLATE), lib.folder() + SongBookTemplateFileName));

        Database db(lib.config());
        SongBookSession session(lib.folder());
        const SongBook book = session.prepare(db, SongOrder::ByCode);
        QStringList inBook, expected;
        for (const BookSongRow &row : book.rows())
            inBook << row.artist + u" / "_s + row.songName;
        for (const Song &song : HostileNames::songs())
            expected << song.artist + u" / "_s + song.title;
        inBook.sort();
        expected.sort();
        QCOMPARE(inBook, expected);

        const QString pdf = lib.folder() + u"book.pdf"_s;
        SongBookExport::writePdf(book, pdf);
        const QString text = pdfText(pdf);
        QVERIFY(!text.isEmpty());
        // A column may end a long title early: its start is what a reader of
        // the page sees.
        for (const QString &printed :
             {u"It's a \"Quoted\" Song"_s, u"Either|Or"_s, u"Mic Drop"_s, u"100% Pure_Love \\ Backslash"_s,
              u"夜 Night Ночь"_s, u"王菲 Фэй"_s, u"1000 Miles"_s, HostileNames::longTitle().left(28)})
            QVERIFY2(text.contains(printed), qUtf8Printable(printed + u" is not in:\n"_s + text));
        // Arabic comes out in its shaped forms: compatibility folding gives the letters.
        const QString folded = text.normalized(QString::NormalizationForm_KC);
        QVERIFY2(folded.contains(u"ليل"_s) && folded.contains(u"فاي"_s), qUtf8Printable(folded));
        // The emoji are drawn, not left blank: a font that has them is in the
        // PDF (text extraction does not give characters beyond U+FFFF back).
        const QStringList emojiFonts = outputOf(u"fc-list"_s, {u":charset=1f3a4 1f525"_s, u"family"_s});
        QVERIFY2(!emojiFonts.isEmpty(), "no installed font has the emoji (tools/packages.txt)");
        const QString fontsInPdf = outputOf(u"pdffonts"_s, {pdf}).join(u'\n');
        bool embedded = false;
        for (const QString &family : emojiFonts)
            embedded = embedded || fontsInPdf.contains(QString(family).remove(u' '));
        QVERIFY2(embedded, qUtf8Printable(fontsInPdf));
    }
};

QTEST_MAIN(TestHostileNamesBook)
#include "tst_hostilenames_book.moc"
