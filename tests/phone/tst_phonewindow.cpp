// The phone page in the windows: off until the venue turns it on in
// Tunekeep's settings tab (with its port); then Stagebox serves it, shows a
// QR code of its address on the home page, shows what phones queue in its
// grids, and changes the room key from its menu and when it closes.
#include "PhoneClient.h"
#include "manager/ui/MainWindow.h"
#include "manager/ui/SettingsTab.h"
#include "manager_ui/MainWindowFixture.h"
#include "player/core/PlayQueue.h"
#include "player/core/QueueModel.h"
#include "player/phone/PhoneServer.h"
#include "player/ui/HomePage.h"
#include "player/ui/PlayListPage.h"
#include "player_ui/PlayerFixture.h"
#include "shared/IniFile.h"
#include "shared/SharedConfig.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Asks the system for an unused port by listening on port 0 and reading back the assigned one; the
// probe closes when it leaves scope, so the room can bind that port afterwards.
quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::Any, 0);
    return probe.serverPort();
}

// What a phone's camera reads from the home page: the QR code decoded by zbarimg.
QString decodeQr(const QPixmap &pixmap)
{
    // The temporary folder and the PNG in it are deleted when dir goes out of scope on return,
    // after zbarimg has finished reading the file.
    QTemporaryDir dir;
    const QString file = dir.filePath(u"code.png"_s);
    if (!pixmap.save(file))
        return {};
    QProcess zbar;
    // --raw prints only the decoded data without the symbology prefix, and -q suppresses the scan
    // summary, so stdout holds just the URL.
    zbar.start(u"zbarimg"_s, {u"--raw"_s, u"-q"_s, file});
    // An empty result on a failed save or a 20-second timeout makes the later QCOMPARE fail rather
    // than leaving the test waiting.
    if (!zbar.waitForFinished(20000))
        return {};
    // trimmed() drops the newline zbarimg prints after the data.
    return QString::fromUtf8(zbar.readAllStandardOutput()).trimmed();
}

QByteArray pathOf(const QUrl &url)
{
    // FullyEncoded keeps percent-escapes as they would appear on the request line, so the bytes
    // can be appended to and sent without further encoding.
    return url.path(QUrl::FullyEncoded).toUtf8();
}

void turnOn(const QString &folder, quint16 port)
{
    // Must run before openWindow, since the window reads the phone settings when it opens.
    SharedConfig::writePhonePage(folder, {true, port});
}

QAction *phoneKeyItem(TFormMain &window)
{
    // Looked up by object name rather than text, so the same lookup works in every language
    // tested.
    return window.popupMenu()->findChild<QAction *>(u"Menu_PhoneKey"_s);
}
} // namespace

class TestPhoneWindow : public QObject
{
    Q_OBJECT

private slots:
    // Each row pairs raw INI bytes with the expected result. For example, "Port=70000" is above
    // 65535, so the default port is used. Section and key names match regardless of case. Enabled
    // is on only for "1". A port of 0 or a non-numeric port falls back to the default, and so does
    // a limit of 0 or "five". A space after "=" is accepted.
    void settingsFile_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("port");
        QTest::addColumn<int>("maxWaiting");
        const int port = SharedConfig::DefaultPhonePort;
        const int limit = SharedConfig::DefaultMaxWaitingPerPhone;
        QTest::newRow("no file") << QByteArray() << false << port << limit;
        QTest::newRow("no section") << QByteArray("[Media]\nVideoSink=fakesink\n") << false << port << limit;
        QTest::newRow("on, port") << QByteArray("[phone]\nenabled = 1\nport=9123\n") << true << 9123 << limit;
        QTest::newRow("not 1 is off") << QByteArray("[Phone]\nEnabled=yes\nPort=9123\n") << false << 9123 << limit;
        QTest::newRow("port 0") << QByteArray("[Phone]\nEnabled=1\nPort=0\n") << true << port << limit;
        QTest::newRow("port too large") << QByteArray("[Phone]\nEnabled=1\nPort=70000\n") << true << port << limit;
        QTest::newRow("port not a number") << QByteArray("[Phone]\nEnabled=1\nPort=80a\n") << true << port << limit;
        QTest::newRow("a limit per phone")
            << QByteArray("[Phone]\nEnabled=1\nMaxWaitingPerPhone= 4\n") << true << port << 4;
        QTest::newRow("a limit of 0 is the default")
            << QByteArray("[Phone]\nEnabled=1\nMaxWaitingPerPhone=0\n") << true << port << limit;
        QTest::newRow("a limit that is not a number")
            << QByteArray("[Phone]\nEnabled=1\nMaxWaitingPerPhone=five\n") << true << port << limit;
    }

    void settingsFile()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, enabled);
        QFETCH(int, port);
        QFETCH(int, maxWaiting);
        QTemporaryDir folder;
        // An empty row writes no file at all, which covers the missing-file case.
        if (!file.isEmpty()) {
            // The folder is given with a trailing separator, the same form passed to readPhonePage
            // below.
            QFile config(SharedConfig::path(folder.path() + u"/"_s));
            QVERIFY(config.open(QIODevice::WriteOnly));
            config.write(file);
        }
        const SharedConfig::PhonePage page = SharedConfig::readPhonePage(folder.path() + u"/"_s);
        QCOMPARE(page.enabled, enabled);
        QCOMPARE(int(page.port), port);
        QCOMPARE(page.maxWaitingPerPhone, maxWaiting);
    }

    // Tunekeep's settings tab: off and the default port on a new venue; the
    // save button keeps both where the player reads them.
    void managerTurnsThePageOn()
    {
        MainWindowFixture fixture;
        fixture.open();
        // Index 1 is the settings tab that holds the phone controls.
        fixture.window->pageControl()->setCurrentIndex(1);
        auto *check = fixture.window->findChild<QCheckBox *>(u"Check_PhonePage"_s);
        auto *port = fixture.window->findChild<QSpinBox *>(u"Spin_PhonePort"_s);
        QVERIFY(check && port);
        QVERIFY(!check->isChecked());
        QCOMPARE(port->value(), int(SharedConfig::DefaultPhonePort));
        check->click();
        port->setValue(9234);
        // Saving writes to the shared config, where readPhonePage reads it just as the player
        // would.
        fixture.window->settingsTab()->Btn2_SaveClick();
        QVERIFY(fixture.window->settingsTab()->settingsSaveOkShown());
        const SharedConfig::PhonePage page = SharedConfig::readPhonePage(fixture.lib->folder());
        QVERIFY(page.enabled);
        QCOMPARE(page.port, quint16(9234));
        // Read back on the next visit; turned off again by the same box.
        fixture.window->pageControl()->setCurrentIndex(0);
        fixture.window->pageControl()->setCurrentIndex(1);
        QVERIFY(check->isChecked());
        QCOMPARE(port->value(), 9234);
        check->click();
        fixture.window->settingsTab()->Btn2_SaveClick();
        QVERIFY(!SharedConfig::readPhonePage(fixture.lib->folder()).enabled);
        fixture.close();
    }

    void offByDefault()
    {
        PlayerFixture venue;
        auto window = venue.openWindow();
        // When the page is off, the window creates no server object at all, not just one that is
        // stopped.
        QVERIFY(!window->phoneServer());
        QVERIFY(window->homePage()->Image_Phone->isHidden());
        QVERIFY(!phoneKeyItem(*window)->isVisible());
    }

    // The QR code holds the page's address with the key; a phone that opens
    // it queues a song the window's grids show; a new key from the menu
    // shuts out whoever had the old one.
    void roomServesThePage()
    {
        PlayerFixture venue;
        // Turned on with a free port before the window opens; the window then starts listening on
        // it.
        turnOn(venue.folder(), freePort());
        auto window = venue.openWindow();
        PhoneServer *server = window->phoneServer();
        QVERIFY(server && server->isListening());
        QVERIFY(window->homePage()->Image_Phone->isVisible());
        QCOMPARE(window->homePage()->Label_Phone->text(), u"Scan to choose songs on your phone"_s);
        QCOMPARE(phoneKeyItem(*window)->text(), u"New Phone Key"_s);
        const QUrl url = server->pageUrl();
        // The key appears in the URL path itself, which is how a phone holding the URL proves it
        // has access.
        QVERIFY(url.path().contains(QString::fromLatin1(server->api().key().text())));
        // Compares what a camera would read from the displayed pixmap with the full URL, including
        // the key.
        QCOMPARE(decodeQr(window->homePage()->Image_Phone->pixmap()), url.toString());

        PhoneClient phone(server->port());
        QCOMPARE(phone.get(pathOf(url)).status, 200);
        // 201 means the song was queued; it must then appear in both the play list grid and the
        // selected grid.
        QCOMPARE(phone.post(pathOf(url) + "api/queue", {{u"code"_s, u"00012"_s}}).status, 201);
        QCOMPARE(window->playListModel()->entries().size(), 1);
        QCOMPARE(window->playListModel()->entries().first().songName, u"我爱你"_s);
        QCOMPARE(window->selectedModel()->entries().size(), 1);
        // A guest at the remote keeps their row in the play list when a phone adds a song.
        QTableView *playList = window->playListPage()->epGrid_List;
        // Placing the current row at 0 before the second post checks that appending at row 1 does
        // not move the guest's cursor.
        playList->setCurrentIndex(window->playListModel()->index(0, 0));
        QCOMPARE(phone.post(pathOf(url) + "api/queue", {{u"code"_s, u"00006"_s}}).status, 201);
        QCOMPARE(window->playListModel()->entries().size(), 2);
        QCOMPARE(window->playListModel()->entries().at(1).songName, u"晚安你好"_s);
        QCOMPARE(playList->currentIndex().row(), 0);

        // Triggering the action runs the same handler as choosing the item from the menu.
        phoneKeyItem(*window)->trigger();
        const QUrl renewed = server->pageUrl();
        QVERIFY(renewed != url);
        QCOMPARE(decodeQr(window->homePage()->Image_Phone->pixmap()), renewed.toString());
        QCOMPARE(phone.get(pathOf(url) + "api/queue").status, 403);
        QCOMPARE(phone.post(pathOf(url) + "api/queue", {{u"code"_s, u"8"_s}}).status, 403);
        QCOMPARE(phone.get(pathOf(renewed) + "api/queue").status, 200);
        QCOMPARE(window->playQueue()->count(), 2);
    }

    // The room applies [Phone] MaxWaitingPerPhone to its phones.
    void limitPerPhoneFromTheFile()
    {
        PlayerFixture venue;
        turnOn(venue.folder(), freePort());
        // Loads the file turnOn wrote and adds one key, so Enabled and Port are kept.
        IniFile ini(SharedConfig::path(venue.folder()));
        ini.load();
        ini.setValue(SharedConfig::PhoneSection, SharedConfig::PhoneMaxWaitingKey, u"2"_s);
        ini.save();
        auto window = venue.openWindow();
        PhoneServer *server = window->phoneServer();
        QVERIFY(server && server->isListening());
        QCOMPARE(server->api().maxWaitingPerPhone(), 2);
        // Without playback control the first entry never starts playing, so all queued entries
        // count as waiting toward the limit of 2.
        window->playQueue()->setPlaybackControl(nullptr); // nothing starts: every entry waits
        PhoneClient phone(server->port());
        const QByteArray page = pathOf(server->pageUrl());
        QCOMPARE(phone.post(page + "api/queue", {{u"code"_s, u"00012"_s}}).status, 201);
        QCOMPARE(phone.post(page + "api/queue", {{u"code"_s, u"00006"_s}}).status, 201);
        // The third song is refused with 409, and the row count confirms it was not added.
        QCOMPARE(phone.post(page + "api/queue", {{u"code"_s, u"00008"_s}}).status, 409);
        QCOMPARE(window->playListModel()->rowCount(), 2);
    }

    // Closing empties the queue and changes the key: last night's phones
    // cannot queue into tonight's room.
    void newKeyAtClose()
    {
        PlayerFixture venue;
        // Set before the window opens, so the labels checked below are the translated texts.
        venue.setLanguage(0x0804);
        // One fixed port is used for both windows, so last night's URL reaches tonight's server.
        const quint16 port = freePort();
        turnOn(venue.folder(), port);
        QByteArray lastNight;
        {
            auto window = venue.openWindow();
            QCOMPARE(window->homePage()->Label_Phone->text(), u"手机扫码点歌"_s);
            QCOMPARE(phoneKeyItem(*window)->text(), u"更换点歌二维码"_s);
            lastNight = pathOf(window->phoneServer()->pageUrl());
            PhoneClient phone(port);
            QCOMPARE(phone.post(lastNight + "api/queue", {{u"code"_s, u"8"_s}}).status, 201);
            const QByteArray keyBefore = window->phoneServer()->api().key().text();
            window->close();
            // Closing already replaces the key and stops listening, before the window is
            // destroyed.
            QVERIFY(window->phoneServer()->api().key().text() != keyBefore);
            QVERIFY(!window->phoneServer()->isListening());
            QVERIFY(window->homePage()->Image_Phone->isHidden());
        }
        auto tonight = venue.openWindow();
        // The song queued last night is gone on the next opening.
        QCOMPARE(tonight->playQueue()->count(), 0);
        PhoneClient phone(port);
        // The old path is refused with 403 and queues nothing, while the new window's own URL is
        // accepted.
        QCOMPARE(phone.post(lastNight + "api/queue", {{u"code"_s, u"8"_s}}).status, 403);
        QCOMPARE(tonight->playQueue()->count(), 0);
        QCOMPARE(phone.get(pathOf(tonight->phoneServer()->pageUrl()) + "api/queue").status, 200);
    }
};

// QTEST_MAIN creates the application object that widget tests need and runs each private slot; the
// moc include is required because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestPhoneWindow)
#include "tst_phonewindow.moc"
