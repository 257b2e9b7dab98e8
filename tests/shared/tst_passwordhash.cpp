// Stored passwords: salted hashes, letter case significant, plain text from
// older files still accepted so it can be rewritten.
#include "shared/PasswordHash.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestPasswordHash : public QObject
{
    Q_OBJECT
private slots:
    void hashesVerifyOnlyTheirOwnPassword_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("same") << "862"
                              << "862" << true;
        QTest::newRow("other") << "862"
                               << "863" << false;
        QTest::newRow("case differs") << "Secret"
                                      << "secret" << false;
        // An empty password is hashed and verified like any other.
        QTest::newRow("empty") << ""
                               << "" << true;
        // Non-Latin letters and a quote survive hashing and verification.
        QTest::newRow("chinese") << "密码'1"
                                 << "密码'1" << true;
    }

    void hashesVerifyOnlyTheirOwnPassword()
    {
        QFETCH(QString, password);
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        // Every result of hash must be recognised by isHash, since isHash is what tells a hash
        // from plain text kept from older files.
        const QString stored = PasswordHash::hash(password);
        QVERIFY(PasswordHash::isHash(stored));
        QCOMPARE(PasswordHash::verify(typed, stored), accepted);
    }

    // Each hash draws its own salt, so hashing the same password twice gives two different
    // strings.
    void saltMakesEveryHashDifferent() { QVERIFY(PasswordHash::hash(u"862"_s) != PasswordHash::hash(u"862"_s)); }

    void plainTextFromOlderFiles()
    {
        // A stored value that is not a hash is compared as plain text, exactly: a trailing space
        // is enough to reject it.
        QVERIFY(!PasswordHash::isHash(u"862"_s));
        QVERIFY(PasswordHash::verify(u"862"_s, u"862"_s));
        QVERIFY(!PasswordHash::verify(u"862 "_s, u"862"_s));
    }
};

QTEST_GUILESS_MAIN(TestPasswordHash)
#include "tst_passwordhash.moc"
