// Where the video shows, on a display with two monitors side by side (run
// under Xvfb, see run_under_xvfb.sh): full screen and back through the
// menu, the double click and the keys under the FullScreen setting, the end
// of the queue, and a two-display room's video on the second monitor.
#include "ScriptedRoom.h"
#include "player/media/VideoBox.h"
#include "player/ui/CodePadPanel.h"
#include "player/ui/DisplayModes.h"

#include <QAction>
#include <QMessageBox>
#include <QScreen>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestPlayerDisplay : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (QGuiApplication::screens().size() < 2)
            QFAIL("needs a display with two monitors (run_under_xvfb.sh)");
    }

    // Full screen through the menu and the double click under FullScreen and
    // TwoDisplay; the end of the queue brings the video back (one display).
    void oneDisplay_data()
    {
        QTest::addColumn<bool>("fullScreenSetting");
        QTest::newRow("double click allowed") << true;
        QTest::newRow("double click not allowed") << false;
    }

    void oneDisplay()
    {
        QFETCH(bool, fullScreenSetting);
        Room room(PlayerFixture::defaultKeys(), [&](PlayerFixture &venue) {
            venue.setSetting("fullscreen", fullScreenSetting);
            venue.setSetting("twodisplay", false);
        });
        TFormMain &window = *room.window;
        QAction *fullItem = window.findChild<QAction *>(u"Menu_Fullscr"_s);
        QAction *normalItem = window.findChild<QAction *>(u"Menu_Fullscr_Re"_s);

        // Nothing plays: no request changes anything.
        fullItem->trigger();
        QVERIFY(!window.isVideoFullScreen());
        QVERIFY(normalItem->isChecked());

        room.queueQuietly({8});
        window.Btn_PlayClick();
        QTRY_VERIFY(room.playing());

        QTest::mouseDClick(window.videoBox(), Qt::LeftButton);
        QCOMPARE(window.isVideoFullScreen(), fullScreenSetting);
        if (fullScreenSetting) // on the monitor that shows the video
            QCOMPARE(window.videoSurfaceWindow()->geometry(), QGuiApplication::screens().at(0)->geometry());
        if (!fullScreenSetting) {
            Remote::key(window, Qt::Key_F2); // the key is the double click
            QVERIFY(!window.isVideoFullScreen());
            fullItem->trigger(); // the menu still works
            QVERIFY(window.isVideoFullScreen());
        }
        QVERIFY(fullItem->isChecked());
        // Esc on the full-screen video: back in the panel, and HOME.
        window.Btn_ListClick();
        QTest::keyClick(window.videoSurfaceWindow(), Qt::Key_Escape);
        QVERIFY(!window.isVideoFullScreen());
        QVERIFY(normalItem->isChecked());
        QCOMPARE(window.currentPage(), int(TFormMain::PageDefault));

        // Full screen again; the queue ends: the video returns to its panel.
        fullItem->trigger();
        QVERIFY(window.isVideoFullScreen());
        room.engine->complete();
        QTRY_VERIFY(window.sequencer()->isIdle());
        QTRY_VERIFY(!window.isVideoFullScreen());
    }

    // Two displays: 2 s after start the video covers the second monitor,
    // the selection pages keep the first and the keys, and nothing brings
    // the video back, not even the end of the queue.
    void twoDisplays()
    {
        Room room(PlayerFixture::defaultKeys(), [](PlayerFixture &venue) {
            venue.setSetting("fullscreen", true);
            venue.setSetting("twodisplay", true);
        });
        TFormMain &window = *room.window;
        QVERIFY(window.displayModes()->TimerTwoDisplay.isActive());
        room.queueQuietly({8});
        window.Btn_PlayClick();
        QTRY_VERIFY(room.playing());
        QTRY_VERIFY_WITH_TIMEOUT(window.isVideoFullScreen(), 4000);
        QCOMPARE(window.videoSurfaceWindow()->geometry(), QGuiApplication::screens().at(1)->geometry());
        QVERIFY(!window.findChild<QMessageBox *>(u"WarningBox"_s));

        window.findChild<QAction *>(u"Menu_Fullscr_Re"_s)->trigger();
        QTest::mouseDClick(window.videoBox(), Qt::LeftButton);
        Remote::key(window, Qt::Key_F2);
        QVERIFY(window.isVideoFullScreen());
        Remote::type(window, u"1"_s); // the pages still take the remote
        QCOMPARE(window.visiblePad(), static_cast<QWidget *>(window.codePadPanel()));
        room.engine->complete();
        QTRY_VERIFY(window.sequencer()->isIdle());
        QTest::qWait(100);
        QVERIFY(window.isVideoFullScreen());
    }
};

QTEST_MAIN(TestPlayerDisplay)
#include "tst_playerdisplay.moc"
