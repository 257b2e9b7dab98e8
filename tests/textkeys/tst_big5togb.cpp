// Big5 to GB2312: simplified forms, the entry numbering on both trail
// ranges, unmapped codes and the bytes that pass unchanged.
#include "manager/text/CvCode.h"
#include "textkeys/TextKeysTestSupport.h"

#include <QFile>
#include <QTest>

class TestBig5ToGb : public QObject
{
    Q_OBJECT

private slots:
    void converts_data();
    void converts();
    void simplifiedFormRuleChanges();
};

void TestBig5ToGb::converts_data()
{
    QTest::addColumn<QByteArray>("big5Text");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("guo yu simplified") << big5("國語") << gbk("国语");
    QTest::newRow("ge simplified") << big5("個") << gbk("个");
    QTest::newRow("tai simplified") << big5("臺") << gbk("台");
    QTest::newRow("unchanged hanzi") << big5("中文") << gbk("中文");
    // GB2312 holds both 於 and its simplified form 于: the simplified one.
    QTest::newRow("yu simplified") << big5("終於") << gbk("终于");
    QTest::newRow("zhe simplified") << big5("看著") << gbk("看着");
    QTest::newRow("zheng simplified") << big5("徵") << gbk("征");
    // Several forms by meaning: the common one (乾杯, not 乾坤).
    QTest::newRow("gan, the common form") << big5("乾") << gbk("干");
    // The same character, not a look-alike.
    QTest::newRow("cuan, not tun") << big5("汆") << gbk("汆");
    QTest::newRow("greek capital pi") << big5("Π") << gbk("Π");
    QTest::newRow("ASCII passes") << QByteArray("Love 2000") << QByteArray("Love 2000");
    QTest::newRow("mixed") << big5("A國b") << gbk("A国b");
    QTest::newRow("full-width letter") << big5("Ａ") << gbk("Ａ");
    // Entry numbers around the gap between the two trail ranges.
    QTest::newRow("first entry") << QByteArray("\xA1\x40") << QByteArray("\xA1\xA1");
    QTest::newRow("first of row A4") << QByteArray("\xA4\x40") << gbk("一");
    QTest::newRow("last low trail") << QByteArray("\xA4\x7E") << gbk("才");
    QTest::newRow("first high trail") << QByteArray("\xA4\xA1") << gbk("丑");
    QTest::newRow("unmapped gives two blanks") << QByteArray("\xC9\x54") << QByteArray("  ");
    // Bytes that do not start a Big5 character.
    QTest::newRow("lead 0xFF alone") << QByteArray("\xFF\xA1") << QByteArray("\xFF\xA1");
    QTest::newRow("lone lead at end") << QByteArray("A\xB0") << QByteArray("A\xB0");
    QTest::newRow("lead before non-trail") << QByteArray("\xA4\x80"
                                                         "1")
                                           << QByteArray("\xA4\x80"
                                                         "1");
    QTest::newRow("empty") << QByteArray() << QByteArray();
}

void TestBig5ToGb::converts()
{
    QFETCH(QByteArray, big5Text);
    QFETCH(QByteArray, expected);
    QCOMPARE(TCvCode().Big5ToGB(big5Text), expected);
}

// Every entry the simplified-form rule changed, as the generator listed
// them, is in the compiled table; the count is the one the closing note gives.
void TestBig5ToGb::simplifiedFormRuleChanges()
{
    QFile file(QStringLiteral(SOURCE_DATA_DIR "/textkeys/big5_changes.txt"));
    QVERIFY2(file.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(file.fileName()));
    int changes = 0;
    const TCvCode converter;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        if (line.startsWith('#'))
            continue;
        const QList<QByteArray> fields = line.split(' ');
        QVERIFY2(fields.size() >= 3 && fields[0].size() == 4, line.constData());
        const QByteArray code = QByteArray::fromHex(fields[0]);
        const QByteArray before = QByteArray::fromHex(fields[1]);
        const QByteArray after = QByteArray::fromHex(fields[2]);
        QVERIFY2(before != after, line.constData());
        QCOMPARE(converter.Big5ToGB(code), after == "\x20\x20" ? QByteArray("  ") : after);
        ++changes;
    }
    QCOMPARE(changes, 18);
}

QTEST_APPLESS_MAIN(TestBig5ToGb)
#include "tst_big5togb.moc"
