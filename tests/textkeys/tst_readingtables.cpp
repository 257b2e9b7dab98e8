// The generated tables: the syllable list's layout and the index entries
// that the initials function depends on.
#include "manager/text/ReadingTables.h"
#include "textkeys/TextKeysTestSupport.h"

#include <QFile>
#include <QMap>
#include <QTest>

using namespace ReadingTables;

namespace {

QByteArray syllableText(int number)
{
    return syllable(number).toByteArray();
}

QByteArray readingOf(const char *utf8)
{
    const QByteArray code = gbk(utf8);
    return syllable(indexEntry(uchar(code[0]), uchar(code[1]))).toByteArray();
}

} // namespace

class TestReadingTables : public QObject
{
    Q_OBJECT

private slots:
    void syllableListLayout();
    void readings_data();
    void readings();
    void entriesWithoutReading();
    void customaryReadingChanges();
};

void TestReadingTables::syllableListLayout()
{
    QCOMPARE(SyllableCount, 405);
    QCOMPARE(syllableText(1), QByteArray("a"));
    QCOMPARE(syllableText(6), QByteArray("ba"));
    QCOMPARE(syllableText(393), QByteArray("zuo"));
    QVERIFY(syllable(394).isEmpty());
    const char *const extra[] = {"ei", "m", "n", "dia", "cen", "nou", "jv", "qv", "xv", "lv", "nv"};
    for (int i = 0; i < 11; ++i)
        QCOMPARE(syllableText(395 + i), QByteArray(extra[i]));
    QVERIFY(syllable(0).isEmpty());
    QVERIFY(syllable(406).isEmpty());

    for (int n = 1; n <= 393; ++n) {
        const QByteArrayView s = syllable(n);
        QVERIFY2(!s.isEmpty() && s.size() <= 6, QByteArray::number(n).constData());
        for (char c : s)
            QVERIFY2(c >= 'a' && c <= 'z', s.toByteArray().constData());
        if (n > 1)
            QVERIFY2(syllable(n - 1) < s, s.toByteArray().constData());
    }
}

void TestReadingTables::readings_data()
{
    QTest::addColumn<QString>("character");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("first GB2312 hanzi") << QString::fromUtf8("啊") << QByteArray("a");
    QTest::newRow("zhong") << QString::fromUtf8("中") << QByteArray("zhong");
    // The customary reading, which kMandarin gives first, not a rare one;
    // the everyday list leaves these four alone.
    QTest::newRow("xiao, not ao") << QString::fromUtf8("嚣") << QByteArray("xiao");
    QTest::newRow("gui, not jue") << QString::fromUtf8("鳜") << QByteArray("gui");
    QTest::newRow("qing, not jing") << QString::fromUtf8("箐") << QByteArray("qing");
    QTest::newRow("tang, not cheng") << QString::fromUtf8("樘") << QByteArray("tang");
    QTest::newRow("yu, not wu") << QString::fromUtf8("於") << QByteArray("yu");
    // The everyday reading where kMandarin's first value is a rarer one (长
    // zhang, 地 de, 著 zhe); words that read the character otherwise (长大
    // zhang da) are in the phrase dictionary.
    QTest::newRow("chang, not zhang") << QString::fromUtf8("长") << QByteArray("chang");
    QTest::newRow("di, not de") << QString::fromUtf8("地") << QByteArray("di");
    QTest::newRow("zhu, not zhe") << QString::fromUtf8("著") << QByteArray("zhu");
    QTest::newRow("traditional chang") << QString::fromUtf8("長") << QByteArray("chang");
    QTest::newRow("dia at its extra place") << QString::fromUtf8("嗲") << QByteArray("dia");
    // Where kMandarin's first value is the everyday reading, it stays.
    QTest::newRow("diao, kMandarin kept") << QString::fromUtf8("调") << QByteArray("diao");
    QTest::newRow("wen, kMandarin kept") << QString::fromUtf8("玟") << QByteArray("wen");
    // kMandarin's shei is not in the syllable list: the next source's shui.
    QTest::newRow("shui, shei not listed") << QString::fromUtf8("谁") << QByteArray("shui");
    QTest::newRow("lue without diaeresis") << QString::fromUtf8("略") << QByteArray("lue");
    QTest::newRow("lv at its extra place") << QString::fromUtf8("绿") << QByteArray("lv");
    QTest::newRow("nv at its extra place") << QString::fromUtf8("女") << QByteArray("nv");
    QTest::newRow("ei at its extra place") << QString::fromUtf8("诶") << QByteArray("ei");
    QTest::newRow("pou") << QString::fromUtf8("剖") << QByteArray("pou");
    QTest::newRow("last GB2312 hanzi") << QString::fromUtf8("齄") << QByteArray("zha");
    QTest::newRow("GBK extension") << QString::fromUtf8("國") << QByteArray("guo");
    QTest::newRow("ideographic zero") << QString::fromUtf8("〇") << QByteArray("ling");
}

void TestReadingTables::readings()
{
    QFETCH(QString, character);
    QFETCH(QByteArray, expected);
    QCOMPARE(readingOf(character.toUtf8().constData()), expected);
}

void TestReadingTables::entriesWithoutReading()
{
    QCOMPARE(indexEntry(0xF7, 0xD4), quint16(0)); // 髟
    QCOMPARE(indexEntry(0xB8, 0xF8), quint16(0)); // 给, fixed G
    QCOMPARE(indexEntry(0xB7, 0xF0), quint16(0)); // 佛, fixed F
    QCOMPARE(indexEntry(0xA3, 0xC1), quint16(0)); // full-width A: not a hanzi
    QCOMPARE(indexEntry(0xD7, 0xFA), quint16(0)); // past the end of row 0xD7
    // Outside the index.
    QCOMPARE(indexEntry(0xFF, 0xA1), 0);
    QCOMPARE(indexEntry(0xD6, 0x3F), 0);
    QCOMPARE(indexEntry(0xD6, 0xFF), 0);
}

// Every reading that differs from the former table (pinyin-pro first), as
// the generator listed them with their source, is in the compiled index; the
// counts are the ones the header line and SOURCES.md give.
void TestReadingTables::customaryReadingChanges()
{
    QFile file(QStringLiteral(SOURCE_DATA_DIR "/textkeys/reading_changes.txt"));
    QVERIFY2(file.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(file.fileName()));
    int changes = 0;
    int initialChanges = 0;
    QMap<QByteArray, int> bySource;
    QByteArray countLine;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        if (line.startsWith('#')) {
            if (line.contains("readings changed"))
                countLine = line;
            continue;
        }
        const QList<QByteArray> fields = line.split(' ');
        QVERIFY2(fields.size() >= 4, line.constData());
        QVERIFY2(fields[3] == "kMandarin" || fields[3] == "everyday", line.constData());
        ++bySource[fields[3]];
        bool ok = false;
        const uint code = fields[0].toUInt(&ok, 16);
        QVERIFY2(ok && code > 0x8100 && code < 0xFF00, line.constData());
        const QByteArray now = syllable(indexEntry(uchar(code >> 8), uchar(code & 0xFF))).toByteArray();
        QCOMPARE(now.isEmpty() ? QByteArray("-") : now, fields[2]);
        QVERIFY2(fields[1] != fields[2], line.constData());
        if (fields[1].at(0) != fields[2].at(0))
            ++initialChanges;
        ++changes;
    }
    QCOMPARE(changes, 152);
    QCOMPARE(initialChanges, 113);
    QCOMPARE(bySource.value("kMandarin"), 139);
    QCOMPARE(bySource.value("everyday"), 13);
    QCOMPARE(countLine, QByteArray("# 152 readings changed: 13 from everyday, 139 from kMandarin"));
}

QTEST_APPLESS_MAIN(TestReadingTables)
#include "tst_readingtables.moc"
