// The ShutDown dialog in the player's window, on both engines: the quit
// password as the manager stores it (an empty one lets an empty entry
// through, a trailing blank is part of what is typed), the dialog's keys,
// and the power-off through the venue's harmless command, also failing.
#include "PlayerFixture.h"
#include "player/services/ServicesConfig.h"
#include "player/ui/QuitForm.h"
#include "services/ServicesFixture.h"
#include "shared/PasswordHash.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>

using namespace Qt::StringLiterals;

namespace {
// The statement has no where clause, so it sets quitpw on every systemset row. An empty password
// stores a null string, meaning no password. Any other password is stored as the hash from
// PasswordHash.
void storeQuitPassword(const QString &folder, const QString &password)
{
    Database db(DatabaseConfig::library(folder));
    db.exec(u"update systemset set quitpw = ?"_s, {password.isEmpty() ? QString() : PasswordHash::hash(password)});
}

// The configured power-off command is "touch" on this path. The file's existence shows whether the
// power-off step ran.
QString poweredOffMark(const PlayerFixture &venue)
{
    return venue.folder() + u"powered-off"_s;
}

void setPowerOffCommand(const PlayerFixture &venue, const QString &command)
{
    setConfigValue(venue.folder(), ServicesConfig::PlayerSection, ServicesConfig::PowerOffCommandKey, command);
}

// Earlier boxes with the same name can remain as hidden children, so only a visible one counts as
// the current box.
QMessageBox *box(const TFormMain &window, const QString &name)
{
    for (QMessageBox *b : window.findChildren<QMessageBox *>(name)) {
        if (b->isVisible())
            return b;
    }
    return nullptr;
}

// The dialog is opened through F4 as the remote sends it. The function returns null when no dialog
// appears, so the caller's QVERIFY fails at that point.
TFormQuit *openQuit(TFormMain &window)
{
    Remote::key(window, Qt::Key_F4);
    TFormQuit *dialog = window.quitDialog();
    return dialog && dialog->isVisible() ? dialog : nullptr;
}
} // namespace

class TestPlayerQuit : public QObject
{
    Q_OBJECT

private slots:
    // With nothing stored, only the empty entry passes, and the built-in password is refused too.
    // A stored password is compared exactly, so a trailing blank or a different letter case does
    // not match.
    void quitPassword_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("quits");
        QTest::newRow("none stored, empty entry") << QString() << QString() << true;
        QTest::newRow("none stored, the old built-in one") << QString() << u"862"_s << false;
        QTest::newRow("the venue's") << u"Room key 5"_s << u"Room key 5"_s << true;
        QTest::newRow("a trailing blank") << u"Room key 5"_s << u"Room key 5 "_s << false;
        QTest::newRow("another case") << u"Room key 5"_s << u"room key 5"_s << false;
    }

    // Every row sets a power-off command, and the last check expects its mark to be absent. Enter,
    // whether it quits or not, never powers off. On a refusal the field is emptied and keeps the
    // focus, ready for another try.
    void quitPassword()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(bool, quits);
        PlayerFixture venue;
        storeQuitPassword(venue.folder(), stored);
        setPowerOffCommand(venue, u"touch "_s + poweredOffMark(venue));
        auto window = venue.openWindow();
        TFormQuit *dialog = openQuit(*window);
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), u"ShutDown"_s);
        QCOMPARE(dialog->Label_Prompt->text(), u"Please input password"_s);
        QCOMPARE(dialog->Edit_PW1->echoMode(), QLineEdit::Password);
        QTest::keyClicks(dialog->Edit_PW1, typed);
        QTest::keyClick(dialog->Edit_PW1, Qt::Key_Return); // Enter is Quit
        QCOMPARE(window->isVisible(), !quits);
        if (!quits) {
            QVERIFY(dialog->isVisible());
            QVERIFY(dialog->Edit_PW1->text().isEmpty());
            QCOMPARE(dialog->focusWidget(), dialog->Edit_PW1);
        }
        QVERIFY(!QFile::exists(poweredOffMark(venue)));
    }

    // Inside the dialog, F4 checks the password. A wrong one only empties the field. The right one
    // both closes the window and runs the power-off command.
    void exitKeyTwiceWithThePasswordPowersOff()
    {
        PlayerFixture venue;
        storeQuitPassword(venue.folder(), u"secret"_s);
        setPowerOffCommand(venue, u"touch "_s + poweredOffMark(venue));
        auto window = venue.openWindow();
        TFormQuit *dialog = openQuit(*window);
        QVERIFY(dialog);
        QTest::keyClicks(dialog->Edit_PW1, u"wrong"_s);
        QTest::keyClick(dialog->Edit_PW1, Qt::Key_F4);
        QVERIFY(dialog->Edit_PW1->text().isEmpty());
        QVERIFY(window->isVisible());
        QVERIFY(!QFile::exists(poweredOffMark(venue)));

        QTest::keyClicks(dialog->Edit_PW1, u"secret"_s);
        QTest::keyClick(dialog->Edit_PW1, Qt::Key_F4);
        QVERIFY(!window->isVisible());
        QVERIFY(QFile::exists(poweredOffMark(venue)));
    }

    // Delete empties the field. Escape closes the dialog but leaves the player running.
    void escDeleteAndAChangedPassword()
    {
        PlayerFixture venue;
        storeQuitPassword(venue.folder(), u"first"_s);
        auto window = venue.openWindow();
        TFormQuit *dialog = openQuit(*window);
        QVERIFY(dialog);
        QTest::keyClicks(dialog->Edit_PW1, u"fir"_s);
        QTest::keyClick(dialog->Edit_PW1, Qt::Key_Delete); // the remote's Delete empties the field
        QVERIFY(dialog->Edit_PW1->text().isEmpty());
        QTest::keyClicks(dialog->Edit_PW1, u"first"_s);
        QTest::keyClick(dialog->Edit_PW1, Qt::Key_Escape);
        QVERIFY(!dialog->isVisible());
        QVERIFY(window->isVisible());

        // The manager changes the password while the player runs: the next opening asks the new one.
        storeQuitPassword(venue.folder(), u"second"_s);
        // The first password is refused after the change. This shows the stored password is read
        // again on each opening, not kept from the window's start.
        dialog = openQuit(*window);
        QVERIFY(dialog);
        QVERIFY(dialog->Edit_PW1->text().isEmpty());
        QTest::keyClicks(dialog->Edit_PW1, u"first"_s);
        QTest::keyClick(dialog->Edit_PW1, Qt::Key_Return);
        QVERIFY(window->isVisible());
        QTest::keyClicks(dialog->Edit_PW1, u"second"_s);
        QTest::keyClick(dialog->Edit_PW1, Qt::Key_Return);
        QVERIFY(!window->isVisible());
    }

    // The "false" command exits with a failure status. The empty stored password lets the empty
    // field through, so the shutdown button reaches the power-off step. Its failure shows the Exit
    // Error box and writes "Error!" into the field.
    void powerOffFailureSaysExitError()
    {
        PlayerFixture venue;
        storeQuitPassword(venue.folder(), QString());
        setPowerOffCommand(venue, u"false"_s);
        auto window = venue.openWindow();
        TFormQuit *dialog = openQuit(*window);
        QVERIFY(dialog);
        QTest::mouseClick(dialog->Button_shutdown, Qt::LeftButton);
        QMessageBox *error = box(*window, u"ExitErrorBox"_s);
        QVERIFY(error);
        QCOMPARE(error->windowTitle(), u"Exit Error"_s);
        QCOMPARE(dialog->Edit_PW1->text(), u"Error!"_s);
    }

    // The table is dropped after the window is open, so the dialog's own read fails. The database
    // handle is scoped so that it is closed before the dialog opens. After the error box is
    // accepted, the built-in password still quits.
    void unreadableSettingsKeepTheBuiltInPassword()
    {
        PlayerFixture venue;
        auto window = venue.openWindow();
        {
            Database db(DatabaseConfig::library(venue.folder()));
            db.exec(u"drop table systemset"_s);
        }
        TFormQuit *dialog = openQuit(*window);
        QVERIFY(dialog);
        QMessageBox *error = box(*window, u"ErrorBox"_s);
        QVERIFY(error);
        error->accept();
        QTest::keyClicks(dialog->Edit_PW1, u"862"_s);
        QTest::mouseClick(dialog->Button_Quit, Qt::LeftButton);
        QVERIFY(!window->isVisible());
    }

    // One keystroke is a key-down and, for a key that types, a character:
    // the key-down table runs first, and consuming it does not take the
    // character away (it runs its own table, or is typed into the field).
    void keyDownThenCharacter_data()
    {
        QTest::addColumn<QString>("exitKey");   // the "Exit program" binding
        QTest::addColumn<QString>("deleteKey"); // the "Delete" binding
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("field"); // what the field holds afterwards
        QTest::addColumn<bool>("dialogOpen");
        QTest::addColumn<bool>("windowOpen");
        // The key column is an int, so Qt::Key values are stored as ints here and cast back when
        // the key is sent.
        const int space = Qt::Key_Space, enter = Qt::Key_Return, esc = Qt::Key_Escape, f5 = Qt::Key_F5,
                  letter = Qt::Key_A, x = Qt::Key_X;
        QTest::newRow("Delete on SPACE: emptied on key-down, then the space is typed")
            << u"F4"_s << u"SPACE"_s << u"abc"_s << space << u" "_s << true << true;
        // The key-down empties "wrong", and then the Enter character quits with the empty field.
        // The empty stored password accepts that, so both the dialog and the window close.
        QTest::newRow("Delete on RETURN: emptied, then Enter is Quit with the empty password")
            << u"F4"_s << u"RETURN"_s << u"wrong"_s << enter << QString() << false << false;
        // The key-down runs Exit program with "wrong" and is refused. The Esc character then
        // closes the dialog, and the window stays.
        QTest::newRow("Exit program on ESC: a wrong password is refused, then Esc closes")
            << u"ESC"_s << u"Delete"_s << u"wrong"_s << esc << QString() << false << true;
        QTest::newRow("Delete on F5: a key without a character")
            << u"F4"_s << u"F5"_s << u"abc"_s << f5 << QString() << true << true;
        QTest::newRow("a letter bound to nothing is typed")
            << u"F4"_s << u"Delete"_s << u"ab"_s << letter << u"aba"_s << true << true;
        // After the key-down for x empties the field, no x is left in it.
        QTest::newRow("Delete on the character x") << u"F4"_s << u"x"_s << u"ab"_s << x << QString() << true << true;
        QTest::newRow("Enter alone is Quit")
            << u"F4"_s << u"Delete"_s << QString() << enter << QString() << false << false;
    }

    void keyDownThenCharacter()
    {
        QFETCH(QString, exitKey);
        QFETCH(QString, deleteKey);
        QFETCH(QString, typed);
        QFETCH(int, key);
        QFETCH(QString, field);
        QFETCH(bool, dialogOpen);
        QFETCH(bool, windowOpen);
        PlayerFixture venue;
        storeQuitPassword(venue.folder(), QString()); // the empty password lets Quit through
        QStringList keys = PlayerFixture::defaultKeys();
        // The two bindings are found by name in KeyMapFile::Keys, and the default list is changed
        // at the same index. The map is saved before openWindow, so the window loads the changed
        // keys.
        for (size_t i = 0; i < KeyMapFile::Keys.size(); ++i) {
            if (qstrcmp(KeyMapFile::Keys[i].key, "Exit program") == 0)
                keys[qsizetype(i)] = exitKey;
            if (qstrcmp(KeyMapFile::Keys[i].key, "Delete") == 0)
                keys[qsizetype(i)] = deleteKey;
        }
        KeyMapFile::save(venue.folder(), keys);
        auto window = venue.openWindow();
        // The dialog is opened from the menu, not with F4, so that a row that rebinds Exit program
        // does not change how the dialog opens.
        window->Menu_QuitClick();
        TFormQuit *dialog = window->quitDialog();
        QVERIFY(dialog && dialog->isVisible());
        QTest::keyClicks(dialog->Edit_PW1, typed);
        QCOMPARE(dialog->Edit_PW1->text(), typed);
        QTest::keyClick(dialog->Edit_PW1, Qt::Key(key));
        QCOMPARE(dialog->isVisible(), dialogOpen);
        QCOMPARE(window->isVisible(), windowOpen);
        // The field is read only while the dialog is still shown.
        if (dialogOpen)
            QCOMPARE(dialog->Edit_PW1->text(), field);
    }

    // What the field shows, and the menu entry that opens the dialog.
    void maskAndMenuEntry()
    {
        PlayerFixture venue;
        auto window = venue.openWindow();
        auto *quit = window->popupMenu()->findChild<QAction *>(u"Menu_Quit"_s);
        QVERIFY(quit);
        QCOMPARE(quit->text(), u"&Quit"_s);
        quit->trigger();
        TFormQuit *dialog = window->quitDialog();
        QVERIFY(dialog && dialog->isVisible());
        // The mask character is read from the line edit's style hint, and the text must show as
        // asterisks.
        QCOMPARE(dialog->Edit_PW1->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, dialog->Edit_PW1),
                 int(u'*'));
    }

    // With the library not open, the general error box comes first, and
    // the built-in password is the one expected.
    void noLibraryGivesTheErrorBoxThenTheBuiltInPassword()
    {
        PlayerFixture venue;
        auto window = venue.openWindow();
        // The dialog is built directly and given no library, so it has no database to read. open()
        // does not block, and the error box appears as the dialog's child.
        TFormQuit *dialog = new TFormQuit(venue.folder(), window.get());
        dialog->setLibrary(nullptr);
        dialog->open();
        QMessageBox *error = nullptr;
        for (QMessageBox *b : dialog->findChildren<QMessageBox *>(u"ErrorBox"_s)) {
            if (b->isVisible())
                error = b;
        }
        QVERIFY(error);
        QCOMPARE(error->windowTitle(), u"Stagelight"_s);
        QVERIFY(error->text().contains(u"not open"_s));
        error->accept();
        // The spy counts closeMainWindow requests. No window closes here, because the dialog was
        // built apart from the main window's own quit path.
        QSignalSpy closing(dialog, &TFormQuit::closeMainWindow);
        QTest::keyClicks(dialog->Edit_PW1, u"861"_s);
        QTest::mouseClick(dialog->Button_Quit, Qt::LeftButton);
        QCOMPARE(closing.size(), 0);
        // A refused entry empties the field, so the built-in password is typed into an empty field
        // and is accepted once.
        QTest::keyClicks(dialog->Edit_PW1, u"862"_s);
        QTest::mouseClick(dialog->Button_Quit, Qt::LeftButton);
        QCOMPARE(closing.size(), 1);
    }
};

QTEST_MAIN(TestPlayerQuit)
#include "tst_playerquit.moc"
