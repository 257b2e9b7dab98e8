// Big5 to GB2312: simplified forms, the entry numbering on both trail
// ranges, unmapped codes and the bytes that pass unchanged.
#include "manager/text/CvCode.h"
#include "textkeys/TextKeysTestSupport.h"

#include <QTest>

class TestBig5ToGb : public QObject
{
    Q_OBJECT

private slots:
    void converts_data();
    void converts();
};

void TestBig5ToGb::converts_data()
{
    QTest::addColumn<QByteArray>("big5Text");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("guo yu simplified") << big5("國語") << gbk("国语");
    QTest::newRow("ge simplified") << big5("個") << gbk("个");
    QTest::newRow("tai simplified") << big5("臺") << gbk("台");
    QTest::newRow("unchanged hanzi") << big5("中文") << gbk("中文");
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
    QTest::newRow("lead before non-trail") << QByteArray("\xA4\x80" "1") << QByteArray("\xA4\x80" "1");
    QTest::newRow("empty") << QByteArray() << QByteArray();
}

void TestBig5ToGb::converts()
{
    QFETCH(QByteArray, big5Text);
    QFETCH(QByteArray, expected);
    QCOMPARE(TCvCode().Big5ToGB(big5Text), expected);
}

QTEST_APPLESS_MAIN(TestBig5ToGb)
#include "tst_big5togb.moc"
