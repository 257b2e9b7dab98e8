// The phrase dictionary: the line rules of polyphone.db, bad lines skipped
// and counted, UTF-8 copies, the earliest matching word winning, and
// GetPYString taking a word's reading.
#include "manager/text/IMCode.h"
#include "manager/text/PhraseDictionary.h"
#include "textkeys/TextKeysTestSupport.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The fixture reads 长大 zhang da, against its characters' own readings
// chang da; the later, longer 长大成人 line must lose to it. 億 (0x837C) ends
// in the byte of "|". The line with an empty reading is skipped. Mixed line
// ends on purpose.
QByteArray fixture()
{
    QByteArray file;
    file += "# phrase readings, a comment: it has no bar\n";
    // The CRLF ending here, with LF elsewhere, must still let this line load as entry 0.
    file += gbk("长大|zhang da") + "\r\n";
    file += gbk("长大成人|x y z w") + "\n";
    file += gbk("成长|cheng zhang") + "\n";
    // The run of two blanks and a tab must split as one gap, since entry 3 reads exactly {"yin",
    // "hang"}.
    file += gbk("银行|yin  \t hang") + "\n";
    // Blanks around both the word and the reading are trimmed, so entry 4 is 重庆 with {"chong",
    // "qing"}.
    file += gbk("  重庆 | chong qing  ") + "\n";
    file += gbk("的|") + "\n";
    file += gbk("|empty word") + "\n";
    file += gbk("重来 chong lai") + "\n";
    // Entry 5 must be the whole word 億萬 reading q w, so the load must not split at the bar byte
    // inside 億.
    file += gbk("億萬|q w") + "\n";
    // Only the first syllable field is kept: entry 6 is word "a" with the single syllable "b".
    file += "a|b|c\n";
    // This line and the blank one after it are dropped without being counted: skipped stays 2.
    file += "|\n";
    file += "\n";
    return file;
}

} // namespace

// initTestCase loads m_dictionary once, and the data-driven key test shares it; the load tests
// build their own PhraseDictionary or use the process-wide one.
class TestPhraseDictionary : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void entriesFollowTheLineRules();
    void wordsTakeTheirReading_data();
    void wordsTakeTheirReading();
    void missingFileEmptiesTheDictionary();
    void processWideDictionary();
    void badLinesAreSkippedAndCounted_data();
    void badLinesAreSkippedAndCounted();
    void utf8CopyOfTheShippedFile();

private:
    QTemporaryDir m_dir;
    QString m_fixture;
    // Holds the 7 fixture entries in file order once initTestCase has run.
    PhraseDictionary m_dictionary;
};

void TestPhraseDictionary::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_fixture = m_dir.filePath(u"polyphone.db"_s);
    QFile file(m_fixture);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(fixture());
    file.close();
    // The ignored messages are registered before the load that emits them; each one must appear or
    // the test fails.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"line 7 skipped: the reading is empty"_s));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"line 8 skipped: the word is empty"_s));
    const PhraseDictionary::LoadReport report = m_dictionary.load(m_fixture);
    // 7 loaded: 长大, 长大成人, 成长, 银行, 重庆, 億萬 and a; 2 skipped: the empty reading and the empty word.
    // The fixture is GBK, so there is no conversion.
    QVERIFY(report.wholeFile);
    QCOMPARE(report.loaded, 7);
    QCOMPARE(report.skipped, 2);
    QVERIFY(!report.convertedFromUtf8);
}

void TestPhraseDictionary::entriesFollowTheLineRules()
{
    // Left out: the comment, the empty reading, the empty word, the line
    // without a bar, "|", "".
    QCOMPARE(m_dictionary.size(), 7);
    // Entries keep file order, so 长大 comes before 长大成人; the lookup relies on this when the
    // earliest match wins.
    QCOMPARE(m_dictionary.entry(0).word, gbk("长大"));
    QCOMPARE(m_dictionary.entry(1).word, gbk("长大成人"));
    QCOMPARE(m_dictionary.entry(3).syllables, (QList<QByteArray>{"yin", "hang"}));
    QCOMPARE(m_dictionary.entry(4).word, gbk("重庆"));
    QCOMPARE(m_dictionary.entry(4).syllables, (QList<QByteArray>{"chong", "qing"}));
    QCOMPARE(m_dictionary.entry(5).word, gbk("億萬"));
    QCOMPARE(m_dictionary.entry(6).word, QByteArray("a"));
    QCOMPARE(m_dictionary.entry(6).syllables, QList<QByteArray>{"b"});
}

void TestPhraseDictionary::wordsTakeTheirReading_data()
{
    QTest::addColumn<QByteArray>("text");
    // The option bits, as the rows show: 1 gives whole syllables, 2 marks a character without a
    // reading with '?', and 4 keeps symbols.
    QTest::addColumn<int>("options");
    QTest::addColumn<QByteArray>("separator");
    QTest::addColumn<QByteArray>("expected");

    // From the index alone, 长 chang and 大 da would give "cd"; the dictionary's zhang da gives
    // "zd".
    QTest::newRow("word over own readings") << gbk("长大") << 2 << QByteArray() << QByteArray("zd");
    // After a matched word the scan goes on at the next character, so 了 adds its own l.
    QTest::newRow("next character after the word") << gbk("长大了") << 2 << QByteArray() << QByteArray("zdl");
    // Both entries match here; entry 0 长大 wins, then 成 and 人 take c and r. The longer entry would
    // have given "xyzw".
    QTest::newRow("earliest wins over longer") << gbk("长大成人") << 2 << QByteArray() << QByteArray("zdcr");
    // The one-byte 'A' is lowered, and the word is still found when it starts at an odd byte
    // offset.
    QTest::newRow("word after one-byte character") << gbk("A长大") << 2 << QByteArray() << QByteArray("azd");
    // 成长 matches first and is consumed whole, so the following 长大 matches too: cz then zd.
    QTest::newRow("two words in a row") << gbk("成长长大") << 2 << QByteArray() << QByteArray("czzd");
    // Text too short for any word falls back to 长's own reading, chang.
    QTest::newRow("text shorter than word") << gbk("长") << 2 << QByteArray() << QByteArray("c");
    QTest::newRow("blanks and tab in reading") << gbk("银行") << 2 << QByteArray() << QByteArray("yh");
    // With option 1 and no 2 bit, whole syllables come out, each followed by the separator, so a
    // trailing blank remains.
    QTest::newRow("whole syllables separated") << gbk("银行") << 1 << QByteArray(" ") << QByteArray("yin hang ");
    QTest::newRow("trimmed word and reading") << gbk("重庆森林") << 2 << QByteArray() << QByteArray("cqsl");
    // 的 had its empty-reading line skipped, so it keeps its own index reading and gives d.
    QTest::newRow("skipped empty reading, own reading") << gbk("我的歌") << 2 << QByteArray() << QByteArray("wdg");
    QTest::newRow("skipped empty reading, separators") << gbk("我的歌") << 2 << QByteArray("-") << QByteArray("w-d-g-");
    // Without a bar the line is no entry, so 重 keeps its own reading zhong and gives z, not c.
    QTest::newRow("line without bar is no word") << gbk("重来") << 2 << QByteArray() << QByteArray("zl");
    QTest::newRow("bar byte inside a character") << gbk("億萬") << 2 << QByteArray() << QByteArray("qw");
}

void TestPhraseDictionary::wordsTakeTheirReading()
{
    QFETCH(QByteArray, text);
    QFETCH(int, options);
    QFETCH(QByteArray, separator);
    QFETCH(QByteArray, expected);
    QCOMPARE(GetPYString(text, options, separator, m_dictionary), expected);
}

void TestPhraseDictionary::missingFileEmptiesTheDictionary()
{
    PhraseDictionary dictionary;
    // LoadReport converts to bool; it is true for this good load.
    QVERIFY(dictionary.load(m_fixture));
    const PhraseDictionary::LoadReport missing = dictionary.load(m_dir.filePath(u"missing.db"_s));
    // A failed load empties a dictionary that held entries before, so 长大 falls back to chang da,
    // "cd".
    QVERIFY(!missing);
    QCOMPARE(missing.loaded, 0);
    QCOMPARE(dictionary.size(), 0);
    QCOMPARE(GetPYString(gbk("长大"), 2, QByteArray(), dictionary), QByteArray("cd"));
}

void TestPhraseDictionary::processWideDictionary()
{
    // LoadPolyphone fills the process-wide dictionary, which the three-argument GetPYString reads.
    QVERIFY(LoadPolyphone(m_fixture));
    QCOMPARE(polyphoneDictionary().size(), 7);
    QCOMPARE(GetPYString(gbk("长大"), 2, QByteArray()), QByteArray("zd"));
    // A failed load also empties the process-wide dictionary, so the same call now gives "cd".
    QVERIFY(!LoadPolyphone(m_dir.filePath(u"missing.db"_s)));
    QCOMPARE(GetPYString(gbk("长大"), 2, QByteArray()), QByteArray("cd"));
}

// Lines that would give wrong keys are skipped, each with its line number in
// the log, and counted; the lines around them load, and the skipped word
// keeps its characters' own readings (音乐手机 ylsj, not an empty key). A
// UTF-8 copy loads as the GBK file would.
void TestPhraseDictionary::badLinesAreSkippedAndCounted_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("loaded");
    QTest::addColumn<QList<int>>("skippedLines");
    // The title is looked up after the load to show which reading the word ends up with.
    QTest::addColumn<QByteArray>("title"); // GBK
    QTest::addColumn<QByteArray>("key");

    const QByteArray good = gbk("银行|yin hang\n");
    QTest::newRow("empty reading") << good + gbk("音乐手机|\n") << 1 << QList<int>{2} << gbk("音乐手机")
                                   << QByteArray("ylsj");
    // A reading made only of blanks and tabs counts as empty.
    QTest::newRow("blank reading") << gbk("音乐手机| \t \n") + good << 1 << QList<int>{1} << gbk("音乐手机")
                                   << QByteArray("ylsj");
    // Two syllables for four characters is skipped; the good lines before and after, both 银行, load
    // as separate entries, so loaded is 2.
    QTest::newRow("cut reading") << good + gbk("音乐手机|yin yue\n") + good << 2 << QList<int>{2} << gbk("音乐手机")
                                 << QByteArray("ylsj");
    // The file ends in the middle of a reading with no newline; the cut last line is still read
    // and skipped.
    QTest::newRow("cut file") << good + gbk("音乐手机|yin yue sh") << 1 << QList<int>{2} << gbk("音乐手机")
                              << QByteArray("ylsj");
    // 行's own reading xing gives x, so "yx" rather than "yh" shows that the line was rejected.
    QTest::newRow("too many syllables") << gbk("银行|yin hang ka\n") << 0 << QList<int>{1} << gbk("银行")
                                        << QByteArray("yx");
    QTest::newRow("tone digits") << gbk("银行|yin2 hang2\n") << 0 << QList<int>{1} << gbk("银行") << QByteArray("yx");
    // No line is skipped here, so no warnings are expected, not even the summary.
    QTest::newRow("good lines only") << good + gbk("# comment\n\n") << 1 << QList<int>{} << gbk("银行")
                                     << QByteArray("yh");
    const QByteArray utf8 = QStringLiteral("银行|yin hang\n音乐手机|\n重庆|chong qing\n").toUtf8();
    // 重's own reading gives z, so "cq" proves the converted UTF-8 line was loaded.
    QTest::newRow("UTF-8 copy") << utf8 << 2 << QList<int>{2} << gbk("重庆") << QByteArray("cq");
    // The byte-order mark must not stick to the first word: 银行 still reads yh, not its own yx.
    QTest::newRow("UTF-8 copy with mark")
        << QByteArray("\xEF\xBB\xBF") + utf8 << 2 << QList<int>{2} << gbk("银行") << QByteArray("yh");
    // A character with no GBK form makes its line skip, and only the first line loads.
    QTest::newRow("UTF-8 character without GBK") << QStringLiteral("银行|yin hang\n\U0001F600乐|xiao le\n").toUtf8()
                                                 << 1 << QList<int>{2} << gbk("银行") << QByteArray("yh");
}

void TestPhraseDictionary::badLinesAreSkippedAndCounted()
{
    QFETCH(QByteArray, content);
    QFETCH(int, loaded);
    QFETCH(QList<int>, skippedLines);
    QFETCH(QByteArray, title);
    QFETCH(QByteArray, key);
    const QString path = m_dir.filePath(u"bad.db"_s);
    QFile file(path);
    // Truncate, because every data row rewrites the same bad.db.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
    file.close();
    for (int line : skippedLines)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"bad\\.db line %1 skipped: "_s.arg(line)));
    // The summary warning, with the counts of words loaded and lines skipped, is expected only
    // when at least one line was skipped.
    if (!skippedLines.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"%1 words loaded, %2 lines skipped"_s.arg(loaded).arg(
                                               skippedLines.size())));
    PhraseDictionary dictionary;
    const PhraseDictionary::LoadReport report = dictionary.load(path);
    // wholeFile stays true even when the file is cut or has bad lines.
    QVERIFY(report.wholeFile);
    QCOMPARE(report.loaded, loaded);
    QCOMPARE(report.skipped, skippedLines.size());
    QCOMPARE(dictionary.size(), loaded);
    QCOMPARE(GetPYString(title, 2, QByteArray(), dictionary), key);
}

// The shipped dictionary saved as UTF-8 by an editor loads the same words.
void TestPhraseDictionary::utf8CopyOfTheShippedFile()
{
    QFile shipped(QStringLiteral(SOURCE_DATA_DIR "/polyphone.db"));
    QVERIFY(shipped.open(QIODevice::ReadOnly));
    const QByteArray gbkText = shipped.readAll();
    QStringDecoder decoder("GBK");
    const QString text = decoder.decode(gbkText);
    // A clean GBK decode means the UTF-8 copy holds the same text as the shipped file.
    QVERIFY(!decoder.hasError());
    const QString copy = m_dir.filePath(u"polyphone-utf8.db"_s);
    QFile file(copy);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
    file.close();

    PhraseDictionary original;
    const PhraseDictionary::LoadReport fromGbk = original.load(shipped.fileName());
    PhraseDictionary converted;
    const PhraseDictionary::LoadReport fromUtf8 = converted.load(copy);
    QVERIFY(fromUtf8.convertedFromUtf8);
    QCOMPARE(fromUtf8.skipped, 0);
    QCOMPARE(fromUtf8.loaded, fromGbk.loaded);
    // This keeps the test from passing when both loads come up empty.
    QVERIFY(fromUtf8.loaded > 1000);
    // Every 97th entry is checked; matching words at the same index also show that file order is
    // the same.
    for (qsizetype i = 0; i < original.size(); i += 97) {
        QCOMPARE(converted.entry(i).word, original.entry(i).word);
        QCOMPARE(converted.entry(i).syllables, original.entry(i).syllables);
    }
}

QTEST_APPLESS_MAIN(TestPhraseDictionary)
#include "tst_phrasedictionary.moc"
