// The phrase dictionary: the line rules of polyphone.db, the earliest
// matching word winning, and GetPYString taking a word's reading.
#include "manager/text/IMCode.h"
#include "manager/text/PhraseDictionary.h"
#include "textkeys/TextKeysTestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// 长大 is read zhang da, against its characters' own readings chang da; the
// later, longer 长大成人 line must lose to it. 億 (0x837C) ends in the byte
// of "|". Mixed line ends on purpose.
QByteArray fixture()
{
    QByteArray file;
    file += "# phrase readings, a comment: it has no bar\n";
    file += gbk("长大|zhang da") + "\r\n";
    file += gbk("长大成人|x y z w") + "\n";
    file += gbk("成长|cheng zhang") + "\n";
    file += gbk("银行|yin  \t hang") + "\n";
    file += gbk("  重庆 | chong qing  ") + "\n";
    file += gbk("的|") + "\n";
    file += gbk("|empty word") + "\n";
    file += gbk("重来 chong lai") + "\n";
    file += gbk("億萬|q w") + "\n";
    file += "a|b|c\n";
    file += "|\n";
    file += "\n";
    return file;
}

} // namespace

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

private:
    QTemporaryDir m_dir;
    QString m_fixture;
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
    QVERIFY(m_dictionary.load(m_fixture));
}

void TestPhraseDictionary::entriesFollowTheLineRules()
{
    // Skipped: the comment, the empty word, the line without a bar, "|", "".
    QCOMPARE(m_dictionary.size(), 8);
    QCOMPARE(m_dictionary.entry(0).word, gbk("长大"));
    QCOMPARE(m_dictionary.entry(1).word, gbk("长大成人"));
    QCOMPARE(m_dictionary.entry(3).syllables, (QList<QByteArray>{"yin", "hang"}));
    QCOMPARE(m_dictionary.entry(4).word, gbk("重庆"));
    QCOMPARE(m_dictionary.entry(4).syllables, (QList<QByteArray>{"chong", "qing"}));
    QCOMPARE(m_dictionary.entry(5).word, gbk("的"));
    QVERIFY(m_dictionary.entry(5).syllables.isEmpty());
    QCOMPARE(m_dictionary.entry(6).word, gbk("億萬"));
    QCOMPARE(m_dictionary.entry(7).word, QByteArray("a"));
    QCOMPARE(m_dictionary.entry(7).syllables, QList<QByteArray>{"b"});
}

void TestPhraseDictionary::wordsTakeTheirReading_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("options");
    QTest::addColumn<QByteArray>("separator");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("word over own readings") << gbk("长大") << 2 << QByteArray() << QByteArray("zd");
    QTest::newRow("next character after the word") << gbk("长大了") << 2 << QByteArray() << QByteArray("zdl");
    QTest::newRow("earliest wins over longer") << gbk("长大成人") << 2 << QByteArray() << QByteArray("zdcr");
    QTest::newRow("word after one-byte character") << gbk("A长大") << 2 << QByteArray() << QByteArray("azd");
    QTest::newRow("two words in a row") << gbk("成长长大") << 2 << QByteArray() << QByteArray("czzd");
    QTest::newRow("text shorter than word") << gbk("长") << 2 << QByteArray() << QByteArray("c");
    QTest::newRow("blanks and tab in reading") << gbk("银行") << 2 << QByteArray() << QByteArray("yh");
    QTest::newRow("whole syllables separated") << gbk("银行") << 1 << QByteArray(" ") << QByteArray("yin hang ");
    QTest::newRow("trimmed word and reading") << gbk("重庆森林") << 2 << QByteArray() << QByteArray("cqsl");
    QTest::newRow("empty reading gives nothing") << gbk("我的歌") << 2 << QByteArray() << QByteArray("wg");
    QTest::newRow("empty reading, no separator") << gbk("我的歌") << 2 << QByteArray("-") << QByteArray("w-g-");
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
    QVERIFY(dictionary.load(m_fixture));
    QVERIFY(!dictionary.load(m_dir.filePath(u"missing.db"_s)));
    QCOMPARE(dictionary.size(), 0);
    QCOMPARE(GetPYString(gbk("长大"), 2, QByteArray(), dictionary), QByteArray("cd"));
}

void TestPhraseDictionary::processWideDictionary()
{
    QVERIFY(LoadPolyphone(m_fixture));
    QCOMPARE(polyphoneDictionary().size(), 8);
    QCOMPARE(GetPYString(gbk("长大"), 2, QByteArray()), QByteArray("zd"));
    QVERIFY(!LoadPolyphone(m_dir.filePath(u"missing.db"_s)));
    QCOMPARE(GetPYString(gbk("长大"), 2, QByteArray()), QByteArray("cd"));
}

QTEST_APPLESS_MAIN(TestPhraseDictionary)
#include "tst_phrasedictionary.moc"
