// The login dialog as the administrator meets it: the default account on a
// fresh library, wrong passwords, the password change page and its messages,
// and a library that cannot be opened.
#include "manager/core/ManagerConfig.h"
#include "manager/core/ManagerData.h"
#include "manager/ui/LoginDialog.h"
#include "manager_ui/ModalHelper.h"
#include "shared/Database.h"
#include "shared/IniFile.h"
#include "shared/PasswordHash.h"
#include "shared/SharedConfig.h"
#include "support/TestDatabases.h"

#include <QComboBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestLogin : public QObject
{
    Q_OBJECT

    // Types `password` into the shown login dialog and presses OK, once it is up.
    static void typeWhenShown(TFormLogin &dialog, const QString &password, QStringList *names)
    {
        QTimer::singleShot(0, &dialog, [&dialog, password, names] {
            auto *combo = dialog.findChild<QComboBox *>(u"ComboBox_Name"_s);
            for (int i = 0; i < combo->count(); ++i)
                names->append(combo->itemText(i));
            combo->setCurrentIndex(0);
            QTest::keyClicks(dialog.findChild<QLineEdit *>(u"Edit_Password"_s), password);
            QTest::keyClick(dialog.findChild<QLineEdit *>(u"Edit_Password"_s), Qt::Key_Return);
        });
    }

    // Answers the next input dialogs with `texts`, in turn, noting their labels.
    static void answerInputs(QStringList texts, QStringList *labels, int attempts = 300)
    {
        QTimer::singleShot(10, qApp, [texts, labels, attempts] {
            auto *input = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
            if (!input) {
                if (attempts > 0)
                    answerInputs(texts, labels, attempts - 1);
                return;
            }
            labels->append(input->labelText());
            input->setTextValue(texts.first());
            input->accept();
            if (texts.size() > 1)
                answerInputs(texts.mid(1), labels, attempts);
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
        typeWhenShown(dialog, u" 862 "_s, &names);
        QCOMPARE(dialog.execLogin(), int(QDialog::Accepted));
        QCOMPARE(names, QStringList{u"Admin"_s});
        QCOMPARE(dialog.windowTitle(), QString(u"Login"_s));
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
        setDefaultPassword(lib.folder(), u"Open Sesame"_s);
        ManagerData data(lib.folder());
        TFormLogin dialog(data, ManagerConfig::defaultAdminPassword(lib.folder()));
        dialog.prepare(TFormLogin::Page::Login);
        dialog.show();
        dialog.findChild<QComboBox *>(u"ComboBox_Name"_s)->setCurrentIndex(0);
        auto *password = dialog.findChild<QLineEdit *>(u"Edit_Password"_s);
        password->setText(typed);
        MessageBoxAnswer answer;
        answer.arm();
        dialog.Btn_OKClick();
        QVERIFY(answer.seen);
        QCOMPARE(answer.text, QString(u"Password Error"_s));
        QCOMPARE(answer.title, QString(u"Tunekeeper"_s));
        QCOMPARE(answer.icon, QMessageBox::Warning);
        QVERIFY(password->text().isEmpty());
        QVERIFY(dialog.isVisible());

        // The configured default is the password that works.
        password->setText(u"Open Sesame"_s);
        dialog.Btn_OKClick();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    // Nobody is logged in without choosing a name, whatever is typed.
    void blankNameDoesNothing_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("the right password") << "862";
        QTest::newRow("nothing") << "";
    }

    void blankNameDoesNothing()
    {
        QFETCH(QString, typed);
        TestLibrary lib;
        ManagerData data(lib.folder());
        TFormLogin dialog(data, u"862"_s);
        dialog.prepare(TFormLogin::Page::Login);
        dialog.show();
        auto *combo = dialog.findChild<QComboBox *>(u"ComboBox_Name"_s);
        QCOMPARE(combo->count(), 1);
        QCOMPARE(combo->currentIndex(), -1);
        QVERIFY(combo->currentText().isEmpty());
        auto *password = dialog.findChild<QLineEdit *>(u"Edit_Password"_s);
        password->setText(typed);
        MessageBoxAnswer answer;
        answer.arm(QMessageBox::Ok, 20);
        QTest::keyClick(password, Qt::Key_Return);
        QTest::qWait(300); // any message box would have been answered by now
        QVERIFY(!answer.seen);
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(password->text(), typed);
    }

    void anAccountWithoutPasswordSetsOneFirst()
    {
        TestLibrary lib;
        {
            Database db(lib.config());
            db.exec(u"insert into czyb (name, pw, system) values ('Boss', '', true)"_s);
        }
        ManagerData data(lib.folder());
        TFormLogin dialog(data, u"862"_s);
        dialog.prepare(TFormLogin::Page::Login);
        dialog.show();
        dialog.findChild<QComboBox *>(u"ComboBox_Name"_s)->setCurrentIndex(0);
        MessageBoxAnswer notice;
        notice.arm();
        QStringList prompts;
        answerInputs({u"First pw"_s, u" First pw "_s}, &prompts);
        dialog.Btn_OKClick(); // with an empty entry, as the account allowed before
        QVERIFY(notice.seen);
        QVERIFY(notice.text.contains(u"Boss"_s));
        QCOMPARE(prompts.size(), 2);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        Database db(lib.config());
        QVERIFY(
            PasswordHash::verify(u"First pw"_s, db.scalar(u"select pw from czyb where name = 'Boss'"_s).toString()));
    }

    void passwordChangePage()
    {
        TestLibrary lib;
        ManagerData data(lib.folder());
        TFormLogin dialog(data, u"862"_s);
        dialog.prepare(TFormLogin::Page::Login); // the first start makes the account
        dialog.prepare(TFormLogin::Page::ChangePassword);
        dialog.show();
        QCOMPARE(dialog.windowTitle(), QString(u"ADMIN Change Password"_s));
        auto *oldPw = dialog.findChild<QLineEdit *>(u"Edit_OldPassword"_s);
        auto *newPw = dialog.findChild<QLineEdit *>(u"Edit_NewPassword"_s);
        auto *again = dialog.findChild<QLineEdit *>(u"Edit_AgainPassword"_s);
        auto *save = dialog.findChild<QPushButton *>(u"Btn_Save"_s);
        auto *success = dialog.findChild<QLabel *>(u"Label_Success"_s);
        QCOMPARE(newPw->echoMode(), QLineEdit::Password);

        struct Attempt {
            QString oldText, newText, againText, message;
        };
        const Attempt refused[] = {
            {u"861"_s, u"abc"_s, u"abc"_s, u"Old password is incorrect!"_s},
            {u"862"_s, u"abc"_s, u"abd"_s, u"Enter password not the same"_s},
            {u"862"_s, u" "_s, u""_s, u"Enter password not the same"_s},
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
            QCOMPARE(answer.title, QString(u"Tunekeeper"_s));
            QVERIFY(success->isHidden());
            QVERIFY(save->isEnabled());
        }
        QVERIFY(oldPw->text() == u"862"_s && newPw->text().isEmpty() && again->text().isEmpty());

        newPw->setText(u"Fresh 1"_s);
        again->setText(u"Fresh 1 "_s);
        QTest::keyClick(again, Qt::Key_Return); // Return is Save
        QVERIFY(!success->isHidden());
        QVERIFY(!save->isEnabled());
        Database db(lib.config());
        const QString stored = db.scalar(u"select pw from czyb where name = 'Admin'"_s).toString();
        QVERIFY(PasswordHash::verify(u"Fresh 1"_s, stored));

        // Shown again, the page is ready for another change.
        dialog.prepare(TFormLogin::Page::ChangePassword);
        QVERIFY(save->isEnabled());
        QVERIFY(success->isHidden());
        QVERIFY(oldPw->text().isEmpty());
    }

    void aLibraryThatCannotBeOpenedIsReported()
    {
        QTemporaryDir emptyFolder; // no library file in it
        ManagerData data(emptyFolder.path() + u"/"_s);
        TFormLogin dialog(data, u"862"_s);
        MessageBoxAnswer answer;
        answer.arm();
        dialog.prepare(TFormLogin::Page::Login);
        QVERIFY(answer.seen);
        QCOMPARE(answer.title, QString(u"Tunekeeper--test"_s));
        QCOMPARE(answer.icon, QMessageBox::Critical);
        QVERIFY(!answer.text.isEmpty());
        QCOMPARE(dialog.findChild<QComboBox *>(u"ComboBox_Name"_s)->count(), 0);
    }
};

QTEST_MAIN(TestLogin)
#include "tst_login.moc"
