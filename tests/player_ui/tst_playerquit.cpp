// The ShutDown dialog in the player's window, on both engines: the quit
// password as the manager stores it (an empty one lets an empty entry
// through, a trailing blank is part of what is typed), the dialog's keys,
// and the power-off through the venue's harmless command, also failing.
#include "PlayerFixture.h"
#include "player/services/ServicesConfig.h"
#include "player/ui/QuitForm.h"
#include "services/ServicesFixture.h"
#include "shared/PasswordHash.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {
void storeQuitPassword(const QString &folder, const QString &password)
{
    Database db(DatabaseConfig::library(folder));
    db.exec(u"update systemset set quitpw = ?"_s, {password.isEmpty() ? QString() : PasswordHash::hash(password)});
}

QString poweredOffMark(const PlayerFixture &venue)
{
    return venue.folder() + u"powered-off"_s;
}

void setPowerOffCommand(const PlayerFixture &venue, const QString &command)
{
    setConfigValue(venue.folder(), ServicesConfig::PlayerSection, ServicesConfig::PowerOffCommandKey, command);
}

QMessageBox *box(const TFormMain &window, const QString &name)
{
    for (QMessageBox *b : window.findChildren<QMessageBox *>(name)) {
        if (b->isVisible())
            return b;
    }
    return nullptr;
}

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
};

QTEST_MAIN(TestPlayerQuit)
#include "tst_playerquit.moc"
