// The character set of lyric files: a byte-order mark, else the file's own
// label, else detection among the six we accept, else the venue's code page.
// The lines are encoded here from Unicode, so the table reads as text.
#include "shared/LyricsEncoding.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QTest>

using namespace Qt::StringLiterals;

using Basis = LyricsEncoding::Basis;
// Lets Basis serve as a test data column and be read with QFETCH.
Q_DECLARE_METATYPE(LyricsEncoding::Basis)

namespace {

// Language ids of the venue, passed to LyricsEncoding::of for the code page used when nothing else
// decides; codePages checks their mapping.
constexpr quint16 English = 0x0409;
constexpr quint16 Taiwan = 0x0404;
constexpr quint16 Mainland = 0x0804;

// Lines for the detection rows. Simplified and Traditional hold the same lyric, so GB18030 and
// Big5 are tried on alike text.
const QString Simplified = u"[00:12.30]甜蜜蜜你笑得甜蜜蜜好像花儿开在春风里开在春风里"_s;
const QString Traditional = u"[00:12.30]甜蜜蜜你笑得甜蜜蜜好像花兒開在春風裡開在春風裡"_s;
const QString Japanese = u"[00:05.00]さくら さくら 弥生の空は 見わたす限り"_s;
const QString Korean = u"[00:05.00]아리랑 아리랑 아라리요 아리랑 고개로 넘어간다"_s;
const QString French = u"[00:05.00]Où est la fête? Ça va très bien, déjà vu"_s;

// The names of every language's code page and every subtitle character set.
QSet<QByteArray> handedOutNames()
{
    QSet<QByteArray> names;
    // The step is 1 plus the low ten bits divided by 64. For example, 0x0409 steps by 1 + 9/64 = 1
    // and 0x03C0 by 1 + 960/64 = 16, so ids with low bits under 64 are taken one by one while the
    // loop stays short.
    for (int id = 0; id < 0x10000; id += 1 + (id & 0x3FF) / 0x40)
        names << LyricsEncoding::codePage(quint16(id));
    for (int charset = 0; charset < 256; ++charset)
        names << LyricsEncoding::fromWindowsCharset(charset);
    // A null name is not a handed-out name, so it is removed before the tests use the set.
    names.remove(QByteArray());
    return names;
}

} // namespace

class TestLyricsEncoding : public QObject
{
    Q_OBJECT

private slots:
    void decodes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("writtenIn");
        QTest::addColumn<QByteArray>("mark");
        QTest::addColumn<QByteArray>("declared");
        QTest::addColumn<int>("languageId");
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<Basis>("basis");

        // Detection, in a venue whose code page would read the line wrongly.
        QTest::newRow("UTF-8") << Simplified << "UTF-8"_ba
                               << ""_ba
                               << ""_ba << int(Taiwan) << "UTF-8"_ba << Basis::Detected;
        QTest::newRow("GB18030") << Simplified << "GB18030"_ba
                                 << ""_ba
                                 << ""_ba << int(Taiwan) << "GB18030"_ba << Basis::Detected;
        QTest::newRow("Big5") << Traditional << "Big5"_ba
                              << ""_ba
                              << ""_ba << int(Mainland) << "Big5"_ba << Basis::Detected;
        QTest::newRow("Shift_JIS") << Japanese << "Shift_JIS"_ba
                                   << ""_ba
                                   << ""_ba << int(Mainland) << "Shift_JIS"_ba << Basis::Detected;
        QTest::newRow("EUC-KR") << Korean << "EUC-KR"_ba
                                << ""_ba
                                << ""_ba << int(Mainland) << "windows-949"_ba << Basis::Detected;
        QTest::newRow("Windows-1252") << French << "windows-1252"_ba
                                      << ""_ba
                                      << ""_ba << int(Mainland) << "windows-1252"_ba << Basis::Detected;

        // Byte-order marks win over everything, even a label that says otherwise.
        QTest::newRow("UTF-8 with mark") << Korean << "UTF-8"_ba
                                         << "\xEF\xBB\xBF"_ba
                                         << "CP1252"_ba << int(Taiwan) << "UTF-8"_ba << Basis::ByteOrderMark;
        QTest::newRow("UTF-16LE with mark") << Japanese << "UTF-16LE"_ba
                                            << "\xFF\xFE"_ba
                                            << ""_ba << int(English) << "UTF-16LE"_ba << Basis::ByteOrderMark;
        QTest::newRow("UTF-16BE with mark") << Japanese << "UTF-16BE"_ba
                                            << "\xFE\xFF"_ba
                                            << ""_ba << int(English) << "UTF-16BE"_ba << Basis::ByteOrderMark;
        // Built with an explicit length, since a plain literal would stop at its first zero byte.
        QTest::newRow("UTF-32LE with mark") << French << "UTF-32LE"_ba << QByteArray("\xFF\xFE\0\0", 4) << ""_ba
                                            << int(English) << "UTF-32LE"_ba << Basis::ByteOrderMark;
        // GB18030 has a four-byte mark of its own, and it counts as a mark like the Unicode ones.
        QTest::newRow("GB18030 with mark") << Simplified << "GB18030"_ba
                                           << "\x84\x31\x95\x33"_ba
                                           << ""_ba << int(Taiwan) << "GB18030"_ba << Basis::ByteOrderMark;

        // A label the file carries.
        QTest::newRow("declared cp1252") << French << "windows-1252"_ba
                                         << ""_ba
                                         << "cp1252"_ba << int(Mainland) << "windows-1252"_ba << Basis::Declared;
        QTest::newRow("declared CP1250 (Czech, which detection cannot tell)")
            << u"[00:01.00]Příliš žluťoučký kůň úpěl ďábelské ódy"_s << "windows-1250"_ba
            << ""_ba
            << "CP1250"_ba << int(English) << "windows-1250"_ba << Basis::Declared;
        QTest::newRow("declared Big5 on a line too short to detect")
            << u"我愛你"_s << "Big5"_ba
            << ""_ba
            << "big5"_ba << int(Mainland) << "Big5"_ba << Basis::Declared;
        // The label here is what fromWindowsCharset returns for a subtitle style's charset number,
        // so a style feeds in like any other label. The Thai row is written in TIS-620 yet is
        // named windows-874.
        QTest::newRow("Korean style (129) on a line too short to detect")
            << u"사랑해요"_s << "EUC-KR"_ba
            << ""_ba << LyricsEncoding::fromWindowsCharset(129) << int(English) << "windows-949"_ba << Basis::Declared;
        QTest::newRow("Thai style (222), English venue")
            << u"[00:01.00]ลอยกระทง ลอยกระทง"_s << "TIS-620"_ba
            << ""_ba << LyricsEncoding::fromWindowsCharset(222) << int(English) << "windows-874"_ba << Basis::Declared;
        // AUTO yields no name, so the file falls through to detection.
        QTest::newRow("an AUTO label is no label") << Simplified << "UTF-8"_ba
                                                   << ""_ba
                                                   << "AUTO"_ba << int(English) << "UTF-8"_ba << Basis::Detected;

        // Too little text to detect: the venue's code page.
        QTest::newRow("short GB line, mainland venue") << u"我爱你中国"_s << "GB18030"_ba
                                                       << ""_ba
                                                       << ""_ba << int(Mainland) << "GB18030"_ba << Basis::CodePage;
        QTest::newRow("short Korean line, Korean venue") << u"사랑해요"_s << "windows-949"_ba
                                                         << ""_ba
                                                         << ""_ba << 0x0412 << "windows-949"_ba << Basis::CodePage;
        // A detector answer outside the accepted six, such as Latin-1 here or Cyrillic below, is
        // ignored in favour of the code page.
        QTest::newRow("short Big5 line the detector calls Latin-1, Taiwan venue")
            << u"[00:01.00]我愛你"_s << "Big5"_ba
            << ""_ba
            << ""_ba << int(Taiwan) << "Big5"_ba << Basis::CodePage;
        QTest::newRow("Cyrillic, which detection finds but we do not accept, Russian venue")
            << u"[00:01.00]Подмосковные вечера"_s << "windows-1251"_ba
            << ""_ba
            << ""_ba << 0x0419 << "windows-1251"_ba << Basis::CodePage;
    }

    void decodes()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, writtenIn);
        QFETCH(QByteArray, mark);
        QFETCH(QByteArray, declared);
        QFETCH(int, languageId);
        QFETCH(QByteArray, name);
        QFETCH(Basis, basis);

        // Encodes the Unicode line into the bytes a file would hold. A set QStringEncoder cannot
        // open, or a character the set cannot hold, fails the row before LyricsEncoding is
        // reached.
        QStringEncoder encoder(writtenIn.constData());
        QVERIFY(encoder.isValid());
        const QByteArray bytes = mark + encoder.encode(text);
        QVERIFY(!encoder.hasError());

        // Both ways in must agree: the LyricsEncoding found here, and decodeText in a single call.
        const LyricsEncoding found = LyricsEncoding::of(bytes, declared, quint16(languageId));
        QCOMPARE(found.name, name);
        QCOMPARE(found.basis, basis);
        QCOMPARE(found.decode(bytes), text);
        QCOMPARE(LyricsEncoding::decodeText(bytes, declared, quint16(languageId)), text);
    }

    void labels_data()
    {
        QTest::addColumn<QByteArray>("label");
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("UTF8") << "UTF8"_ba
                              << "UTF-8"_ba;
        QTest::newRow("utf-8") << "utf-8"_ba
                               << "UTF-8"_ba;
        QTest::newRow("GBK") << "GBK"_ba
                             << "GB18030"_ba;
        QTest::newRow("gb2312") << "gb2312"_ba
                                << "GB18030"_ba;
        QTest::newRow("CP950") << "CP950"_ba
                               << "Big5"_ba;
        QTest::newRow("Shift-JIS") << "Shift-JIS"_ba
                                   << "Shift_JIS"_ba;
        QTest::newRow("sjis") << "sjis"_ba
                              << "Shift_JIS"_ba;
        QTest::newRow("EUC-KR") << "EUC-KR"_ba
                                << "windows-949"_ba;
        QTest::newRow("Windows-1251") << "Windows-1251"_ba
                                      << "windows-1251"_ba;
        QTest::newRow("CP1258") << "CP1258"_ba
                                << "windows-1258"_ba;
        // A code page number with no known set, the word LOCALE and a blank label all give an
        // empty name.
        QTest::newRow("CP1259 is no code page") << "CP1259"_ba
                                                << ""_ba;
        QTest::newRow("LOCALE") << "LOCALE"_ba
                                << ""_ba;
        QTest::newRow("blank") << "  "_ba
                               << ""_ba;
    }

    void labels()
    {
        QFETCH(QByteArray, label);
        QFETCH(QByteArray, name);
        QCOMPARE(LyricsEncoding::fromLabel(label), name);
    }

    void codePages_data()
    {
        QTest::addColumn<int>("languageId");
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("Chinese, Taiwan") << int(Taiwan) << "Big5"_ba;
        QTest::newRow("Chinese, Hong Kong") << 0x0C04 << "Big5"_ba;
        QTest::newRow("Chinese, mainland") << int(Mainland) << "GB18030"_ba;
        QTest::newRow("Chinese, Singapore") << 0x1004 << "GB18030"_ba;
        QTest::newRow("Japanese") << 0x0411 << "Shift_JIS"_ba;
        QTest::newRow("Korean") << 0x0412 << "windows-949"_ba;
        QTest::newRow("Polish") << 0x0415 << "windows-1250"_ba;
        QTest::newRow("Thai") << 0x041E << "windows-874"_ba;
        QTest::newRow("English") << int(English) << "windows-1252"_ba;
        // An id with no known code page falls back to windows-1252.
        QTest::newRow("unknown") << 0 << "windows-1252"_ba;
    }

    void codePages()
    {
        QFETCH(int, languageId);
        QFETCH(QByteArray, name);
        QCOMPARE(LyricsEncoding::codePage(quint16(languageId)), name);
    }

    // Every name we can hand out opens a decoder, or files in it would show
    // as Latin-1.
    void everyNameOpensADecoder()
    {
        QSet<QByteArray> names = handedOutNames();
        // Adds names reached only through labels, so aliases must also name a set the decoder can
        // open. At least 15 distinct names must result.
        for (const char *label : {"UTF16", "BIG5HKSCS", "EUCJP", "ISO885915", "KOI8R", "CP874", "CP1253"})
            names << LyricsEncoding::fromLabel(label);
        names.remove(QByteArray());
        QVERIFY(names.size() >= 15);
        for (const QByteArray &name : std::as_const(names))
            QVERIFY2(QStringDecoder(name.constData()).isValid(), name.constData());
    }

    // A name handed out for a code page or a subtitle style's character set
    // reads back as itself when passed on as a file's label (a Korean or
    // Thai style would otherwise fall through to detection).
    void handedOutNamesReadAsLabels()
    {
        const QSet<QByteArray> names = handedOutNames();
        // The Korean and Thai names must be in the set, because those are what the charset numbers
        // 129 and 222 hand out.
        QVERIFY(names.contains("windows-949") && names.contains("windows-874"));
        for (const QByteArray &name : names)
            QCOMPARE(LyricsEncoding::fromLabel(name), name);
    }

    // Damaged bytes decode to replacement characters and never throw away
    // the rest of the line.
    void damagedBytesKeepTheRest()
    {
        // The mark says UTF-8, and the two bytes after "a" cannot occur in UTF-8. They must become
        // replacement characters while the text before and after them survives.
        const QByteArray bytes = "\xEF\xBB\xBF[00:01.00]a\xFF\xFE"_ba + u"b歌"_s.toUtf8();
        const QString text = LyricsEncoding::decodeText(bytes, {}, English);
        QVERIFY(text.startsWith(u"[00:01.00]a"_s));
        QVERIFY(text.endsWith(u"b歌"_s));
        QVERIFY(text.contains(QChar::ReplacementCharacter));
    }
};

QTEST_GUILESS_MAIN(TestLyricsEncoding)
#include "tst_lyricsencoding.moc"
