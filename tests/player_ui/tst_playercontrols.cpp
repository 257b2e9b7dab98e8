// The window's buttons, menus and keys reach the sequencer: a scripted media
// engine plays the songs (fast, no media), the window is the real one,
// offscreen. Bindings: the default key map unless a case writes its own.
#include "ScriptedRoom.h"
#include "player/media/VideoBox.h"
#include "player/playback/Sequencer.h"
#include "player/ui/CodePadPanel.h"
#include "player/ui/DisplayModes.h"
#include "player/ui/HomePage.h"
#include "player/ui/QuitForm.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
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
        room.window->stopPlaybackForAlarm(Room::songFile());
        QVERIFY(room.window->sequencer()->isIdle());
        QTRY_COMPARE(room.engine->runs.size(), 2); // the alarm video
        room.engine->complete();
        QTest::qWait(200);
        QCOMPARE(room.engine->runs.size(), 2); // nothing of the queue followed
        QCOMPARE(room.window->playQueue()->playXH(), 2);
    }
};

QTEST_MAIN(TestPlayerControls)
#include "tst_playercontrols.moc"
