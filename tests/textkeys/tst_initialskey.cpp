// The key the generator stores: Unicode text through the code page, Big5
// conversion on a Taiwanese system, upper case; and the shipped dictionary.
#include "manager/text/IMCode.h"
#include "manager/text/PhraseDictionary.h"
#include "manager/text/TextKeys.h"
#include "textkeys/TextKeysTestSupport.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QTest>

namespace {

const QString shippedDictionary = QStringLiteral(SOURCE_DATA_DIR "/polyphone.db");
constexpr quint16 SimplifiedChinese = 0x0804;

// "dì" -> "di", "lüè" -> "lve": the spelling of the syllable list before
// its lue/nue exception, which no everyday reading needs.
QByteArray plainSyllable(const QString &reading)
{
    QString text = reading.normalized(QString::NormalizationForm_D);
    text.replace(QStringLiteral("u\u0308"), QStringLiteral("v"));
    QByteArray plain;
    for (QChar c : std::as_const(text)) {
        if (c.category() != QChar::Mark_NonSpacing)
            plain += char(c.toLower().toLatin1());
    }
    return plain;
}

} // namespace

class TestInitialsKey : public QObject
{
    Q_OBJECT

private slots:
    void withoutDictionary_data();
    void withoutDictionary();
    void everydayReadingAlone_data();
    void everydayReadingAlone();
    void shippedDictionaryIsWellFormed();
    void withShippedDictionary_data();
    void withShippedDictionary();
};

void TestInitialsKey::withoutDictionary_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("languageId");
    QTest::addColumn<QString>("expected");

    const auto row = [](const char *name, const char *text, quint16 language, const char *key) {
        QTest::newRow(name) << QString::fromUtf8(text) << int(language) << QString::fromLatin1(key);
    };
    row("zhong guo", "中国", SimplifiedChinese, "ZG");
    row("ASCII title", "Love 2000", SimplifiedChinese, "LOVE2000");
    row("gei fixed", "给你", SimplifiedChinese, "GN");
    row("no reading", "髟", SimplifiedChinese, "?");
    row("circled 1", "①", SimplifiedChinese, "1");
    row("circled 10", "⑩", SimplifiedChinese, "10");
    row("roman 12", "Ⅻ", SimplifiedChinese, "12");
    row("full-width A", "Ａ", SimplifiedChinese, "A");
    row("theta", "θ", SimplifiedChinese, "TH");
    row("mixed", "F4 流星雨", SimplifiedChinese, "F4LXY");
    row("outside the code page dropped",
        "\xF0\x9F\x98\x80"
        "A",
        SimplifiedChinese, "A");
    row("pinyin letter unread", "café", SimplifiedChinese, "CAF?");
    row("traditional in GBK", "國語", SimplifiedChinese, "GY");
    row("any other language is GBK", "中国", 0x0409, "ZG");
    // Taiwan: Big5, converted to GB2312 first.
    row("Big5 guo yu", "國語", TraditionalChineseTaiwan, "GY");
    row("Big5 ge ren", "個人", TraditionalChineseTaiwan, "GR");
    row("Big5 full-width", "Ｆ４", TraditionalChineseTaiwan, "F4");
    row("Big5 theta", "θ", TraditionalChineseTaiwan, "TH");
    row("Big5 unmapped dropped", "仈A", TraditionalChineseTaiwan, "A");
    row("Big5 zhong yu", "終於", TraditionalChineseTaiwan, "ZY");
    row("Big5 guan yu", "關於", TraditionalChineseTaiwan, "GY");
    row("Big5 you yu", "由於", TraditionalChineseTaiwan, "YY");
    row("GBK yu alone", "於", SimplifiedChinese, "Y");
    row("simplified zhong yu", "终于", SimplifiedChinese, "ZY");
    row("simplified-only text on Big5", "国", TraditionalChineseTaiwan, "");
}

void TestInitialsKey::withoutDictionary()
{
    QFETCH(QString, text);
    QFETCH(int, languageId);
    QFETCH(QString, expected);
    QVERIFY(!LoadPolyphone(QString()));
    QCOMPARE(initialsKey(text, quint16(languageId)), expected);
}

// Every character of the hand-kept everyday list, standing alone, gives the
// listed reading and its initial, with or without the shipped dictionary.
void TestInitialsKey::everydayReadingAlone_data()
{
    QTest::addColumn<QString>("character");
    QTest::addColumn<QByteArray>("syllable");

    QFile file(QStringLiteral(EVERYDAY_READINGS));
    QVERIFY2(file.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(file.fileName()));
    int rows = 0;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).section(u'#', 0, 0).trimmed();
        if (line.isEmpty())
            continue;
        const QStringList fields = line.split(u' ', Qt::SkipEmptyParts);
        QVERIFY2(fields.size() == 2 && fields[0].size() == 1, qPrintable(line));
        QTest::newRow(qPrintable(line)) << fields[0] << plainSyllable(fields[1]);
        ++rows;
    }
    QVERIFY(rows >= 50);
}

void TestInitialsKey::everydayReadingAlone()
{
    QFETCH(QString, character);
    QFETCH(QByteArray, syllable);
    const QString initial = QString::fromLatin1(syllable.left(1).toUpper());
    QVERIFY(!LoadPolyphone(QString()));
    QCOMPARE(initialsKey(character, SimplifiedChinese), initial);
    QCOMPARE(GetPYString(gbk(character), PyWholeSyllable, QByteArray()), syllable);
    QVERIFY(LoadPolyphone(shippedDictionary));
    QCOMPARE(initialsKey(character, SimplifiedChinese), initial);
}

// Every line of the shipped file is a comment without a bar or
// "word|syllables": hanzi only, one lower-case syllable per character, each
// word once.
void TestInitialsKey::shippedDictionaryIsWellFormed()
{
    QFile file(shippedDictionary);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(shippedDictionary));
    const QRegularExpression reading(QStringLiteral("^[a-z]+( [a-z]+)*$"));
    QSet<QString> words;
    while (!file.atEnd()) {
        const QByteArray raw = file.readLine();
        QStringDecoder decoder("GBK");
        QVERIFY2(raw.endsWith('\n'), raw.toHex().constData());
        const QString line = QString(decoder.decode(raw)).chopped(1);
        QVERIFY2(!decoder.hasError(), raw.toHex().constData());
        const QStringList parts = line.split(u'|');
        if (parts.size() == 1) {
            QVERIFY2(line.startsWith(u'#'), qPrintable(line));
            continue;
        }
        QCOMPARE(parts.size(), 2);
        const QString &word = parts[0];
        QVERIFY2(reading.match(parts[1]).hasMatch(), qPrintable(line));
        QVERIFY2(parts[1].split(u' ').size() == word.size(), qPrintable(line));
        for (QChar c : word)
            QVERIFY2(c.script() == QChar::Script_Han, qPrintable(line));
        QVERIFY2(!words.contains(word), qPrintable(line));
        words.insert(word);
    }
    const PhraseDictionary::LoadReport report = LoadPolyphone(shippedDictionary);
    QVERIFY(report.wholeFile);
    QCOMPARE(report.skipped, 0);
    QCOMPARE(report.loaded, words.size());
    QCOMPARE(polyphoneDictionary().size(), words.size());
    QVERIFY(words.size() > 1000);
}

void TestInitialsKey::withShippedDictionary_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("languageId");
    QTest::addColumn<QString>("withoutWords");
    QTest::addColumn<QString>("expected");

    const auto row = [](const char *text, const char *before, const char *after, quint16 language = SimplifiedChinese) {
        QTest::newRow(text) << QString::fromUtf8(text) << int(language) << QString::fromLatin1(before)
                            << QString::fromLatin1(after);
    };
    row("成长的烦恼", "CCDFN", "CZDFN");
    row("我们长大了", "WMCDL", "WMZDL");
    row("长大", "CD", "ZD");
    row("重庆森林", "ZQSL", "CQSL");
    row("银行", "YX", "YH");
    row("音乐之声", "YLZS", "YYZS");
    row("给予", "GY", "JY");
    row("谬论", "?L", "ML");
    row("长相思", "CXS", "CXS"); // not cut short by 长相 zhang xiang
    // Words that read a character otherwise than its everyday reading.
    row("子弹", "ZT", "ZD");
    row("雪茄", "XQ", "XJ");
    row("刹车", "CC", "SC");
    row("湖泊", "HB", "HP");
    row("钥匙", "YC", "YS");
    // Words whose characters' own readings already give the key stay so,
    // with everyday readings standing alone in a title.
    row("快乐", "KL", "KL");
    row("长城", "CC", "CC");
    row("茄子", "QZ", "QZ");
    row("弹琴", "TQ", "TQ");
    row("地方", "DF", "DF");
    row("著名", "ZM", "ZM");
    row("最长的电影", "ZCDDY", "ZCDDY");
    row("好似", "HS", "HS");
    row("刹那", "CN", "CN");
    row("黄埔", "HP", "HP");
    row("長城", "CC", "CC");
    // The rare characters keep kMandarin's customary reading.
    row("嚣", "X", "X");
    row("鳜", "G", "G");
    row("箐", "Q", "Q");
    row("樘", "T", "T");
    // Big5 text: 乾 becomes its common simplified form 干; the dictionary
    // keeps the words in which it stands for 乾 (qian).
    row("乾杯", "GB", "GB", TraditionalChineseTaiwan);
    row("乾坤", "GK", "QK", TraditionalChineseTaiwan);
    row("乾隆", "GL", "QL", TraditionalChineseTaiwan);
}

void TestInitialsKey::withShippedDictionary()
{
    QFETCH(QString, text);
    QFETCH(int, languageId);
    QFETCH(QString, withoutWords);
    QFETCH(QString, expected);
    QVERIFY(!LoadPolyphone(QString()));
    QCOMPARE(initialsKey(text, quint16(languageId)), withoutWords);
    QVERIFY(LoadPolyphone(shippedDictionary));
    QCOMPARE(initialsKey(text, quint16(languageId)), expected);
}

QTEST_APPLESS_MAIN(TestInitialsKey)
#include "tst_initialskey.moc"
