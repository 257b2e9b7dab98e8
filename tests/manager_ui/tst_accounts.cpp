// Administrator accounts on the engine of this run: the default account,
// login checks (trimmed typed text, case matters, plain text upgraded to a
// hash once) and the password change of the first administrator.
#include "manager/accounts/AdminAccounts.h"
#include "shared/Database.h"
#include "shared/PasswordHash.h"
#include "support/TestDatabases.h"

#include <QTest>
#include <QVariant>

using namespace Qt::StringLiterals;

// Each test builds its own TestLibrary and Database, so no row carries over between tests.
// AdminAccounts is given "862", which the first test shows is the password the default
// administrator receives.
class TestAccounts : public QObject
{
    Q_OBJECT

    static QString storedPassword(const Database &db, const QString &name)
    {
        // Reads the raw pw column, so a test can tell whether plain text or a hash is stored.
        return db.scalar(u"select pw from czyb where name = ?"_s, {name}).toString();
    }
    static int idOf(const Database &db, const QString &name)
    {
        return db.scalar(u"select id from czyb where name = ?"_s, {name}).toInt();
    }

private slots:
    // Calling ensureAdministrator twice still yields one "Admin" row with a hashed password. Typed
    // text is trimmed, so " 862 " logs in, while "8620" does not.
    void firstStartCreatesTheDefaultAdministrator()
    {
        TestLibrary lib;
        Database db(lib.config());
        AdminAccounts accounts(db, u"862"_s);
        QVERIFY(accounts.administrators().isEmpty());
        accounts.ensureAdministrator();
        accounts.ensureAdministrator(); // a second start adds nothing
        const QList<AdminAccount> admins = accounts.administrators();
        QCOMPARE(admins.size(), 1);
        QCOMPARE(admins[0].name, QString(u"Admin"_s));
        QVERIFY(PasswordHash::isHash(storedPassword(db, u"Admin"_s)));
        QVERIFY(accounts.checkLogin(admins[0].id, u" 862 "_s));
        QVERIFY(!accounts.checkLogin(admins[0].id, u"8620"_s));
    }

    void anOrdinaryAdminRowIsPromotedWithItsPassword_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("Admin") << "Admin";
        QTest::newRow("lower case") << "admin";
        QTest::newRow("upper case") << "ADMIN";
    }

    // An existing non-system row named Admin in any letter case becomes the administrator and
    // keeps its own password, so "862" is refused. The row count stays 2, which shows no new row
    // was added, and "Clerk" is not promoted.
    void anOrdinaryAdminRowIsPromotedWithItsPassword()
    {
        QFETCH(QString, name);
        TestLibrary lib;
        Database db(lib.config());
        db.exec(u"insert into czyb (name, pw, system) values ('Clerk', 'c', false), (?, 'old one', false)"_s, {name});
        AdminAccounts accounts(db, u"862"_s);
        accounts.ensureAdministrator();
        const QList<AdminAccount> admins = accounts.administrators();
        QCOMPARE(admins.size(), 1);
        QCOMPARE(admins[0].name, name);
        QVERIFY(!accounts.checkLogin(admins[0].id, u"862"_s));
        QVERIFY(accounts.checkLogin(admins[0].id, u"old one"_s));
        QCOMPARE(db.scalar(u"select count(*) from czyb"_s).toInt(), 2);
    }

    void anAccountWithoutPasswordMustBeGivenOne_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::newRow("empty") << QVariant(u""_s);
        QTest::newRow("null") << QVariant(QMetaType(QMetaType::QString));
        QTest::newRow("blanks") << QVariant(u"   "_s);
    }

    // An empty, null or blank stored password all count as none. Nothing typed logs in, and
    // setFirstPassword trims its input, so "  " is refused and " first " is stored hashed as
    // "first".
    void anAccountWithoutPasswordMustBeGivenOne()
    {
        QFETCH(QVariant, stored);
        TestLibrary lib;
        Database db(lib.config());
        db.exec(u"insert into czyb (name, pw, system) values ('Boss', ?, true)"_s, {stored});
        AdminAccounts accounts(db, u"862"_s);
        const int id = idOf(db, u"Boss"_s);
        QVERIFY(!accounts.hasPassword(id));
        // The third typed value is the stored text itself, so for the null row it is an empty
        // string.
        for (const QString &typed : {u""_s, u"   "_s, stored.toString()})
            QVERIFY(!accounts.checkLogin(id, typed));
        QVERIFY(!accounts.setFirstPassword(id, u"  "_s)); // a blank one is no password
        QVERIFY(!accounts.hasPassword(id));
        QVERIFY(accounts.setFirstPassword(id, u" first "_s));
        QVERIFY(accounts.hasPassword(id));
        QVERIFY(PasswordHash::isHash(storedPassword(db, u"Boss"_s)));
        QVERIFY(accounts.checkLogin(id, u"first"_s));
        // Only the first one: a set password is changed on the change page, knowing the old one.
        QVERIFY(!accounts.setFirstPassword(id, u"second"_s));
        QVERIFY(accounts.checkLogin(id, u"first"_s));
    }

    void loginComparison_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("same") << "Secret"
                              << "Secret" << true;
        QTest::newRow("typed blanks are trimmed") << "Secret"
                                                  << "  Secret\t" << true;
        QTest::newRow("letter case matters") << "Secret"
                                             << "secret" << false;
        // The typed "Secret " is trimmed to "Secret", which differs from the stored "Secret ", so
        // such a stored password can never be matched.
        QTest::newRow("stored trailing blank never matches") << "Secret "
                                                             << "Secret " << false;
        QTest::newRow("longer") << "Secret"
                                << "Secret1" << false;
    }

    void loginComparison()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        TestLibrary lib;
        Database db(lib.config());
        // Plain text, as a library from elsewhere holds it, and the same as our hash.
        db.exec(u"insert into czyb (name, pw, system) values ('Plain', ?, true), ('Hashed', ?, true)"_s,
                {stored, PasswordHash::hash(stored)});
        AdminAccounts accounts(db, u"862"_s);
        QCOMPARE(accounts.checkLogin(idOf(db, u"Plain"_s), typed), accepted);
        QCOMPARE(accounts.checkLogin(idOf(db, u"Hashed"_s), typed), accepted);
        // A good login rewrites plain text as a hash; a bad one leaves it alone.
        QCOMPARE(PasswordHash::isHash(storedPassword(db, u"Plain"_s)), accepted);
        // After the upgrade, the same typed text still logs in against the new hash.
        if (accepted)
            QVERIFY(accounts.checkLogin(idOf(db, u"Plain"_s), typed));
    }

    // A failing statement is logged with its values, but never a password.
    void aFailingPasswordStatementKeepsThePasswordOutOfTheLog()
    {
        TestLibrary lib;
        Database db(lib.config());
        db.exec(u"insert into czyb (id, name, pw, system) values (7, 'Boss', 'x', true)"_s);
        const QString hash = PasswordHash::hash(u"very secret"_s);
        // Static, because the handler below is a captureless lambda turned into a plain
        // QtMessageHandler function pointer and cannot capture a local.
        static QStringList logged;
        logged.clear();
        const QtMessageHandler previous =
            qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &text) {
                if (text.contains(u"statement failed"_s))
                    logged << text;
            });
        bool failed = false;
        try {
            // The same identifier again: the engine refuses the row.
            db.exec(u"insert into czyb (id, name, pw, system) values (?, ?, ?, true)"_s, {7, u"Boss"_s, hash});
        } catch (const SqlError &) {
            failed = true;
        }
        try {
            // The hash is passed as the name and no pw column is given, and id 7 clashes again;
            // the logged line must still hide it as "(hash withheld)".
            db.exec(u"insert into czyb (id, name, system) values (?, ?, true)"_s, {7, hash});
        } catch (const SqlError &) {
        }
        // The previous handler is put back before any check, so a failing QVERIFY does not leave
        // this handler installed.
        qInstallMessageHandler(previous);
        QVERIFY(failed);
        QCOMPARE(logged.size(), 2);
        for (const QString &line : std::as_const(logged)) {
            QVERIFY2(!line.contains(hash) && !line.contains(u"argon2"_s), qPrintable(line));
        }
        QVERIFY(logged[0].contains(u"values withheld"_s));
        QVERIFY(logged[1].contains(u"(hash withheld)"_s));
    }

    void passwordChangeChangesTheFirstAdministrator()
    {
        TestLibrary lib;
        Database db(lib.config());
        db.exec(u"insert into czyb (name, pw, system) values ('Boss', 'one', true), ('Admin', 'two', true), "_s
                "('Clerk', 'one', false)");
        AdminAccounts accounts(db, u"862"_s);
        // "Boss" is inserted first among the system rows and is the one changePassword acts on;
        // "Clerk" is not a system row.
        QCOMPARE(accounts.administrators().first().name, QString(u"Boss"_s));

        using R = AdminAccounts::ChangeResult;
        // "two" is Admin's password, not Boss's, so it counts as the wrong old password. Next,
        // "New" differs from "new" by letter case, and a blank new password with an empty
        // confirmation is also reported as differing.
        QCOMPARE(accounts.changePassword(u"two"_s, u"new"_s, u"new"_s), R::WrongOldPassword);
        QCOMPARE(accounts.changePassword(u"one"_s, u"new"_s, u"New"_s), R::NewPasswordsDiffer);
        QCOMPARE(accounts.changePassword(u"one"_s, u"   "_s, u""_s), R::NewPasswordsDiffer);
        QVERIFY(accounts.checkLogin(idOf(db, u"Boss"_s), u"one"_s));

        // Every value is trimmed: " one " matches, and " new pw" and "new pw " both become "new
        // pw".
        QCOMPARE(accounts.changePassword(u" one "_s, u" new pw"_s, u"new pw "_s), R::Changed);
        QVERIFY(accounts.checkLogin(idOf(db, u"Boss"_s), u"new pw"_s));
        QVERIFY(!accounts.checkLogin(idOf(db, u"Boss"_s), u"one"_s));
        QVERIFY(PasswordHash::isHash(storedPassword(db, u"Boss"_s)));
        QVERIFY(accounts.checkLogin(idOf(db, u"Admin"_s), u"two"_s));
        // "Clerk" shares the old password but is left untouched, still stored as plain text.
        QCOMPARE(storedPassword(db, u"Clerk"_s), QString(u"one"_s));
        // The first administrator stays the first after its row was rewritten.
        QCOMPARE(accounts.changePassword(u"new pw"_s, u"third"_s, u"third"_s), R::Changed);
        QVERIFY(accounts.checkLogin(idOf(db, u"Boss"_s), u"third"_s));
    }
};

// The tests need no windows, so a GUI-less application object is enough.
QTEST_GUILESS_MAIN(TestAccounts)
#include "tst_accounts.moc"
