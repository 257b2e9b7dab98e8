// The quit password on both engines (none set, plain text of an older
// library, the manager's hash; read afresh at every opening; the default
// while it cannot be read) and the power-off layer, which in tests only ever
// runs harmless commands and never asks logind.
#include "ServicesFixture.h"
#include "player/services/PowerOff.h"
#include "player/services/QuitCheck.h"
#include "player/services/ServicesConfig.h"
#include "shared/Database.h"
#include "shared/PasswordHash.h"
#include "shared/SettingsRows.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestQuitCheck : public QObject
{
    Q_OBJECT
private slots:
    // The variable is set before any PowerOff is made, so no test run here reaches logind.
    void initTestCase()
    {
        // The test registration sets it too; a test run by hand must not power off either.
        qputenv(PowerOff::DisableVariable, "1");
    }

    void password_data()
    {
        // The "<no row>" rows empty systemset. The hashed rows store the password through
        // SettingsRows.
        QTest::addColumn<QString>("stored"); // "<no row>" for a settings table without rows
        QTest::addColumn<bool>("hashed");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("matches");
        const QString noRow = u"<no row>"_s;
        QTest::newRow("no row, empty entry") << noRow << false << QString() << true;
        // With no row an empty entry matches and "862" does not. The built-in default is used only
        // when the settings cannot be read.
        QTest::newRow("no row, default typed") << noRow << false << u"862"_s << false;
        QTest::newRow("empty, empty entry") << QString() << false << QString() << true;
        QTest::newRow("empty, a blank") << QString() << false << u" "_s << false;
        QTest::newRow("plain, same") << u"abc"_s << false << u"abc"_s << true;
        // The comparison is exact: a trailing blank or a different letter case does not match,
        // whether the stored password is plain or hashed.
        QTest::newRow("plain, trailing blank") << u"abc"_s << false << u"abc "_s << false;
        QTest::newRow("plain, other case") << u"abc"_s << false << u"ABC"_s << false;
        QTest::newRow("hashed, same") << u"s3cret"_s << true << u"s3cret"_s << true;
        QTest::newRow("hashed, trailing blank") << u"s3cret"_s << true << u"s3cret "_s << false;
        QTest::newRow("hashed, empty entry") << u"s3cret"_s << true << QString() << false;
        QTest::newRow("hashed, default") << u"s3cret"_s << true << u"862"_s << false;
    }
    void password()
    {
        QFETCH(QString, stored);
        QFETCH(bool, hashed);
        QFETCH(QString, typed);
        QFETCH(bool, matches);
        TestLibrary lib;
        Database db(lib.config());
        // The password is stored in one of three ways: no rows at all, through SettingsRows (which
        // stores a hash, as checked below), or as plain text written straight into quitpw.
        if (stored == u"<no row>"_s)
            db.exec(u"delete from systemset"_s);
        else if (hashed)
            SettingsRows(db).savePlayerSettings(SettingsRows(db).loadPlayerSettings(), stored);
        else
            db.exec(u"update systemset set quitpw = ?"_s, {stored});
        if (hashed)
            QVERIFY(PasswordHash::isHash(db.scalar(u"select quitpw from systemset"_s).toString()));

        // QuitCheck reads the password only in open(). matches() compares against what was read
        // then.
        QuitCheck check(&db);
        check.open();
        QCOMPARE(check.matches(typed), matches);
    }

    void passwordIsReadAtEveryOpening()
    {
        TestLibrary lib;
        Database db(lib.config());
        QuitCheck check(&db);
        check.open();
        QVERIFY(check.matches(QString()));
        SettingsRows(db).savePlayerSettings(SettingsRows(db).loadPlayerSettings(), u"new one"_s);
        QVERIFY(check.matches(QString())); // this showing keeps what it read
        // A new opening reads the changed password.
        check.open();
        QVERIFY(!check.matches(QString()));
        QVERIFY(check.matches(u"new one"_s));
    }

    void unreadableSettingsLeaveTheDefault()
    {
        TestLibrary lib;
        Database db(lib.config());
        db.exec(u"update systemset set quitpw = 'abc'"_s);
        // The 'abc' written first is dropped with the table, so open() throws SqlError. Only the
        // built-in default matches afterwards.
        db.exec(u"drop table systemset"_s);
        QuitCheck check(&db);
        QVERIFY_THROWS_EXCEPTION(SqlError, check.open());
        QVERIFY(check.matches(u"862"_s));
        QVERIFY(!check.matches(QString()));
        QVERIFY(!check.matches(u"abc"_s));
    }

    // No library open: the caller is told (its general error box), and the
    // built-in password is the one expected.
    void noLibraryLeavesTheDefault()
    {
        // With no database, open() throws LibraryNotOpenError and the built-in default stays in
        // force.
        QuitCheck check(nullptr);
        QVERIFY_THROWS_EXCEPTION(LibraryNotOpenError, check.open());
        QVERIFY(check.matches(u"862"_s));
        QVERIFY(!check.matches(QString()));
    }

    void powerOffRunsTheCommand_data()
    {
        QTest::addColumn<bool>("fromConfig");
        QTest::newRow("given") << false;
        QTest::newRow("from [Stagebox] PowerOffCommand") << true;
    }
    void powerOffRunsTheCommand()
    {
        QFETCH(bool, fromConfig);
        QTemporaryDir dir;
        const QString marker = dir.filePath(u"powered off"_s);
        // The command only creates a marker file, whose existence proves that the command ran.
        const QString command = u"touch \"%1\""_s.arg(marker);
        if (fromConfig)
            setConfigValue(dir.path(), ServicesConfig::PlayerSection, ServicesConfig::PowerOffCommandKey, command);
        // The config row is read from PowerOffCommandKey in PlayerSection.
        const PowerOff powerOff = fromConfig ? PowerOff::fromConfig(dir.path()) : PowerOff(command);
        QCOMPARE(powerOff.command(), command);
        QVERIFY(!powerOff.usesLogind());
        powerOff.run();
        QVERIFY(QFileInfo::exists(marker));
    }

    void failingPowerOffIsReported_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("message");
        QTest::newRow("non-zero exit") << u"false"_s << u"exit code 1"_s;
        QTest::newRow("no such program") << u"/nonexistent/poweroff-here"_s << u"could not start"_s;
        // An empty command while the disable variable is set gets no logind fallback. The error
        // names the PowerOffCommand setting.
        QTest::newRow("no command, logind not allowed") << QString() << u"PowerOffCommand"_s;
    }
    void failingPowerOffIsReported()
    {
        QFETCH(QString, command);
        QFETCH(QString, message);
        const PowerOff powerOff(command);
        QVERIFY(!powerOff.usesLogind());
        try {
            powerOff.run();
            QFAIL("the power-off reported success");
        } catch (const PowerOffError &e) {
            QVERIFY2(e.userText().contains(message), qPrintable(e.userText()));
        }
    }

    void logindOnlyWithoutCommandAndOutsideTests()
    {
        // Only the choice is looked at here: run() is never called without a command.
        QVERIFY(!PowerOff(QString()).usesLogind());
        // The variable is removed only to read the three choices. It is set again before any
        // check, because a failing QVERIFY returns at once and would leave it unset for later
        // tests.
        qunsetenv(PowerOff::DisableVariable);
        const bool plain = PowerOff(QString()).usesLogind();
        const bool never = PowerOff(QString(), PowerOff::NeverLogind).usesLogind();
        const bool withCommand = PowerOff(u"true"_s).usesLogind();
        qputenv(PowerOff::DisableVariable, "1");
        QVERIFY(plain);
        QVERIFY(!never);
        QVERIFY(!withCommand);
        // With the variable set again, the logind choice is refused.
        QVERIFY(!PowerOff(QString()).usesLogind());
    }
};

// Runs the test class under a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestQuitCheck)
#include "tst_quitcheck.moc"
