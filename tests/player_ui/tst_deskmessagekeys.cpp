// A desk message with only the remote: Enter presses its OK wherever the
// room's window has the focus (the message window never takes the keys), the
// keystroke does nothing else, the alarm is never dismissed so, and the
// window and its letters follow the screen's size.
#include "ScriptedRoom.h"
#include "player/services/RoomIdentity.h"
#include "player/ui/CodePadPanel.h"
#include "player/ui/HomePage.h"
#include "player/ui/ReceiveInforForm.h"
#include "player/ui/RoomServicesController.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {
void sendMessage(const QString &folder, const QString &text)
{
    Database db(DatabaseConfig::library(folder));
    db.exec(u"insert into managerinfor (roomno, sendinfor, hjsb, viewed) values (?, ?, ?, ?)"_s,
            {RoomIdentity::fromConfig(folder).current(), text, false, false});
}

bool viewed(const QString &folder, const QString &text)
{
    Database db(DatabaseConfig::library(folder));
    QSqlQuery q = db.exec(u"select viewed from managerinfor where sendinfor = ?"_s, {text});
    return q.next() && q.value(0).toBool();
}

// Polls come quickly from now on; the next one shows what the desk sent.
void pollUntilShown(RoomServicesController *services)
{
    services->setIntervals(40, DeskPoll::ShutDownInterval);
    QTRY_VERIFY_WITH_TIMEOUT(services->messageWindow()->isVisible(), 10000);
}
} // namespace

class TestDeskMessageKeys : public QObject
{
    Q_OBJECT
private slots:
    void enterPressesOk_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("home page") << u"home"_s;
        QTest::newRow("code pad, a code half typed") << u"code pad"_s;
        QTest::newRow("the message window clicked into") << u"message window"_s;
    }

    void enterPressesOk()
    {
        QFETCH(QString, where);
        Room room;
        TFormMain &window = *room.window;
        RoomServicesController *services = window.roomServices();
        TFormReceiveInfor *messages = services->messageWindow();
        room.queueQuietly({8}); // what Enter on the home page would start
        QLineEdit *typed = nullptr;
        if (where == u"code pad"_s) {
            Remote::type(window, u"1"_s);
            Remote::type(window, u"12"_s);
            typed = window.codePadPanel()->Edit_bh;
            QCOMPARE(window.focusWidget(), typed);
        }
        QWidget *focusBefore = window.focusWidget();
        const QString codeBefore = window.codePadPanel()->Lab_bh1->text();

        const QString text = u"Your fruit plate is on its way"_s;
        sendMessage(room.venue.folder(), text);
        pollUntilShown(services);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(messages->Memo1->toPlainText().contains(text));
        // The room's window keeps the keys while the message shows.
        QCOMPARE(window.focusWidget(), focusBefore);
        QVERIFY(messages->testAttribute(Qt::WA_ShowWithoutActivating));

        QSignalSpy acknowledged(services, &RoomServicesController::acknowledged);
        if (where == u"message window"_s)
            QTest::keyClick(messages, Qt::Key_Return);
        else
            Remote::enter(window);
        QVERIFY(messages->isHidden());
        QVERIFY(acknowledged.wait(5000));
        QCOMPARE(acknowledged.first().first().toBool(), true);
        QVERIFY(viewed(room.venue.folder(), text));

        // The keystroke was OK's alone: nothing played, the pad kept its code.
        QCOMPARE(room.engine->runs.size(), 0);
        QCOMPARE(window.codePadPanel()->Lab_bh1->text(), codeBefore);
        QCOMPARE(window.focusWidget(), focusBefore);

        // Without a message Enter is the page's again.
        if (where == u"code pad"_s) {
            Remote::key(window, Qt::Key_Delete);
            Remote::type(window, u"00009"_s);
            Remote::enter(window);
            QTRY_COMPARE(window.playQueue()->count(), 2);
        } else {
            Remote::enter(window);
            QTRY_VERIFY(room.playing());
        }
    }

    void theAlarmIsNotDismissedWithEnter()
    {
        Room room;
        TFormMain &window = *room.window;
        TFormReceiveInfor *alarm = window.roomServices()->messageWindow();
        alarm->showLines({u"Fire! Please leave by the nearest exit."_s}, {});
        alarm->setAlarmForm(true);
        alarm->show();
        QVERIFY(!alarm->pressOk());
        QTest::keyClick(alarm, Qt::Key_Return);
        QVERIFY(alarm->isVisible());
        QCOMPARE(alarm->Memo1->toPlainText(), u"Fire! Please leave by the nearest exit."_s);
        alarm->setAlarmForm(false);
        alarm->hide();
    }

    // The design's 589 x 239 window with 17 px letters (22 px for the alarm,
    // 15 px on OK) at 1280 x 800; in proportion to the height elsewhere.
    void theWindowFollowsTheScreen_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QSize>("client");
        QTest::addColumn<int>("textPx");
        QTest::addColumn<int>("alarmPx");
        QTest::addColumn<int>("buttonPx");
        QTest::newRow("1280 x 800") << QSize(1280, 800) << QSize(589, 239) << 17 << 22 << 15;
        QTest::newRow("1920 x 1080") << QSize(1920, 1080) << QSize(795, 323) << 23 << 30 << 20;
        QTest::newRow("3840 x 2160") << QSize(3840, 2160) << QSize(1590, 645) << 46 << 59 << 40;
    }

    void theWindowFollowsTheScreen()
    {
        QFETCH(QSize, screen);
        QFETCH(QSize, client);
        QFETCH(int, textPx);
        QFETCH(int, alarmPx);
        QFETCH(int, buttonPx);
        QCOMPARE(ScreenLayout::compute(screen).messageWindow, client);

        Room room;
        TFormMain &window = *room.window;
        window.resize(screen);
        QTRY_COMPARE(window.screenLayout().screen, screen);
        TFormReceiveInfor *messages = window.roomServices()->messageWindow();
        messages->showLines({u"Happy birthday, Mia!"_s}, {u"1"_s});
        messages->show();
        QCOMPARE(messages->size(), client);
        messages->Memo1->ensurePolished();
        messages->Button_OK->ensurePolished();
        QCOMPARE(messages->Memo1->font().pixelSize(), textPx);
        QCOMPARE(messages->Button_OK->font().pixelSize(), buttonPx);
        QVERIFY(messages->Button_OK->height() >= ScreenLayout::compute(screen).scaleV(34));
        messages->setAlarmForm(true);
        messages->Memo1->ensurePolished();
        QCOMPARE(messages->Memo1->font().pixelSize(), alarmPx);
        QCOMPARE(messages->size(), client);
        messages->setAlarmForm(false);
        messages->hide();
    }
};

QTEST_MAIN(TestDeskMessageKeys)
#include "tst_deskmessagekeys.moc"
