// Every export writes a file of its kind that the usual tools read back with
// the rows, and song names from outside stay plain text in every format.
#include "manager/report/CellTextWriter.h"
#include "manager/report/SongBook.h"
#include "manager/report/SongBookError.h"
#include "manager/report/SongBookExport.h"
#include "manager/report/SongBookTemplateFile.h"
#include "report/PdfText.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Holds markup, '&', quotes and ';' so that every format's escaping is exercised.
const QString Tricky = QStringLiteral("<b>Rock & \"Roll\"; Vol. 2</b>");

// Three rows: a CJK name, the tricky name, and a song with no artist. Filler songs from code 100
// onward add pages when asked for.
SongBook sampleBook(int extraSongs = 0)
{
    QList<BookSongRow> rows{
        {1, QStringLiteral("月亮代表我的心"), QString(), QStringLiteral("邓丽君"), QString()},
        {25, Tricky, QString(), QStringLiteral("A&B <Band>"), QString()},
        {12345, QStringLiteral("Lonely Road"), QString(), QString(), QString()},
    };
    for (int i = 0; i < extraSongs; ++i)
        rows.append(
            BookSongRow{100 + i, QStringLiteral("Filler %1").arg(i), QString(), QStringLiteral("X"), QString()});
    return SongBook(SongBookTemplateFile::read(QStringLiteral(SONGBOOK_TEMPLATE)), rows,
                    QStringLiteral("Play List by Code"), QDate(2026, 12, 3));
}

// Returns an empty array when the file cannot be opened, so checks on it fail instead of reading
// nothing silently.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// All XML parts of an xlsx (zip) file, as unzip extracts them.
QString unzipped(const QString &path)
{
    // "unzip -p" writes every member's content to stdout one after another. The wait is at most 30
    // seconds, and a nonzero exit gives an empty string.
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), path});
    unzip.waitForFinished(30000);
    return unzip.exitCode() == 0 ? QString::fromUtf8(unzip.readAllStandardOutput()) : QString();
}
} // namespace

// All files go into one temporary folder, removed with the object when the test ends.
class TestSongBookExports : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

    QString path(const QString &name) const { return m_dir.filePath(name); }

private slots:
    void pdfHoldsThePages()
    {
        SongBookExport::writePdf(sampleBook(), path(u"book.pdf"_s));
        const QString text = pdfText(path(u"book.pdf"_s));
        QVERIFY2(text.contains(u"Play List by Code"_s), qPrintable(text));
        // Only "制表" of the date caption: the PDF writer names the glyph that the
        // CJK face shares between 日 and the radical ⽇ by the radical's code.
        for (const char *expected :
             {"00001", "00025", "12345", "编号", "歌曲名称", "歌星", "制表", "2026-12-03", "1 of 1", "Vol. 2"})
            QVERIFY2(text.contains(QString::fromUtf8(expected)),
                     qPrintable(QString::fromUtf8(expected) + QStringLiteral(" in:\n") + text));
        QVERIFY(text.contains(QStringLiteral("代表我的")));
        QVERIFY(text.contains(QStringLiteral("邓丽君")));
    }

    void longNamesAreCutShort()
    {
        const QList<BookSongRow> rows{
            {1, QStringLiteral("Beginning ") + QString(80, u'x') + QStringLiteral(" ENDING"), QString(),
             QStringLiteral("Orchestra of the Long Name ENDING"), QString()},
            {2, QStringLiteral("我爱你的歌名") + QString(30, QChar(0x6B4C)) + QStringLiteral("结尾"), QString(),
             QString(), QString()},
        };
        // Reuses the shipped template's layout with only the two long rows.
        const SongBook book(sampleBook().layout(), rows, QStringLiteral("T"), QDate(2026, 1, 1));
        SongBookExport::writePdf(book, path(u"long.pdf"_s));
        const QString text = pdfText(path(u"long.pdf"_s));
        QVERIFY2(text.contains(QStringLiteral("Beginning xxx")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Orchestra")));
        QVERIFY(text.contains(QStringLiteral("我爱你的歌名")));
        // "ENDING" ends both the song name and the artist, so its absence shows that both were
        // cut.
        QVERIFY(!text.contains(QStringLiteral("ENDING")));
        QVERIFY(!text.contains(QStringLiteral("结尾")));
        // One ellipsis for each cut cell: the Latin name, the artist and the CJK name.
        QCOMPARE(text.count(QChar(0x2026)), 3);
    }

    void textsNeedingShapingTakeTheTextEngine_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("direct");
        // True means needsNoShaping: Latin, accented Latin, CJK, kana, Hangul and full-width
        // forms. False is expected for Arabic, Thai, Devanagari and an emoji outside the basic
        // plane.
        QTest::newRow("latin") << "Rock & Roll" << true;
        QTest::newRow("accents") << "Café Señor" << true;
        QTest::newRow("chinese") << "月亮代表我的心" << true;
        QTest::newRow("japanese") << "ありがとう" << true;
        QTest::newRow("korean") << "사랑해요" << true;
        QTest::newRow("full width") << "ＡＢＣ１２３" << true;
        QTest::newRow("arabic") << "حبيبي" << false;
        QTest::newRow("thai") << "สวัสดี" << false;
        QTest::newRow("hindi") << "नमस्ते" << false;
        QTest::newRow("emoji") << "Love \U0001F3A4" << false;
    }

    void textsNeedingShapingTakeTheTextEngine()
    {
        QFETCH(QString, text);
        QFETCH(bool, direct);
        QCOMPARE(CellTextWriter::needsNoShaping(text), direct);
    }

    void spreadsheetIsAZipWithTheRows()
    {
        SongBookExport::writeXlsx(sampleBook(), path(u"book.xlsx"_s));
        // An xlsx file is a zip archive, which starts with "PK".
        QVERIFY(readAll(path(u"book.xlsx"_s)).startsWith("PK"));
        const QString xml = unzipped(path(u"book.xlsx"_s));
        QVERIFY(xml.contains(QStringLiteral("月亮代表我的心")));
        QVERIFY(xml.contains(QStringLiteral("歌曲名称")));
        // Both spellings are accepted, because quotes in XML text may appear escaped or not.
        QVERIFY(xml.contains(QStringLiteral("&lt;b&gt;Rock &amp; &quot;Roll&quot;; Vol. 2&lt;/b&gt;"))
                || xml.contains(QStringLiteral("&lt;b&gt;Rock &amp; \"Roll\"; Vol. 2&lt;/b&gt;")));
        // Codes are numbers shown with their zeros.
        QVERIFY(xml.contains(QStringLiteral("<v>12345</v>")));
        // The code is stored as the number 12345 with a five-zero number format, so it shows as
        // "12345" and serial 1 would show as "00001".
        QVERIFY(xml.contains(QStringLiteral("formatCode=\"00000\"")));
    }

    void csvSeparatesWithSemicolons()
    {
        SongBookExport::writeCsv(sampleBook(), path(u"book.csv"_s));
        QByteArray bytes = readAll(path(u"book.csv"_s));
        // The file starts with the UTF-8 byte order mark, and lines end with CRLF.
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        // A heading line and the three rows, with no title line.
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines[0], QStringLiteral("编号;歌曲名称;歌星"));
        QCOMPARE(lines[1], QStringLiteral("00001;月亮代表我的心;邓丽君"));
        // A field with ";" or quotes is quoted, its quotes doubled.
        QCOMPARE(lines[2], QStringLiteral("00025;\"<b>Rock & \"\"Roll\"\"; Vol. 2</b>\";A&B <Band>"));
        // The empty artist leaves a trailing ';'.
        QCOMPARE(lines[3], QStringLiteral("12345;Lonely Road;"));
    }

    void htmlShowsNamesAsPlainText()
    {
        SongBookExport::writeHtml(sampleBook(), path(u"book.html"_s));
        const QString html = QString::fromUtf8(readAll(path(u"book.html"_s)));
        // Markup in names is written as escaped text, never as tags.
        QVERIFY(html.contains(QStringLiteral("<td>&lt;b&gt;Rock &amp; &quot;Roll&quot;; Vol. 2&lt;/b&gt;</td>")));
        QVERIFY(html.contains(QStringLiteral("<td>A&amp;B &lt;Band&gt;</td>")));
        QVERIFY(!html.contains(QStringLiteral("<b>Rock")));
        // Code cells carry the "code" class.
        QVERIFY(html.contains(QStringLiteral("<td class=\"code\">00025</td>")));
        QVERIFY(html.contains(QStringLiteral("<td>月亮代表我的心</td>")));
        QVERIFY(html.contains(QStringLiteral("<th>歌星</th>")));
    }

    void rtfEscapesAndEncodes()
    {
        QList<BookSongRow> rows{{3, QStringLiteral("{\\b evil} 心"), QString(), QString(), QString()}};
        const SongBook book(sampleBook().layout(), rows, QStringLiteral("T"), QDate(2026, 1, 1));
        SongBookExport::writeRtf(book, path(u"book.rtf"_s));
        const QByteArray rtf = readAll(path(u"book.rtf"_s));
        QVERIFY(rtf.startsWith("{\\rtf1"));
        QVERIFY(rtf.trimmed().endsWith('}'));
        QVERIFY(rtf.contains("\\{\\\\b evil\\} \\u24515?"));
        QVERIFY(rtf.contains("00003"));
        // Braces balance, so the name did not close a group.
        int depth = 0;
        // The byte after a backslash is skipped, so escaped braces do not count. The depth never
        // goes below zero and ends at zero.
        for (int i = 0; i < rtf.size(); ++i) {
            if (rtf[i] == '\\') {
                ++i;
                continue;
            }
            depth += rtf[i] == '{' ? 1 : rtf[i] == '}' ? -1 : 0;
            QVERIFY(depth >= 0);
        }
        QCOMPARE(depth, 0);
    }

    void textAlignsTheColumns()
    {
        SongBookExport::writeText(sampleBook(), path(u"book.txt"_s));
        const QStringList lines = QString::fromUtf8(readAll(path(u"book.txt"_s))).split(u'\n');
        QCOMPARE(lines[0], QStringLiteral("Play List by Code"));
        // A song with no artist ends right after its name, with no trailing spaces.
        QVERIFY(lines.contains(QStringLiteral("12345  Lonely Road")));
        int song = -1;
        for (int i = 0; i < lines.size() && song < 0; ++i) {
            if (lines[i].startsWith(QStringLiteral("00001 ")))
                song = i;
        }
        QVERIFY2(song > 0, qPrintable(lines.join(u'\n')));
        // CJK takes two cells: the artist starts where it starts on the other lines.
        const int artistColumn = 5 + 2 + Tricky.size() + 2;
        QCOMPARE(lines[song], QStringLiteral("00001  月亮代表我的心") + QString(artistColumn - 7 - 14, u' ')
                                  + QStringLiteral("邓丽君"));
    }

    void jpegOnePicturePerPage()
    {
        const QStringList one = SongBookExport::writeJpeg(sampleBook(), path(u"one.jpg"_s), 50);
        QCOMPARE(one, QStringList{path(u"one.jpg"_s)});
        const QImage image(path(u"one.jpg"_s));
        // A4 at 50 dpi: 210 × 50 / 25.4 ≈ 413.4, which rounds to 413, and 297 × 50 / 25.4 ≈ 584.6,
        // which rounds to 585.
        QCOMPARE(image.size(), QSize(qRound(210 * 50 / 25.4), qRound(297 * 50 / 25.4)));
        // With 103 rows the book takes two pages, and each picture gets a numbered suffix.
        const QStringList two = SongBookExport::writeJpeg(sampleBook(100), path(u"two.jpg"_s), 50);
        QCOMPARE(two, (QStringList{path(u"two_1.jpg"_s), path(u"two_2.jpg"_s)}));
        QVERIFY(!QImage(path(u"two_2.jpg"_s)).isNull());
    }

    void formatsFollowTheSuffix_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("format");
        // Suffixes match regardless of case, and "jpeg" and "htm" are accepted.
        QTest::newRow("pdf") << "a.PDF" << int(SongBookExport::Format::Pdf);
        QTest::newRow("xlsx") << "a.xlsx" << int(SongBookExport::Format::Xlsx);
        QTest::newRow("jpeg") << "a.jpeg" << int(SongBookExport::Format::Jpeg);
        QTest::newRow("htm") << "a.htm" << int(SongBookExport::Format::Html);
        QTest::newRow("csv") << "a.csv" << int(SongBookExport::Format::Csv);
        QTest::newRow("unknown") << "a.doc" << -1;
    }

    void formatsFollowTheSuffix()
    {
        QFETCH(QString, file);
        QFETCH(int, format);
        SongBookExport::Format found;
        const bool ok = SongBookExport::formatForFile(file, &found);
        // When formatForFile returns false, found is not read, and -1 stands for an unknown
        // suffix.
        QCOMPARE(ok ? int(found) : -1, format);
    }

    // The headings of the shipped template, measured in the PDF: the code's
    // centred in its cell, the names' starting where their columns' texts start.
    void headingsAlignAsTheirColumns_data()
    {
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("cellText"); // of the first song, in the same column
        QTest::addColumn<double>("cellLeft");  // mm from the paper's left edge, first page column
        QTest::addColumn<double>("cellWidth");
        QTest::addColumn<bool>("centred");
        // The code cell spans 5 to 26 mm, so its heading should be centred at 15.5 mm. No cell
        // text is needed for the centred check.
        QTest::newRow("code") << u"编号"_s << QString() << 5.0 << 21.0 << true;
        QTest::newRow("song name") << u"歌曲名称"_s << u"Song"_s << 26.0 << 54.0 << false;
        QTest::newRow("artist") << u"歌星"_s << u"Singer"_s << 80.0 << 25.0 << false;
    }

    void headingsAlignAsTheirColumns()
    {
        QFETCH(QString, heading);
        QFETCH(QString, cellText);
        QFETCH(double, cellLeft);
        QFETCH(double, cellWidth);
        QFETCH(bool, centred);
        QList<BookSongRow> rows;
        // 60 songs fill the first page column's 40 rows and put 20 in the second, so both page
        // columns have a first song.
        for (int i = 1; i <= 60; ++i)
            rows.append(BookSongRow{i, u"Song %1"_s.arg(i), QString(), u"Singer %1"_s.arg(i), QString()});
        const SongBook book(SongBookTemplateFile::read(QStringLiteral(SONGBOOK_TEMPLATE)), rows, u"T"_s,
                            QDate(2026, 12, 3));
        const QString pdf = path(u"headings.pdf"_s);
        SongBookExport::writePdf(book, pdf);
        const QList<PdfWord> words = pdfWords(pdf);
        QVERIFY(!words.isEmpty());
        // Both page columns: the second's cells start 100 mm further right.
        for (int column = 0; column < 2; ++column) {
            // For example, the song-name cells start at 26 mm in the first page column and at 126
            // mm in the second.
            const double left = cellLeft + 100 * column;
            QRectF headingBox;
            QRectF firstCellBox;
            for (const PdfWord &word : words) {
                // Only words on the first page whose left edge lies within the cell, with 0.5 mm
                // of slack on the left, are kept.
                if (word.page != 0 || word.mm.left() < left - 0.5 || word.mm.left() > left + cellWidth)
                    continue;
                if (word.text == heading)
                    headingBox = word.mm;
                else if (word.text == cellText && firstCellBox.isNull())
                    firstCellBox = word.mm;
            }
            QVERIFY2(!headingBox.isNull(), qPrintable(heading));
            if (centred) {
                // The tolerance is half a millimetre either way.
                QVERIFY2(std::abs(headingBox.center().x() - (left + cellWidth / 2)) < 0.5,
                         qPrintable(u"%1 centred at %2"_s.arg(heading).arg(headingBox.center().x())));
            } else {
                QVERIFY2(!firstCellBox.isNull(), qPrintable(cellText));
                QVERIFY2(
                    std::abs(headingBox.left() - firstCellBox.left()) < 0.5,
                    qPrintable(
                        u"%1 at %2, its column at %3"_s.arg(heading).arg(headingBox.left()).arg(firstCellBox.left())));
                // The heading must also sit within 2 mm of the cell's edge, so the heading and the
                // text cannot both be shifted together.
                QVERIFY2(headingBox.left() < left + 2, qPrintable(u"%1 at %2"_s.arg(heading).arg(headingBox.left())));
            }
        }
    }

    // The book by language heads every language in every table export too, as
    // plain text; edited texts of the prepared pages go in as edited.
    void languageHeadingsInTheTableExports_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QStringList>("expected"); // in this order
        QTest::newRow("csv") << int(SongBookExport::Format::Csv)
                             << QStringList{u"\r\n<English>\r\n00001;Song A;"_s,
                                            u"\r\n国语 & 粤语\r\n00002;改过的歌名;"_s};
        QTest::newRow("html") << int(SongBookExport::Format::Html)
                              << QStringList{u"<th colspan=\"3\">&lt;English&gt;</th>"_s,
                                             u"<th colspan=\"3\">国语 &amp; 粤语</th>"_s, u"<td>改过的歌名</td>"_s};
        QTest::newRow("text") << int(SongBookExport::Format::Text)
                              << QStringList{u"\n<English>\n00001"_s, u"\n国语 & 粤语\n00002"_s, u"改过的歌名"_s};
        QTest::newRow("xlsx") << int(SongBookExport::Format::Xlsx)
                              << QStringList{u"&lt;English&gt;"_s, u"国语 &amp; 粤语"_s, u"改过的歌名"_s};
    }

    void languageHeadingsInTheTableExports()
    {
        QFETCH(int, format);
        QFETCH(QStringList, expected);
        // The fifth field is the language, used as the heading text. Its markup and '&' check the
        // escaping of headings.
        const QList<BookSongRow> rows{{1, u"Song A"_s, QString(), QString(), u"<English>"_s},
                                      {2, u"Song B"_s, QString(), QString(), u"国语 & 粤语"_s}};
        SongBook book(SongBookTemplateFile::read(QStringLiteral(SONGBOOK_TEMPLATE)), rows, u"Play List by Language"_s,
                      QDate(2026, 12, 3), SongField::Language);
        // This edits the second song's name. The exports must print the edited text, and "Song B"
        // must not appear.
        book.setText(PageObject{PageObject::Cell, 0, 1, 1}, u"改过的歌名"_s);
        const QString file = path(u"language.out"_s);
        SongBookExport::write(book, SongBookExport::Format(format), file);
        const QString text = SongBookExport::Format(format) == SongBookExport::Format::Xlsx
                                 ? unzipped(file)
                                 : QString::fromUtf8(readAll(file));
        // Each expected part is searched for after the end of the one before, so the parts must
        // appear in order.
        qsizetype at = 0;
        for (const QString &part : expected) {
            const qsizetype found = text.indexOf(part, at);
            QVERIFY2(found >= 0, qPrintable(part + u" after "_s + QString::number(at) + u" in:\n"_s + text.left(3000)));
            at = found + part.size();
        }
        QVERIFY(!text.contains(u"Song B"_s));
    }

    void unwritablePlacesGiveAMessage_data()
    {
        QTest::addColumn<int>("format");
        // One data row per export format, named by its suffix.
        for (const SongBookExport::FormatInfo &info : SongBookExport::formats())
            QTest::newRow(qPrintable(info.suffix)) << int(info.format);
    }

    void unwritablePlacesGiveAMessage()
    {
        QFETCH(int, format);
        // The folder does not exist, so every format must fail with a SongBookError.
        const QString nowhere = path(u"no/such/folder/book.out"_s);
        QVERIFY_THROWS_EXCEPTION(SongBookError,
                                 SongBookExport::write(sampleBook(), SongBookExport::Format(format), nowhere));
    }
};

QTEST_MAIN(TestSongBookExports)
#include "tst_songbook_exports.moc"
