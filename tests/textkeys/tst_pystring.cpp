// GetPYString over GBK bytes without a phrase dictionary: one-byte
// characters, readings from the index, the special rows, option bits and the
// separator.
#include "manager/text/IMCode.h"
#include "manager/text/PhraseDictionary.h"
#include "textkeys/TextKeysTestSupport.h"

#include <QTest>

// Each key comes only from the index and the fixed rows, because m_noWords is passed instead of
// the process-wide dictionary.
class TestPyString : public QObject
{
    Q_OBJECT

private slots:
    void keys_data();
    void keys();
    void readingOfEveryIndexedCharacterIsOneLetter();

private:
    // Never loaded, so no entry can override a character's own reading.
    PhraseDictionary m_noWords;
};

void TestPyString::keys_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("options");
    QTest::addColumn<QByteArray>("separator");
    QTest::addColumn<QByteArray>("expected");

    // An empty separator adds nothing after a character.
    const QByteArray none;
    // Readings from the index, one-byte characters.
    QTest::newRow("zhong guo") << gbk("中国") << 2 << none << QByteArray("zg");
    // Without the 4 bit, the blank is dropped and the capitals are lowered.
    QTest::newRow("blank dropped, letters lowered") << gbk("Love 2000") << 2 << none << QByteArray("love2000");
    QTest::newRow("mixed") << gbk("F4流星雨") << 2 << none << QByteArray("f4lxy");
    QTest::newRow("traditional from GBK extension") << gbk("國語") << 2 << none << QByteArray("gy");
    // Fixed and missing readings.
    QTest::newRow("gei fixed") << gbk("给你") << 2 << none << QByteArray("Gn");
    QTest::newRow("fo fixed") << gbk("仿佛") << 0 << none << QByteArray("fF");
    // A fixed reading stays one capital even with option 1, where whole syllables are asked for.
    QTest::newRow("fixed even whole") << gbk("给") << 1 << none << QByteArray("G");
    QTest::newRow("no reading marked") << gbk("髟") << 2 << none << QByteArray("?");
    // With the 2 bit clear, a character without a reading gives nothing.
    QTest::newRow("no reading dropped") << gbk("髟a") << 0 << none << QByteArray("a");
    QTest::newRow("pinyin letter has no reading") << gbk("é") << 2 << none << QByteArray("?");
    // Number forms.
    QTest::newRow("circled 1") << gbk("①") << 2 << none << QByteArray("1");
    QTest::newRow("circled 10") << gbk("⑩") << 2 << none << QByteArray("10");
    QTest::newRow("roman 12") << gbk("Ⅻ") << 2 << none << QByteArray("12");
    QTest::newRow("small roman 1") << gbk("ⅰ") << 2 << none << QByteArray("1");
    QTest::newRow("20 with full stop") << gbk("⒛") << 2 << none << QByteArray("20");
    QTest::newRow("parenthesised 1") << gbk("⑴") << 2 << none << QByteArray("1");
    QTest::newRow("ideographic 10") << gbk("㈩") << 2 << none << QByteArray("10");
    // The gap between number forms gives nothing, even with the 2 bit, while the row below 0xA1
    // gives '?'.
    QTest::newRow("number gap gives nothing") << QByteArray("\xA2\xAB") << 2 << none << QByteArray("");
    QTest::newRow("number row below A1") << QByteArray("\xA2\x50") << 2 << none << QByteArray("?");
    // Full-width ASCII.
    QTest::newRow("full-width A") << gbk("Ａ") << 2 << none << QByteArray("A");
    QTest::newRow("full-width a and 9") << gbk("ａ９") << 2 << none << QByteArray("a9");
    QTest::newRow("full-width ! dropped") << gbk("！") << 2 << none << QByteArray("");
    // Option 4 keeps the full-width '!' as the plain '!'.
    QTest::newRow("full-width ! kept") << gbk("！") << 4 << none << QByteArray("!");
    // Greek.
    QTest::newRow("theta") << gbk("θ") << 2 << none << QByteArray("th");
    QTest::newRow("capital theta") << gbk("Θ") << 2 << none << QByteArray("th");
    // Greek maps to Latin letters in either case, with theta as th and chi as kh.
    QTest::newRow("alpha chi omega") << gbk("αχω") << 2 << none << QByteArray("akho");
    QTest::newRow("Greek row outside letters") << QByteArray("\xA6\xB9") << 2 << none << QByteArray("?");
    // Byte-level edges.
    QTest::newRow("lone lead byte at end") << QByteArray("\xD6\xD0\xD6") << 2 << none << QByteArray("z");
    QTest::newRow("lone lead byte even kept-symbols") << QByteArray("\xD6\xD0\xD6") << 6 << none << QByteArray("z");
    QTest::newRow("lowest trail byte") << gbk("嘆") << 2 << none << QByteArray("t");
    // A lead followed by a byte below the trail range is dropped, and the '1' is read as its own
    // character.
    QTest::newRow("lead before low byte") << QByteArray("\xD6"
                                                        "1")
                                          << 2 << none << QByteArray("1");
    QTest::newRow("lead 0xFF outside index") << QByteArray("\xFF\xA1") << 2 << none << QByteArray("?");
    // Even with all bits set and a separator, empty text gives empty output.
    QTest::newRow("empty") << QByteArray() << 7 << QByteArray("-") << QByteArray();
    // Option bits and separator.
    QTest::newRow("whole syllables") << gbk("中国") << 1 << none << QByteArray("zhongguo");
    QTest::newRow("whole syllables separated") << gbk("黄河") << 3 << QByteArray(" ") << QByteArray("huang he ");
    QTest::newRow("six-letter syllable") << gbk("双") << 1 << none << QByteArray("shuang");
    QTest::newRow("symbols dropped") << gbk("Hi, you!") << 2 << none << QByteArray("hiyou");
    QTest::newRow("symbols kept, lowered") << gbk("Hi, YOU!") << 4 << none << QByteArray("hi, you!");
    // The separator follows only two-byte characters: none after 'a' or '1'.
    QTest::newRow("separator only after two-byte") << gbk("中a国1") << 2 << QByteArray("-") << QByteArray("z-ag-1");
    // The separator is added even when the character itself gave nothing.
    QTest::newRow("separator after empty output") << gbk("髟中") << 0 << QByteArray("/") << QByteArray("/z/");
    QTest::newRow("separator after number form") << gbk("⑩中") << 0 << QByteArray("+") << QByteArray("10+z+");
}

void TestPyString::keys()
{
    QFETCH(QByteArray, text);
    QFETCH(int, options);
    QFETCH(QByteArray, separator);
    QFETCH(QByteArray, expected);
    QCOMPARE(GetPYString(text, options, separator, m_noWords), expected);
}

// Every GB2312 hanzi (rows 0xB0..0xF7) gives exactly one letter or "?", and
// "?" only for the few without an index reading.
void TestPyString::readingOfEveryIndexedCharacterIsOneLetter()
{
    QByteArray unread;
    for (int lead = 0xB0; lead <= 0xF7; ++lead) {
        for (int trail = 0xA1; trail <= 0xFE; ++trail) {
            // Row 0xD7 has no characters past 0xF9, so those codes are left out.
            if (lead == 0xD7 && trail > 0xF9)
                continue; // the row ends at 0xD7F9
            const char bytes[] = {char(lead), char(trail)};
            const QByteArray code(bytes, 2);
            // The 2 bit makes an unread character give '?', so every code has to give exactly one
            // byte.
            const QByteArray key = GetPYString(code, PyMarkUnread, QByteArray(), m_noWords);
            QVERIFY2(key.size() == 1, code.toHex().constData());
            // Codes are collected in byte order, so 谬 comes before 髟 in the expected string.
            if (key == "?")
                unread += code;
        }
    }
    // 髟 and 谬 (whose syllable miu is not in the list: polyphone.db reads it).
    QCOMPARE(unread, gbk("谬髟"));
}

QTEST_APPLESS_MAIN(TestPyString)
#include "tst_pystring.moc"
