// The login dialog as the administrator meets it: the default account on a
// fresh library, wrong passwords, the password change page and its messages,
// and a library that cannot be opened.
#include "shared/Database.h"
#include "shared/IniFile.h"
#include "manager/ui/LoginDialog.h"
#include "manager/core/ManagerConfig.h"
#include "manager/core/ManagerData.h"
#include "manager_ui/ModalHelper.h"
#include "shared/PasswordHash.h"
#include "shared/SharedConfig.h"
#include "support/TestDatabases.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

class TestLogin : public QObject
{
    Q_OBJECT

    // Types `password` into the shown login dialog and presses OK, once it is up.
    static void typeWhenShown(TFormLogin &dialog, const QString &password, QStringList *names)
    {
        QTimer::singleShot(0, &dialog, [&dialog, password, names] {
            auto *combo = dialog.findChild<QComboBox *>("ComboBox_Name");
            for (int i = 0; i < combo->count(); ++i)
                names->append(combo->itemText(i));
            QTest::keyClicks(dialog.findChild<QLineEdit *>("Edit_Password"), password);
            QTest::keyClick(dialog.findChild<QLineEdit *>("Edit_Password"), Qt::Key_Return);
        });
    }

    static void setDefaultPassword(const QString &folder, const QString &password)
    {
        IniFile ini(SharedConfig::path(folder));
        ini.load();
        ini.setValue(ManagerConfig::Section, ManagerConfig::DefaultAdminPasswordKey, password);
        ini.save();
    }

private slots:
    void firstStartLogsInWithTheDefaultAccount()
    {
        TestLibrary lib;
        ManagerData data(lib.folder());
        TFormLogin dialog(data, ManagerConfig::defaultAdminPassword(lib.folder()));
        QStringList names;
        typeWhenShown(dialog, " 862 ", &names);
        QCOMPARE(dialog.execLogin(), int(QDialog::Accepted));
        QCOMPARE(names, QStringList{"Admin"});
        QCOMPARE(dialog.windowTitle(), QString("Login"));
    }

    void wrongPasswordIsRefused_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("other case") << "open sesame";
        QTest::newRow("longer") << "Open Sesame!";
        QTest::newRow("the built-in default") << "862";
    }

    void wrongPasswordIsRefused()
    {
        QFETCH(QString, typed);
        TestLibrary lib;
        setDefaultPassword(lib.folder(), "Open Sesame");
        ManagerData data(lib.folder());
        TFormLogin dialog(data, ManagerConfig::defaultAdminPassword(lib.folder()));
        dialog.prepare(TFormLogin::Page::Login);
        dialog.show();
        auto *password = dialog.findChild<QLineEdit *>("Edit_Password");
        password->setText(typed);
        MessageBoxAnswer answer;
        answer.arm();
        dialog.Btn_OKClick();
        QVERIFY(answer.seen);
        QCOMPARE(answer.text, QString("Password Error"));
        QCOMPARE(answer.title, QString("Tunekeeper"));
        QCOMPARE(answer.icon, QMessageBox::Information);
        QVERIFY(password->text().isEmpty());
        QVERIFY(dialog.isVisible());

        // The configured default is the password that works.
        password->setText("Open Sesame");
        dialog.Btn_OKClick();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    void passwordChangePage()
    {
        TestLibrary lib;
        ManagerData data(lib.folder());
        TFormLogin dialog(data, "862");
        dialog.prepare(TFormLogin::Page::Login); // the first start makes the account
        dialog.prepare(TFormLogin::Page::ChangePassword);
        dialog.show();
        QCOMPARE(dialog.windowTitle(), QString("ADMIN Change Password"));
        auto *oldPw = dialog.findChild<QLineEdit *>("Edit_OldPassword");
        auto *newPw = dialog.findChild<QLineEdit *>("Edit_NewPassword");
        auto *again = dialog.findChild<QLineEdit *>("Edit_AgainPassword");
        auto *save = dialog.findChild<QPushButton *>("Btn_Save");
        auto *success = dialog.findChild<QLabel *>("Label_Success");
        QCOMPARE(newPw->echoMode(), QLineEdit::Password);

        struct Attempt {
            QString oldText, newText, againText, message;
        };
        const Attempt refused[] = {
            {"861", "abc", "abc", "Old password is incorrect!"},
            {"862", "abc", "abd", "Enter password not the same"},
            {"862", " ", "", "Enter password not the same"},
        };
        for (const Attempt &a : refused) {
            oldPw->setText(a.oldText);
            newPw->setText(a.newText);
            again->setText(a.againText);
            MessageBoxAnswer answer;
            answer.arm();
            dialog.Btn_SaveClick();
            QVERIFY(answer.seen);
            QCOMPARE(answer.text, a.message);
            QCOMPARE(answer.title, QString("Tunekeeper"));
            QVERIFY(success->isHidden());
            QVERIFY(save->isEnabled());
        }
        QVERIFY(oldPw->text() == "862" && newPw->text().isEmpty() && again->text().isEmpty());

        newPw->setText("Fresh 1");
        again->setText("Fresh 1 ");
        dialog.Btn_SaveClick();
        QVERIFY(!success->isHidden());
        QVERIFY(!save->isEnabled());
        Database db(lib.config());
        const QString stored = db.scalar("select pw from czyb where name = 'Admin'").toString();
        QVERIFY(PasswordHash::verify("Fresh 1", stored));

        // Shown again, the page is ready for another change.
        dialog.prepare(TFormLogin::Page::ChangePassword);
        QVERIFY(save->isEnabled());
        QVERIFY(success->isHidden());
        QVERIFY(oldPw->text().isEmpty());
    }

    void aLibraryThatCannotBeOpenedIsReported()
    {
        QTemporaryDir emptyFolder; // no library file in it
        ManagerData data(emptyFolder.path() + "/");
        TFormLogin dialog(data, "862");
        MessageBoxAnswer answer;
        answer.arm();
        dialog.prepare(TFormLogin::Page::Login);
        QVERIFY(answer.seen);
        QCOMPARE(answer.title, QString("Tunekeeper--test"));
        QCOMPARE(answer.icon, QMessageBox::Critical);
        QVERIFY(!answer.text.isEmpty());
        QCOMPARE(dialog.findChild<QComboBox *>("ComboBox_Name")->count(), 0);
    }
};

QTEST_MAIN(TestLogin)
#include "tst_login.moc"
