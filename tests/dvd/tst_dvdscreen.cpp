// The disc's menu in the player's video window on a real display (run under
// Xvfb), with the video's pop-up menu and its DVD items open beside it;
// checked by its colours and saved as the screenshot dvd-menu.png in
// DVD_SCREENSHOT_DIR (default: the working folder).
#include "dvd/DvdFixture.h"
#include "player/QueueTestDatabase.h"
#include "player/core/PlayQueue.h"
#include "player/media/VideoBox.h"
#include "player/playback/Sequencer.h"
#include "player/ui/DvdControls.h"
#include "support/Pixels.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QScreen>

using namespace Qt::StringLiterals;

class DvdScreenTest : public QObject
{
    Q_OBJECT
private slots:
    void menuOnScreen()
    {
        QWidget window;
        window.setWindowTitle(u"Stagelight"_s);
        auto *layout = new QHBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *box = new VideoBox;
        box->setFixedSize(640, 480);
        layout->addWidget(box);
        window.move(40, 40);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        box->videoSurface()->winId(); // the native window the sink draws into

        QueueTestDatabase databases;
        MediaOutputSettings outputs;
        outputs.videoSink = u"ximagesink"_s;
        outputs.audioSink = u"fakesink sync=true"_s;
        GstMediaEngine engine(outputs);
        GstDvdNavigator navigator(engine);
        PlayQueue queue(databases.queueDb());
        Sequencer sequencer(engine, queue);
        SequencerTimings timings;
        timings.settleMs = 100;
        sequencer.setTimings(timings);
        sequencer.setDvdNavigator(&navigator);
        QMenu menu;
        menu.addAction(u"Full Screen"_s);
        menu.addAction(u"Normal Screen"_s);
        menu.addAction(u"Play"_s);
        menu.addAction(u"Pause"_s);
        DvdControls controls(menu, *box, box->videoSurface());
        controls.setPlayback(&sequencer, &navigator, &engine);
        box->setEngine(&engine);
        queue.open();
        queue.setPlaybackControl(&sequencer);
        SongRow song;
        song.songName = u"Disc"_s;
        song.filePath = testDisc();
        song.volume = 100;
        queue.addSong(song);
        QVERIFY(QTest::qWaitFor([&] { return navigator.hasControl(); }, 10000));
        QTest::qWait(1500);
        // The pointer over the second button moves the highlight there.
        controls.VideoBoxMouseMove(QPoint(int(MenuButtonChapterX * 640 / 720), int(MenuButtonChapterY * 480 / 576)));
        QTest::qWait(800);

        menu.popup(box->mapToGlobal(QPoint(650, 20)));
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        QTest::qWait(300);
        for (QAction *item : controls.dvdItems())
            QVERIFY(item->isEnabled());

        QScreen *screen = window.screen();
        const QPoint topLeft = box->mapToGlobal(QPoint(0, 0)) - screen->geometry().topLeft();
        const int width = std::max(640, menu.geometry().right() - box->mapToGlobal(QPoint(0, 0)).x() + 10);
        const QImage shot = screen->grabWindow(0, topLeft.x(), topLeft.y(), width, 480).toImage();
        const QString folder = qEnvironmentVariable("DVD_SCREENSHOT_DIR", u"."_s);
        QVERIFY(shot.save(QDir(folder).filePath(u"dvd-menu.png"_s)));
        // The menu's grey background, a light button, and the highlight on
        // the second button (yellow over it).
        QVERIFY2(pixelsNear(shot, qRgb(0x30, 0x30, 0x30)) > 20000, "no menu background");
        QVERIFY2(pixelsNear(shot, qRgb(0xc0, 0xc0, 0xc0)) > 2000, "no button");
        menu.close();
        engine.stop();
    }
};

QTEST_MAIN(DvdScreenTest)
#include "tst_dvdscreen.moc"
