// The window's buttons, menus and keys reach the sequencer: a scripted media
// engine plays the songs (fast, no media), the window is the real one,
// offscreen. Bindings: the default key map unless a case writes its own.
#include "ScriptedRoom.h"
#include "player/core/QueueModel.h"
#include "player/media/VideoBox.h"
#include "player/phone/PhoneServer.h"
#include "player/playback/Sequencer.h"
#include "player/services/ServicesConfig.h"
#include "player/ui/CodePadPanel.h"
#include "player/ui/DisplayModes.h"
#include "player/ui/HomePage.h"
#include "player/ui/PlayListPage.h"
#include "player/ui/QuitForm.h"
#include "player/ui/RoomServicesController.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTcpServer>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestPlayerControls : public QObject
{
    Q_OBJECT

    enum Press { PlayButton, PauseButton, RepeatButton, NextButton, F6, F7, F8, F9, HomeEnter };

    static void press(Room &room, Press how)
    {
        switch (how) {
        case PlayButton:
            QTest::mouseClick(room.window->findChild<QPushButton *>(u"Btn_Play"_s), Qt::LeftButton);
            break;
        case PauseButton:
            QTest::mouseClick(room.window->findChild<QPushButton *>(u"Btn_stop"_s), Qt::LeftButton);
            break;
        case RepeatButton:
            QTest::mouseClick(room.window->findChild<QPushButton *>(u"Btn_RePlay"_s), Qt::LeftButton);
            break;
        case NextButton:
            QTest::mouseClick(room.window->findChild<QPushButton *>(u"Btn_NextPlay"_s), Qt::LeftButton);
            break;
        case F6:
            Remote::key(*room.window, Qt::Key_F6);
            break;
        case F7:
            Remote::key(*room.window, Qt::Key_F7);
            break;
        case F8:
            Remote::key(*room.window, Qt::Key_F8);
            break;
        case F9:
            Remote::key(*room.window, Qt::Key_F9);
            break;
        case HomeEnter:
            Remote::enter(*room.window);
            break;
        }
    }

private slots:
    void transport_data()
    {
        QTest::addColumn<int>("how");
        QTest::addColumn<QString>("expected"); // "play", "pause", "repeat", "next"
        QTest::newRow("PLAY button") << int(PlayButton) << u"play"_s;
        QTest::newRow("Play key F6") << int(F6) << u"play"_s;
        QTest::newRow("Enter on home") << int(HomeEnter) << u"play"_s;
        QTest::newRow("PAUSE button") << int(PauseButton) << u"pause"_s;
        QTest::newRow("Pause key F7") << int(F7) << u"pause"_s;
        QTest::newRow("REPEAT button") << int(RepeatButton) << u"repeat"_s;
        QTest::newRow("Repeat key F8") << int(F8) << u"repeat"_s;
        QTest::newRow("NEXT button") << int(NextButton) << u"next"_s;
        QTest::newRow("Next key F9") << int(F9) << u"next"_s;
    }

    void transport()
    {
        QFETCH(int, how);
        QFETCH(QString, expected);
        Room room;
        room.queueQuietly({8, 3, 4}); // keep mode: the entries stay
        QVERIFY(room.window->sequencer()->isIdle());
        if (expected == u"play") {
            press(room, Press(how));
            QTRY_VERIFY(room.playing());
            QCOMPARE(room.engine->runs.size(), 1);
            QCOMPARE(room.window->playQueue()->playXH(), 2);
            QVERIFY(room.window->titleText().endsWith(u"Next Song: O'Brien's Lament"_s));
            return;
        }
        room.window->Btn_PlayClick();
        QTRY_VERIFY(room.playing());
        if (expected == u"pause") {
            press(room, Press(how));
            QTRY_COMPARE(room.engine->state(), MediaEngine::State::Paused);
            return;
        }
        const qsizetype rendersBefore = room.engine->renders.size();
        press(room, Press(how));
        QTRY_COMPARE(room.engine->runs.size(), 2);
        QCOMPARE(room.engine->renders.size(), rendersBefore + 1);
        // REPEAT starts the same entry again; NEXT the one after it.
        QCOMPARE(room.window->playQueue()->playXH(), expected == u"repeat" ? 2 : 3);
        QVERIFY(room.window->sequencer()->isIdle() == false);
    }

    // Without a key map file the remote's functions are unbound: F1..F12 do
    // nothing at all, while the fixed keys of the window and the pages work.
    void noKeyMapFile()
    {
        Room room(QStringList{});
        room.queueQuietly({8, 3});
        TFormMain &window = *room.window;
        const int volume = window.volumePosition();
        for (int f = Qt::Key_F1; f <= Qt::Key_F12; ++f) {
            Remote::key(window, Qt::Key(f));
            QCOMPARE(window.currentPage(), int(TFormMain::PageDefault));
            QCOMPARE(window.volumePosition(), volume);
            QVERIFY(!window.quitDialog() || !window.quitDialog()->isVisible());
        }
        QTest::qWait(100);
        QVERIFY(window.sequencer()->isIdle());
        QVERIFY(room.engine->runs.isEmpty());

        Remote::key(window, Qt::Key_U, Qt::ControlModifier);
        QCOMPARE(window.volumePosition(), volume + 1000);
        Remote::key(window, Qt::Key_Up);
        QCOMPARE(window.volumePosition(), volume + 2000);
        Remote::enter(window); // Enter on home is PLAY
        QTRY_VERIFY(room.playing());
        Remote::type(window, u"1"_s);
        QCOMPARE(window.visiblePad(), static_cast<QWidget *>(window.codePadPanel()));
    }

    // RETURN bound to a function: on the HOME page the key-down runs the
    // function and the Enter character of the same keystroke PLAY.
    void returnBoundOnHome()
    {
        Room room(keysWith("Karaoke channel", u"RETURN"_s));
        room.queueQuietly({8});
        Remote::enter(*room.window);
        QCOMPARE(room.window->channelButton()->text(), u"Track 3"_s); // Track 2 -> 3
        QTRY_VERIFY(room.playing());
        // Elsewhere Enter only runs the function.
        room.window->Btn_ListClick();
        Remote::enter(*room.window);
        QCOMPARE(room.window->channelButton()->text(), u"Track 1"_s);
    }

    // "Play" and "Pause" on one key: the window's order puts Pause first.
    void playAndPauseOnOneKey()
    {
        Room room(keysWith("Play", u"F7"_s));
        room.queueQuietly({8});
        room.window->Btn_PlayClick();
        QTRY_VERIFY(room.playing());
        Remote::key(*room.window, Qt::Key_F7);
        QTRY_COMPARE(room.engine->state(), MediaEngine::State::Paused);
    }

    void audioButtonAndMenu_data()
    {
        QTest::addColumn<QString>("control"); // the button, the remote key or a menu item
        QTest::addColumn<int>("track");
        QTest::addColumn<QString>("caption");
        QTest::newRow("AUDIO: Track 2 -> 3") << u"Btn_Channel"_s << 3 << u"Track 3"_s;
        QTest::newRow("F10: Track 2 -> 3") << u"F10"_s << 3 << u"Track 3"_s;
        QTest::newRow("a on home") << u"a"_s << 3 << u"Track 3"_s;
        QTest::newRow("Track 1 item") << u"Menu_Stereo"_s << 1 << u"Track 1"_s;
        QTest::newRow("Track 2 item") << u"Menu_AudioL"_s << 2 << u"Karaoke"_s;
        QTest::newRow("Track 3 item") << u"Menu_AudioR"_s << 3 << u"Track 3"_s;
    }

    void audioButtonAndMenu()
    {
        QFETCH(QString, control);
        QFETCH(int, track);
        QFETCH(QString, caption);
        Room room;
        TFormMain &window = *room.window;
        if (control == u"Btn_Channel")
            QTest::mouseClick(window.channelButton(), Qt::LeftButton);
        else if (control == u"F10")
            Remote::key(window, Qt::Key_F10);
        else if (control == u"a")
            Remote::type(window, control);
        else
            window.findChild<QAction *>(control)->trigger();
        QCOMPARE(window.channelButton()->text(), caption);
        QCOMPARE(window.sequencer()->audioTracks().tickedTrack(), track);
        const char *items[] = {"Menu_Stereo", "Menu_AudioL", "Menu_AudioR"};
        for (int t = 1; t <= 3; ++t)
            QCOMPARE(window.findChild<QAction *>(QLatin1String(items[t - 1]))->isChecked(), t == track);
    }

    // The bar's position times the song's volume, halves to even, on both
    // the bar's moves and the song's start.
    void volumeBarSetsTheLevel()
    {
        Room room;
        TFormMain &window = *room.window;
        QCOMPARE(window.volumePosition(), 25000);
        room.queueQuietly({8}); // volume 85
        window.Btn_PlayClick();
        QTRY_VERIFY(room.playing());
        QCOMPARE(room.engine->outputLevel(), 21250);
        window.setVolumePosition(65535);
        QCOMPARE(room.engine->outputLevel(), 55705); // 55704.75
        Remote::type(window, u"-"_s);
        QCOMPARE(window.volumePosition(), 64535);
        QCOMPARE(room.engine->outputLevel(), 54855); // 54854.75
    }

    // Two displays wanted and only one monitor (offscreen has one): one
    // warning 2 s after start, then no toggle moves the video. The moves
    // themselves are tested on real monitors (tst_playerdisplay, Xvfb).
    void twoDisplaysWithoutSecondMonitor()
    {
        Room room(PlayerFixture::defaultKeys(), [](PlayerFixture &venue) {
            venue.setSetting("fullscreen", true);
            venue.setSetting("twodisplay", true);
        });
        TFormMain &window = *room.window;
        room.queueQuietly({8});
        window.Btn_PlayClick();
        QTRY_VERIFY(room.playing());
        QTRY_VERIFY_WITH_TIMEOUT(window.findChild<QMessageBox *>(u"WarningBox"_s), 4000);
        auto *box = window.findChild<QMessageBox *>(u"WarningBox"_s);
        QCOMPARE(box->text(), u"Can not detect a second graphic card!"_s);
        QCOMPARE(box->icon(), QMessageBox::Warning);
        box->close();
        window.findChild<QAction *>(u"Menu_Fullscr"_s)->trigger();
        QTest::mouseDClick(window.videoBox(), Qt::LeftButton);
        Remote::key(window, Qt::Key_F2);
        QVERIFY(!window.isVideoFullScreen());
        QVERIFY(!window.displayModes()->TimerTwoDisplay.isActive());
    }

    // The fire alarm: every step of the queue stops and waits for PLAY.
    void alarmTakesTheQueueOver()
    {
        Room room;
        room.queueQuietly({8, 3});
        room.window->Btn_PlayClick();
        QTRY_VERIFY(room.playing());
        room.window->session().stopPlaybackForAlarm(Room::songFile());
        QVERIFY(room.window->sequencer()->isIdle());
        QTRY_COMPARE(room.engine->runs.size(), 2); // the alarm video
        room.engine->complete();
        QTest::qWait(200);
        QCOMPARE(room.engine->runs.size(), 2); // nothing of the queue followed
        QCOMPARE(room.window->playQueue()->playXH(), 2);
    }

    // A guest pauses, opens the play list with the remote, puts the third
    // entry on top and plays on: the moved entry goes behind the paused song,
    // and when that song ends it alone leaves (delete mode) and the moved
    // one plays. The play list follows every change without being reopened.
    void topWhilePausedKeepsEverySong_data()
    {
        QTest::addColumn<bool>("deletePlayed");
        QTest::newRow("delete mode") << true;
        QTest::newRow("keep mode") << false;
    }

    void topWhilePausedKeepsEverySong()
    {
        QFETCH(bool, deletePlayed);
        Room room(PlayerFixture::defaultKeys(), [&](PlayerFixture &venue) { venue.setSetting("delbs", deletePlayed); });
        TFormMain &window = *room.window;
        room.queueQuietly({8, 3, 4});
        Remote::key(window, Qt::Key_F6); // PLAY
        QTRY_VERIFY(room.playing());
        Remote::key(window, Qt::Key_F7); // PAUSE
        QTRY_COMPARE(room.engine->state(), MediaEngine::State::Paused);
        Remote::key(window, Qt::Key_F12); // PLAY LIST
        QTableView *grid = window.playListPage()->epGrid_List;
        QCOMPARE(window.focusWidget(), grid);
        Remote::key(window, Qt::Key_Down);
        Remote::key(window, Qt::Key_Down);
        QCOMPARE(grid->currentIndex().row(), 2);
        Remote::key(window, Qt::Key_T, Qt::AltModifier); // Top
        const QString danny = u"Danny Boy"_s, obrien = u"O'Brien's Lament"_s, oak = u"Oak Tree"_s;
        QCOMPARE(names(window.playListModel()), (QStringList{danny, oak, obrien}));
        Remote::key(window, Qt::Key_F6); // PLAY resumes the paused song
        QTRY_VERIFY(room.playing());
        QCOMPARE(room.engine->runs.size(), 1);

        room.engine->complete();
        QTRY_COMPARE(room.engine->runs.size(), 2);
        QTRY_VERIFY(room.playing());
        const QStringList expected = deletePlayed ? QStringList{oak, obrien} : QStringList{danny, oak, obrien};
        QCOMPARE(names(window.playListModel()), expected);
        QCOMPARE(names(window.selectedModel()), expected);
        PlayQueue *queue = window.playQueue();
        QCOMPARE(queue->entryAt(queue->playingXh())->songName, oak);
        QVERIFY(window.titleText().endsWith(u"Next Song: "_s + obrien));

        // A song queued from elsewhere (a phone) shows at once as well.
        room.queueQuietly({12});
        QCOMPARE(window.playListModel()->rowCount(), int(expected.size()) + 1);
    }

    // PLAY LIST and Add files open the view again on its first row.
    void playListReopensOnItsFirstRow()
    {
        Room room;
        TFormMain &window = *room.window;
        room.queueQuietly({8, 3, 4});
        Remote::key(window, Qt::Key_F12);
        QTableView *grid = window.playListPage()->epGrid_List;
        grid->setCurrentIndex(window.playListModel()->index(2, 0));
        Remote::key(window, Qt::Key_Escape); // BACK
        QCOMPARE(window.currentPage(), int(TFormMain::PageDefault));
        Remote::key(window, Qt::Key_F12);
        QCOMPARE(grid->currentIndex().row(), 0);

        grid->setCurrentIndex(window.playListModel()->index(1, 0));
        // The file dialog answers with one file.
        QTimer answer;
        answer.setInterval(20);
        QObject::connect(&answer, &QTimer::timeout, [&] {
            if (auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
                answer.stop();
                dialog->selectFile(Room::songFile());
                static_cast<QDialog *>(dialog)->accept();
            }
        });
        answer.start();
        window.playListPage()->Menu_OpenFileClick();
        QCOMPARE(window.playListModel()->rowCount(), 4);
        QCOMPARE(grid->currentIndex().row(), 0);
    }

    // Add song fails on a full queue: the box says why, and Enter empties
    // both lines of the code pad all the same.
    void codePadEmptiesAfterAFailedAdd()
    {
        Room room;
        TFormMain &window = *room.window;
        PlayQueue *queue = window.playQueue();
        queue->setPlaybackControl(nullptr);
        QCOMPARE(queue->addFiles(QStringList(PlayQueue::MaxEntries, Room::songFile())), PlayQueue::MaxEntries);
        queue->setPlaybackControl(window.sequencer());
        Remote::type(window, u"1"_s); // the code pad
        Remote::type(window, u"00008"_s);
        CodePadPanel *pad = window.codePadPanel();
        QCOMPARE(pad->Lab_bh2->text(), u"Danny Boy"_s);
        Remote::enter(window);
        QMessageBox *error = nullptr;
        for (QMessageBox *b : window.findChildren<QMessageBox *>(u"ErrorBox"_s)) {
            if (b->isVisible())
                error = b;
        }
        QVERIFY(error);
        QVERIFY(error->text().contains(u"254"_s));
        QVERIFY(pad->Lab_bh1->text().isEmpty());
        QVERIFY(pad->Lab_bh2->text().isEmpty());
        QCOMPARE(queue->count(), PlayQueue::MaxEntries);
        // The next code starts afresh.
        error->accept();
        Remote::type(window, u"0000"_s);
        QCOMPARE(pad->Lab_bh1->text(), u"0000"_s);
    }

    // The fire alarm latches the room: a phone's song, PLAY, NEXT and
    // REPEAT from the buttons and the remote, and the code pad start nothing
    // any more; the phone is told why; the power-off still comes.
    void alarmLatchesTheRoomAndThePowerOffStillRuns()
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        const quint16 port = probe.serverPort();
        probe.close();
        QString mark;
        Room room(PlayerFixture::defaultKeys(), [&](PlayerFixture &venue) {
            venue.setSetting("delbs", true);
            SharedConfig::writePhonePage(venue.folder(), {true, port});
            mark = venue.folder() + u"powered-off"_s;
            IniFile ini(SharedConfig::path(venue.folder()));
            ini.load();
            ini.setValue(ServicesConfig::PlayerSection, ServicesConfig::PowerOffCommandKey, u"touch "_s + mark);
            ini.save();
            QFile::copy(Room::songFile(), venue.folder() + u"Fire Alarm.mpg"_s);
        });
        TFormMain &window = *room.window;
        QVERIFY(window.phoneServer());
        room.queueQuietly({8, 3});
        window.Btn_PlayClick();
        QTRY_VERIFY(room.playing());

        RoomServicesController *services = window.roomServices();
        services->setIntervals(100, 1500);
        {
            Database library(DatabaseConfig::library(room.venue.folder()));
            library.exec(u"update systemset set firealarm = ?, fatsy = ?"_s, {true, u"Fire: leave the room"_s});
        }
        QTRY_VERIFY(services->alarmRaised());
        QTRY_COMPARE(room.engine->runs.size(), 2); // the alarm video
        QVERIFY(window.sequencer()->isLatched());
        QCOMPARE(window.playQueue()->nextXH(), 0);

        PhoneRequest request;
        request.method = PhoneRequest::Method::Post;
        request.path = "/r/" + window.phoneServer()->api().key().text() + "/api/queue";
        request.contentType = "application/json";
        request.body = R"({"code": "00004"})";
        request.client = QHostAddress::LocalHost;
        const PhoneResponse answer = window.phoneServer()->api().handle(request);
        QCOMPARE(answer.status, 503);
        QCOMPARE(QJsonDocument::fromJson(answer.body).object().value(u"error"_s).toString(), u"alarm"_s);

        window.Btn_PlayClick();
        window.Btn_NextPlayClick();
        window.Btn_RePlayClick();
        for (Qt::Key key : {Qt::Key_F6, Qt::Key_F9, Qt::Key_F8, Qt::Key_F7})
            Remote::key(window, key);
        window.ButtonMain1Click();
        Remote::type(window, u"00004"_s);
        Remote::enter(window);
        QTest::qWait(300);
        QCOMPARE(room.engine->runs.size(), 2);
        QVERIFY(window.sequencer()->isIdle());
        QCOMPARE(names(window.playListModel()), (QStringList{u"Danny Boy"_s, u"O'Brien's Lament"_s}));

        QVERIFY(!QFile::exists(mark));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(mark), 10000);
    }

private:
    static QStringList names(const QueueModel *model)
    {
        QStringList list;
        for (const QueueEntry &entry : model->entries())
            list.append(entry.songName);
        return list;
    }
};

QTEST_MAIN(TestPlayerControls)
#include "tst_playercontrols.moc"
