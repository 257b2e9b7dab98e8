// The name pad: letters from digit pairs of a numeric remote, letter
// buttons, clearing, and what a search leaves behind.
#include "player/core/NamePad.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestNamePad : public QObject
{
    Q_OBJECT

private slots:
    // Each row sets a starting text, feeds the typed characters one by one, and checks the text
    // and the digit left unpaired. Digits pair up: 01 to 26 add A to Z, 00 deletes the last
    // character, and other pairs are ignored. For example, 230114 gives 23 W, 01 A and 14 N, which
    // is WAN.
    void remoteDigitPairs_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pair");
        QTest::newRow("23 01 14 give WAN") << ""
                                           << "230114"
                                           << "WAN"
                                           << "";
        QTest::newRow("01 and 26 are A and Z") << ""
                                               << "0126"
                                               << "AZ"
                                               << "";
        QTest::newRow("00 deletes the last character") << "MO"
                                                       << "00"
                                                       << "M"
                                                       << "";
        QTest::newRow("00 on an empty text") << ""
                                             << "00"
                                             << ""
                                             << "";
        QTest::newRow("27 and 99 do nothing") << "A"
                                              << "2799"
                                              << "A"
                                              << "";
        // An odd digit waits in the pair buffer and changes nothing yet.
        QTest::newRow("a single digit waits") << "A"
                                              << "2"
                                              << "A"
                                              << "2";
        // x and * are skipped, so 2 and 3 still pair into 23, W.
        QTest::newRow("other characters play no part") << ""
                                                       << "2x3*"
                                                       << "W"
                                                       << "";
        // At 254 characters a further letter is refused.
        QTest::newRow("at most 254 characters") << QString(254, u'B') << "01" << QString(254, u'B') << "";
    }

    void remoteDigitPairs()
    {
        QFETCH(QString, before);
        QFETCH(QString, typed);
        QFETCH(QString, text);
        QFETCH(QString, pair);
        NamePad pad;
        pad.setText(before);
        for (const QChar c : typed)
            pad.typeRemote(c);
        QCOMPARE(pad.text(), text);
        QCOMPARE(pad.pairBuffer(), pair);
        // The remote's box keeps every character typed, the non-digits of "2x3*" included.
        QCOMPARE(pad.remoteDigits(), typed); // the remote's box shows what was typed
    }

    // A pressed letter arrives without its spaces. 0 and 1 add A, and the last 1 stays in the pair
    // buffer; the header here reads the text followed by an asterisk.
    void lettersSearchAndClear()
    {
        NamePad pad;
        pad.pressLetter(u" W "_s);
        pad.typeRemote(u'0');
        pad.typeRemote(u'1');
        pad.pressLetter(u"N"_s);
        pad.typeRemote(u'1');
        QCOMPARE(pad.text(), u"WAN"_s);
        QCOMPARE(pad.header(), u"WAN*"_s);

        // A search keeps the text and empties the pair buffer and the remote's box.
        const SongFilter filter = pad.search(0x0804);
        QCOMPARE(filter, SongFilter::byInitials(u"WAN"_s));
        QCOMPARE(pad.text(), u"WAN"_s);
        QCOMPARE(pad.pairBuffer(), QString());
        QCOMPARE(pad.remoteDigits(), QString());
        // The language picks the filter: 0x0804 searches by initials, 0x0409 by name.
        QCOMPARE(pad.search(0x0409), SongFilter::byName(u"WAN"_s));

        // A blank text searches nothing and leaves the remote's digits.
        pad.setText(u"   "_s);
        pad.typeRemote(u'2');
        // A blank text gives an invalid filter, and the waiting 2 stays in the pair buffer.
        QVERIFY(!pad.search(0x0804).isValid());
        QCOMPARE(pad.pairBuffer(), u"2"_s);

        // Clear empties the text, the pair buffer and the remote's box together.
        pad.clear();
        QCOMPARE(pad.text(), QString());
        QCOMPARE(pad.pairBuffer(), QString());
        QCOMPARE(pad.remoteDigits(), QString());
    }
};

// Runs the tests under a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestNamePad)
#include "tst_namepad.moc"
