// The login dialog as the administrator meets it: the default account on a
// fresh library, wrong passwords, the password change page and its messages,
// and a library that cannot be opened.
#include "manager/core/ManagerConfig.h"
#include "manager/core/ManagerData.h"
#include "manager/ui/LoginDialog.h"
#include "manager/ui/ManagerMessages.h"
#include "manager_ui/ModalHelper.h"
#include "shared/Database.h"
#include "shared/IniFile.h"
#include "shared/PasswordHash.h"
#include "shared/SettingsRows.h"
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

// Every test builds its own TestLibrary and ManagerData, so nothing carries over between test
// functions. Modal boxes raised by the dialog are answered by ModalScript or MessageBoxAnswer, and
// the checks read what those helpers recorded.
class TestLogin : public QObject
{
    Q_OBJECT

    // Types `password` into the shown login dialog and presses OK, once it is up.
    static void typeWhenShown(TFormLogin &dialog, const QString &password, QStringList *names)
    {
        // With a zero delay the lambda runs on the first event-loop pass, which happens inside the
        // modal loop that execLogin starts. Using the dialog as context drops the call if the
        // dialog is gone. The password is captured by value; the dialog and the name list must
        // outlive the call.
        QTimer::singleShot(0, &dialog, [&dialog, password, names] {
            auto *combo = dialog.findChild<QComboBox *>(u"ComboBox_Name"_s);
            // Every entry of the name box is recorded, so the caller can check exactly which
            // accounts were offered.
            for (int i = 0; i < combo->count(); ++i)
                names->append(combo->itemText(i));
            // Index 0 is the first account; on a fresh library that is Admin.
            combo->setCurrentIndex(0);
            // Typing key by key goes through the same input path as a user, and Return in the
            // password field sends the login.
            QTest::keyClicks(dialog.findChild<QLineEdit *>(u"Edit_Password"_s), password);
            QTest::keyClick(dialog.findChild<QLineEdit *>(u"Edit_Password"_s), Qt::Key_Return);
        });
    }

    // Answers the next input dialogs with `texts`, in turn, noting their labels.
    static void answerInputs(QStringList texts, QStringList *labels, int attempts = 300)
    {
        // Polls every 10 ms until an input dialog is the active modal widget, giving up silently
        // after 300 tries (about three seconds).
        QTimer::singleShot(10, qApp, [texts, labels, attempts] {
            // Anything that is not a QInputDialog (a message box, or no modal at all) counts as
            // not yet shown.
            auto *input = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
            if (!input) {
                if (attempts > 0)
                    answerInputs(texts, labels, attempts - 1);
                return;
            }
            labels->append(input->labelText());
            // `texts` must not be empty here; the recursion only continues while more than one
            // answer is left.
            input->setTextValue(texts.first());
            input->accept();
            // The remaining `attempts` are passed on rather than reset, so the whole chain of
            // answers shares one polling budget.
            if (texts.size() > 1)
                answerInputs(texts.mid(1), labels, attempts);
        });
    }

    // Loading first keeps the other keys and sections of the shared configuration file when it is
    // saved again.
    static void setDefaultPassword(const QString &folder, const QString &password)
    {
        IniFile ini(SharedConfig::path(folder));
        ini.load();
        ini.setValue(ManagerConfig::Section, ManagerConfig::DefaultAdminPasswordKey, password);
        ini.save();
    }

private slots:
    // On a fresh library the built-in password logs in as the only account, Admin. The dialog then
    // makes the account choose a password of its own and asks for the quit password.
    void firstStartLogsInWithTheDefaultAccount()
    {
        TestLibrary lib;
        ManagerData data(lib.folder());
        TFormLogin dialog(data, ManagerConfig::defaultAdminPassword(lib.folder()));
        QStringList names;
        // The spaces around 862 are expected not to stop the built-in password from matching.
        typeWhenShown(dialog, u" 862 "_s, &names);
        // Answers in order: the new password, its repetition, then the rooms' quit password.
        ModalScript answers({u"Own pw"_s, u"Own pw"_s, u"Quit pw"_s});
        // execLogin blocks in its modal loop; the timer queued by typeWhenShown fills in the
        // dialog from inside that loop.
        QCOMPARE(dialog.execLogin(), int(QDialog::Accepted));
        QCOMPARE(names, QStringList{u"Admin"_s});
        QCOMPARE(dialog.windowTitle(), QString(u"Login"_s));
    }

    // The built-in password (the shipped one, or the one the configuration
    // file names) gets nobody in until the account has one of its own; the
    // rooms' empty quit password is asked for at the same time. Once both are
    // set, logging in asks nothing.
    void theBuiltInPasswordMustBeReplaced_data()
    {
        QTest::addColumn<QString>("builtIn");
        QTest::newRow("shipped") << "862";
        QTest::newRow("configured") << "Open Sesame";
    }

    void theBuiltInPasswordMustBeReplaced()
    {
        QFETCH(QString, builtIn);
        TestLibrary lib;
        // Only the configured row writes the file, and it must do so before ManagerData and
        // defaultAdminPassword read the folder. The shipped row relies on the built-in default.
        if (builtIn != u"862"_s)
            setDefaultPassword(lib.folder(), builtIn);
        ManagerData data(lib.folder());
        TFormLogin dialog(data, ManagerConfig::defaultAdminPassword(lib.folder()));
        // Drives the login page without a modal loop. prepare resets the page, and
        // setResult(Rejected) clears an Accepted left over from an earlier round, so only this
        // click can make the result Accepted.
        auto login = [&](const QString &typed) {
            dialog.prepare(TFormLogin::Page::Login);
            dialog.show();
            dialog.setResult(QDialog::Rejected);
            dialog.findChild<QComboBox *>(u"ComboBox_Name"_s)->setCurrentIndex(0);
            dialog.findChild<QLineEdit *>(u"Edit_Password"_s)->setText(typed);
            dialog.Btn_OKClick();
            return dialog.result() == QDialog::Accepted;
        };
        // Opens a fresh Database on each call, so it reads what the dialog has stored by then.
        auto storedPassword = [&] {
            return Database(lib.config()).scalar(u"select pw from czyb where name = 'Admin'"_s).toString();
        };
        auto quitPasswordSet = [&] {
            Database db(lib.config());
            return SettingsRows(db).loadPlayerSettings().hasQuitPassword;
        };

        {
            // Giving up on the new password: not logged in, nothing changed.
            ModalScript answers({u"Mine"_s}); // the second entry is cancelled
            // With one scripted answer, the repeat prompt is cancelled. The checks expect one
            // message about the built-in password, both prompts shown, the old hash still stored
            // and the password field emptied.
            QVERIFY(!login(builtIn));
            QCOMPARE(answers.messages.size(), 1);
            QVERIFY2(answers.messages[0].contains(u"built-in password"_s), qPrintable(answers.messages[0]));
            QCOMPARE(answers.labels, (QStringList{u"New password for Admin:"_s, u"Again Enter:"_s}));
            QVERIFY(PasswordHash::verify(builtIn, storedPassword()));
            QVERIFY(dialog.findChild<QLineEdit *>(u"Edit_Password"_s)->text().isEmpty());
        }
        {
            // The built-in one again is refused, then a password of its own is
            // stored, then the quit password is asked for.
            ModalScript answers({builtIn, builtIn, u"Mine"_s, u"Mine"_s, u"Room exit"_s});
            // The five answers are the built-in password twice (refused with StillBuiltIn as the
            // second message), "Mine" twice (accepted), and then the quit password.
            QVERIFY(login(builtIn));
            QCOMPARE(answers.messages.size(), 2);
            QCOMPARE(answers.messages[1], AdminTexts::StillBuiltIn);
            QCOMPARE(answers.labels.size(), 5);
            QCOMPARE(answers.labels.last(), AdminTexts::AskQuitPassword);
            QVERIFY(answers.labels.last().contains(u"any guest can close the player by pressing Enter"_s));
            QVERIFY(PasswordHash::verify(u"Mine"_s, storedPassword()));
            QVERIFY(quitPasswordSet());
        }
        {
            ModalScript answers;
            // The built-in password is tried first and must fail; that failure is the single
            // "Password Error" message expected below.
            QVERIFY(!login(builtIn)); // no longer the password
            QVERIFY(login(u"Mine"_s));
            QCOMPARE(answers.labels, QStringList{}); // nothing asked any more
            QCOMPARE(answers.messages, QStringList{u"Password Error"_s});
        }
    }

    // A quit password left empty is asked for at every login until there is one.
    void anEmptyQuitPasswordIsAskedForAtEveryLogin()
    {
        TestLibrary lib;
        {
            Database db(lib.config());
            // The account has a hashed password of its own, so the only thing still missing is the
            // quit password.
            db.exec(u"insert into czyb (name, pw, system) values ('Boss', ?, true)"_s, {PasswordHash::hash(u"own"_s)});
        }
        ManagerData data(lib.folder());
        TFormLogin dialog(data, u"862"_s);
        // Two rounds show that cancelling the quit password does not stop the login and does not
        // stop the question from coming back.
        for (int round = 0; round < 2; ++round) {
            ModalScript answers; // Cancel: left empty
            dialog.prepare(TFormLogin::Page::Login);
            dialog.show();
            dialog.findChild<QComboBox *>(u"ComboBox_Name"_s)->setCurrentIndex(0);
            dialog.findChild<QLineEdit *>(u"Edit_Password"_s)->setText(u"own"_s);
            dialog.Btn_OKClick();
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            // Each round must ask exactly one question, and it must be the quit password.
            QCOMPARE(answers.labels, QStringList{AdminTexts::AskQuitPassword});
        }
        Database db(lib.config());
        QVERIFY(!SettingsRows(db).loadPlayerSettings().hasQuitPassword);
    }

    void wrongPasswordIsRefused_data()
    {
        QTest::addColumn<QString>("typed");
        // Each row is close to the configured "Open Sesame" but must still fail: different case,
        // an extra character, or the shipped default that the configured one replaces.
        QTest::newRow("other case") << "open sesame";
        QTest::newRow("longer") << "Open Sesame!";
        QTest::newRow("the built-in default") << "862";
    }

    void wrongPasswordIsRefused()
    {
        QFETCH(QString, typed);
        TestLibrary lib;
        // From here on, "Open Sesame" is the default password and 862 no longer is.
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
        // A refused password clears the field and leaves the dialog open for another try.
        QVERIFY(password->text().isEmpty());
        QVERIFY(dialog.isVisible());

        // The configured default is the password that works (and must be replaced at once).
        password->setText(u"Open Sesame"_s);
        // The configured default is accepted but must be replaced, so two answers supply the new
        // password and its repetition.
        ModalScript replace({u"Own pw"_s, u"Own pw"_s});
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
        // The single entry exists but none is selected (index -1), so the name stays blank until
        // one is picked.
        QCOMPARE(combo->count(), 1);
        QCOMPARE(combo->currentIndex(), -1);
        QVERIFY(combo->currentText().isEmpty());
        auto *password = dialog.findChild<QLineEdit *>(u"Edit_Password"_s);
        password->setText(typed);
        MessageBoxAnswer answer;
        answer.arm(QMessageBox::Ok, 20);
        QTest::keyClick(password, Qt::Key_Return);
        // Waits long enough for any message box to have been raised and answered.
        QTest::qWait(300); // any message box would have been answered by now
        QVERIFY(!answer.seen);
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        // Unlike a wrong password, a blank name leaves the typed text in place.
        QCOMPARE(password->text(), typed);
    }

    void anAccountWithoutPasswordSetsOneFirst()
    {
        TestLibrary lib;
        {
            Database db(lib.config());
            // An empty stored password is what makes the dialog require a new one before letting
            // the account in.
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
        // The repetition has spaces around it and is still expected to match, because the stored
        // hash must verify "First pw". The empty third answer leaves the quit password unset.
        answerInputs({u"First pw"_s, u" First pw "_s, u""_s}, &prompts); // the quit password left empty
        dialog.Btn_OKClick(); // with an empty entry, as the account allowed before
        QVERIFY(notice.seen);
        // The notice must name the account whose password is being set.
        QVERIFY(notice.text.contains(u"Boss"_s));
        QCOMPARE(prompts.size(), 3);
        QCOMPARE(prompts[2], AdminTexts::AskQuitPassword);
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
        // On a fresh library only the login page creates the Admin account, so it is prepared
        // first to give the change page an account to change.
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
        // Each attempt must be refused with its message. The cases are a wrong old password, a
        // mismatched repeat, a blank new password against an empty repeat, and the built-in
        // password with a leading space.
        const Attempt refused[] = {
            {u"861"_s, u"abc"_s, u"abc"_s, u"Old password is incorrect!"_s},
            {u"862"_s, u"abc"_s, u"abd"_s, u"Enter password not the same"_s},
            {u"862"_s, u" "_s, u""_s, u"Enter password not the same"_s},
            {u"862"_s, u" 862"_s, u"862"_s, AdminTexts::StillBuiltIn},
        };
        // For each refusal there must be one box with the expected text and title, the success
        // label must stay hidden, and Save must stay usable.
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
        // After the refusals the old password is kept, while the new and repeat fields are
        // cleared.
        QVERIFY(oldPw->text() == u"862"_s && newPw->text().isEmpty() && again->text().isEmpty());

        newPw->setText(u"Fresh 1"_s);
        // The trailing space in the repeat is expected to still match "Fresh 1".
        again->setText(u"Fresh 1 "_s);
        QTest::keyClick(again, Qt::Key_Return); // Return is Save
        QVERIFY(!success->isHidden());
        // After a successful save, Save is disabled so the same change cannot be sent twice.
        QVERIFY(!save->isEnabled());
        // Drawn in its own place at once, not over the buttons until a resize.
        QCoreApplication::processEvents();
        // Both rectangles are mapped into the dialog's coordinates so that they can be compared
        // directly.
        const QRect label(success->mapTo(&dialog, QPoint()), success->size());
        const QRect button(save->mapTo(&dialog, QPoint()), save->size());
        QVERIFY2(!label.intersects(button), qPrintable(u"label %1,%2 %3x%4, Save at %5,%6"_s.arg(label.x())
                                                           .arg(label.y())
                                                           .arg(label.width())
                                                           .arg(label.height())
                                                           .arg(button.x())
                                                           .arg(button.y())));
        // The label must be at least as wide as its size hint, so that its text is not cut off.
        QVERIFY(success->width() >= success->sizeHint().width());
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
        // The directory is removed when it goes out of scope at the end of the test.
        QTemporaryDir emptyFolder; // no library file in it
        // Folder paths carry a trailing slash, because file names are appended to them directly.
        ManagerData data(emptyFolder.path() + u"/"_s);
        TFormLogin dialog(data, u"862"_s);
        MessageBoxAnswer answer;
        answer.arm();
        // The failure is reported during prepare, before the dialog is ever shown.
        dialog.prepare(TFormLogin::Page::Login);
        QVERIFY(answer.seen);
        QCOMPARE(answer.title, QString(u"Tunekeeper--test"_s));
        QCOMPARE(answer.icon, QMessageBox::Critical);
        QVERIFY(!answer.text.isEmpty());
        // With no library open, no account names are offered.
        QCOMPARE(dialog.findChild<QComboBox *>(u"ComboBox_Name"_s)->count(), 0);
    }
};

// QTEST_MAIN provides the QApplication that the widgets need. The moc include is required because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestLogin)
#include "tst_login.moc"
