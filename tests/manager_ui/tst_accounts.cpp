// Administrator accounts on the engine of this run: the default account,
// login checks (trimmed typed text, case matters, plain text upgraded to a
// hash once) and the password change of the first administrator.
#include "manager/accounts/AdminAccounts.h"
#include "shared/Database.h"
#include "shared/PasswordHash.h"
#include "support/TestDatabases.h"

#include <QTest>

class TestAccounts : public QObject
{
    Q_OBJECT

    static QString storedPassword(const Database &db, const QString &name)
    {
        return db.scalar("select pw from czyb where name = ?", {name}).toString();
    }
    static int idOf(const Database &db, const QString &name)
    {
        return db.scalar("select id from czyb where name = ?", {name}).toInt();
    }

private slots:
    void firstStartCreatesTheDefaultAdministrator()
    {
        TestLibrary lib;
        Database db(lib.config());
        AdminAccounts accounts(db, "862");
        QVERIFY(accounts.administrators().isEmpty());
        accounts.ensureAdministrator();
        accounts.ensureAdministrator(); // a second start adds nothing
        const QList<AdminAccount> admins = accounts.administrators();
        QCOMPARE(admins.size(), 1);
        QCOMPARE(admins[0].name, QString("Admin"));
        QVERIFY(PasswordHash::isHash(storedPassword(db, "Admin")));
        QVERIFY(accounts.checkLogin(admins[0].id, " 862 "));
        QVERIFY(!accounts.checkLogin(admins[0].id, "8620"));
    }

    void anOrdinaryAdminRowIsPromotedWithItsPassword()
    {
        TestLibrary lib;
        Database db(lib.config());
        db.exec("insert into czyb (name, pw, system) values ('Clerk', 'c', false), ('Admin', 'old one', false)");
        AdminAccounts accounts(db, "862");
        accounts.ensureAdministrator();
        const QList<AdminAccount> admins = accounts.administrators();
        QCOMPARE(admins.size(), 1);
        QCOMPARE(admins[0].name, QString("Admin"));
        QVERIFY(!accounts.checkLogin(admins[0].id, "862"));
        QVERIFY(accounts.checkLogin(admins[0].id, "old one"));
        QCOMPARE(db.scalar("select count(*) from czyb").toInt(), 2);
    }

    void loginComparison_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("same") << "Secret" << "Secret" << true;
        QTest::newRow("typed blanks are trimmed") << "Secret" << "  Secret\t" << true;
        QTest::newRow("letter case matters") << "Secret" << "secret" << false;
        QTest::newRow("stored trailing blank never matches") << "Secret " << "Secret " << false;
        QTest::newRow("longer") << "Secret" << "Secret1" << false;
    }

    void loginComparison()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        TestLibrary lib;
        Database db(lib.config());
        // Plain text, as a library from elsewhere holds it, and the same as our hash.
        db.exec("insert into czyb (name, pw, system) values ('Plain', ?, true), ('Hashed', ?, true)",
                {stored, PasswordHash::hash(stored)});
        AdminAccounts accounts(db, "862");
        QCOMPARE(accounts.checkLogin(idOf(db, "Plain"), typed), accepted);
        QCOMPARE(accounts.checkLogin(idOf(db, "Hashed"), typed), accepted);
        // A good login rewrites plain text as a hash; a bad one leaves it alone.
        QCOMPARE(PasswordHash::isHash(storedPassword(db, "Plain")), accepted);
        if (accepted)
            QVERIFY(accounts.checkLogin(idOf(db, "Plain"), typed));
    }

    void passwordChangeChangesTheFirstAdministrator()
    {
        TestLibrary lib;
        Database db(lib.config());
        db.exec("insert into czyb (name, pw, system) values ('Boss', 'one', true), ('Admin', 'two', true), "
                "('Clerk', 'one', false)");
        AdminAccounts accounts(db, "862");
        QCOMPARE(accounts.administrators().first().name, QString("Boss"));

        using R = AdminAccounts::ChangeResult;
        QCOMPARE(accounts.changePassword("two", "new", "new"), R::WrongOldPassword);
        QCOMPARE(accounts.changePassword("one", "new", "New"), R::NewPasswordsDiffer);
        QCOMPARE(accounts.changePassword("one", "   ", ""), R::NewPasswordsDiffer);
        QVERIFY(accounts.checkLogin(idOf(db, "Boss"), "one"));

        QCOMPARE(accounts.changePassword(" one ", " new pw", "new pw "), R::Changed);
        QVERIFY(accounts.checkLogin(idOf(db, "Boss"), "new pw"));
        QVERIFY(!accounts.checkLogin(idOf(db, "Boss"), "one"));
        QVERIFY(PasswordHash::isHash(storedPassword(db, "Boss")));
        QVERIFY(accounts.checkLogin(idOf(db, "Admin"), "two"));
        QCOMPARE(storedPassword(db, "Clerk"), QString("one"));
        // The first administrator stays the first after its row was rewritten.
        QCOMPARE(accounts.changePassword("new pw", "third", "third"), R::Changed);
        QVERIFY(accounts.checkLogin(idOf(db, "Boss"), "third"));
    }
};

QTEST_GUILESS_MAIN(TestAccounts)
#include "tst_accounts.moc"
