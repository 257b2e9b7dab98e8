// Money amounts: what is read as a price, its two written forms, and sums
// and products that stay exact or say they do not fit.
#include "player/services/Price.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestPrice : public QObject
{
    Q_OBJECT
private slots:
    // One unit is 0.0001, so 12 is 120000 units. The short form drops trailing zeros, and the
    // storage form always has four places.
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<qint64>("units");
        QTest::addColumn<QString>("shortForm");
        QTest::addColumn<QString>("storageForm");
        QTest::newRow("whole") << u"12"_s << true << 120000LL << u"12"_s << u"12.0000"_s;
        QTest::newRow("one place") << u"12.5"_s << true << 125000LL << u"12.5"_s << u"12.5000"_s;
        QTest::newRow("stored form") << u"12.3500"_s << true << 123500LL << u"12.35"_s << u"12.3500"_s;
        QTest::newRow("tenth") << u"0.1"_s << true << 1000LL << u"0.1"_s << u"0.1000"_s;
        QTest::newRow("four places") << u"0.0001"_s << true << 1LL << u"0.0001"_s << u"0.0001"_s;
        QTest::newRow("no whole part") << u".5"_s << true << 5000LL << u"0.5"_s << u"0.5000"_s;
        QTest::newRow("blanks around") << u" 8 "_s << true << 80000LL << u"8"_s << u"8.0000"_s;
        QTest::newRow("extra zeros") << u"3.250000"_s << true << 32500LL << u"3.25"_s << u"3.2500"_s;
        QTest::newRow("zero") << u"0"_s << true << 0LL << u"0"_s << u"0.0000"_s;
        // The largest price is fourteen whole digits and four places, which is MaxUnits.
        QTest::newRow("largest") << u"99999999999999.9999"_s << true << Price::MaxUnits << u"99999999999999.9999"_s
                                 << u"99999999999999.9999"_s;
        // These texts are refused: a fifth place, fifteen whole digits, empty text, a lone point,
        // a comma, a sign, an exponent, two points and words.
        QTest::newRow("fifth place") << u"1.00001"_s << false << 0LL << QString() << QString();
        QTest::newRow("too large") << u"100000000000000"_s << false << 0LL << QString() << QString();
        QTest::newRow("empty") << QString() << false << 0LL << QString() << QString();
        QTest::newRow("point only") << u"."_s << false << 0LL << QString() << QString();
        QTest::newRow("comma") << u"1,5"_s << false << 0LL << QString() << QString();
        QTest::newRow("sign") << u"-3"_s << false << 0LL << QString() << QString();
        QTest::newRow("exponent") << u"1e3"_s << false << 0LL << QString() << QString();
        QTest::newRow("two points") << u"1.2.3"_s << false << 0LL << QString() << QString();
        QTest::newRow("words") << u"free"_s << false << 0LL << QString() << QString();
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        const std::optional<Price> price = Price::parse(text);
        QCOMPARE(price.has_value(), valid);
        if (!valid)
            return;
        QFETCH(qint64, units);
        QFETCH(QString, shortForm);
        QFETCH(QString, storageForm);
        QCOMPARE(price->units(), units);
        QCOMPARE(price->toText(), shortForm);
        QCOMPARE(price->toStorageText(), storageForm);
        // Parsing the storage text gives back the same price.
        QVERIFY(Price::parse(price->toStorageText()) == price); // round trip
    }

    // What was wrong with a text that is not a price, so that the desk can
    // say the limit.
    void parseSaysWhy_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Price::Problem>("problem");
        QTest::newRow("a price") << u"12.5"_s << Price::Problem::None;
        // Fourteen whole digits are allowed and fifteen are too many, with or without places.
        QTest::newRow("fourteen digits") << u"99999999999999"_s << Price::Problem::None;
        QTest::newRow("fifteen digits") << u"100000000000000"_s << Price::Problem::TooLarge;
        QTest::newRow("fifteen digits and places") << u"123456789012345.5"_s << Price::Problem::TooLarge;
        // Leading zeros do not count towards the digit limit.
        QTest::newRow("leading zeros are not digits") << u"000000000000000001"_s << Price::Problem::None;
        QTest::newRow("fifth place") << u"1.00001"_s << Price::Problem::TooManyPlaces;
        QTest::newRow("comma") << u"1,5"_s << Price::Problem::NotANumber;
        QTest::newRow("empty") << QString() << Price::Problem::NotANumber;
    }
    void parseSaysWhy()
    {
        QFETCH(QString, text);
        QFETCH(Price::Problem, problem);
        // This starts as TooLarge, so a None result can only come from parse writing it.
        Price::Problem said = Price::Problem::TooLarge;
        const std::optional<Price> price = Price::parse(text, &said);
        QCOMPARE(said, problem);
        QCOMPARE(price.has_value(), problem == Price::Problem::None);
    }

    void sumsAreExact()
    {
        // Ten times 0.1 is 1 exactly, which binary doubles do not give.
        Price sum;
        for (int i = 0; i < 10; ++i)
            sum = *sum.plus(*Price::parse(u"0.1"_s));
        QCOMPARE(sum.toText(), u"1"_s);
        // 12.35 × 7 = 86.45 exactly.
        QCOMPARE(Price::parse(u"12.35"_s)->times(7)->toText(), u"86.45"_s);
    }

    void overflowIsReported()
    {
        const Price largest = Price::fromUnits(Price::MaxUnits);
        // Going past MaxUnits, even by one unit, gives an empty optional instead of a wrong
        // amount.
        QVERIFY(!largest.plus(*Price::parse(u"0.0001"_s)));
        QVERIFY(!largest.times(2));
        // Multiplying 2 by the largest qint64 overflows, and times reports it with an empty
        // result.
        QVERIFY(!Price::parse(u"2"_s)->times(std::numeric_limits<qint64>::max()));
    }
};

QTEST_GUILESS_MAIN(TestPrice)
#include "tst_price.moc"
