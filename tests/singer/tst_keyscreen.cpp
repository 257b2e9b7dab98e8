// The key in the room's window, on a real display (run under Xvfb): the
// remote's key and the bottom bar's buttons change it, it shows large on
// screen for a moment and in the title line while not 0, and the next song
// starts at 0. Writes the picture of the key on screen to
// SINGER_SCREENSHOT_DIR/key-change.png.
#include "player/media/VideoBox.h"
#include "player/ui/BottomBar.h"
#include "player_ui/ScriptedRoom.h"

#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

using namespace Qt::StringLiterals;

class KeyScreenTest : public QObject
{
    Q_OBJECT
private slots:
    void keyOnScreen()
    {
        Room room; // the key map file has only the fifteen: F5 and F3 by default
        TFormMain &window = *room.window;
        room.queueQuietly({8, 9});
        window.Btn_PlayClick();
        QTRY_VERIFY(room.playing());
        auto *title = window.findChild<QLabel *>(u"Label_Title"_s);
        QVERIFY(title);
        const QString plainTitle = title->text();
        QLabel *shown = window.keyIndicator();
        QVERIFY(shown && shown->isHidden());

        Remote::key(window, Qt::Key_F5);
        Remote::key(window, Qt::Key_F5);
        QCOMPARE(room.engine->keyShift(), 2);
        QVERIFY(shown->isVisible());
        QCOMPARE(shown->text(), u"Key +2"_s);
        QCOMPARE(title->text(), plainTitle + u"   Key +2"_s);
        // Over the window, not clipped by it.
        const QRect windowArea(window.mapToGlobal(QPoint(0, 0)), window.size());
        QVERIFY(windowArea.contains(shown->geometry()));

        QScreen *screen = window.screen();
        QTest::qWait(100);
        const QImage picture =
            screen->grabWindow(0, windowArea.x(), windowArea.y(), windowArea.width(), windowArea.height()).toImage();
        // The label is drawn: its centre is not the colour of the page behind it.
        const QPoint centre = shown->geometry().center() - windowArea.topLeft();
        QVERIFY(picture.pixelColor(centre) != picture.pixelColor(centre.x(), centre.y() + shown->height() / 2 + 20));
        const QString folder = qEnvironmentVariable("SINGER_SCREENSHOT_DIR", u"."_s);
        QVERIFY(picture.save(folder + u"/key-change.png"_s));

        // It goes after a moment; the title keeps the key.
        QTRY_VERIFY_WITH_TIMEOUT(shown->isHidden(), 4000);
        QCOMPARE(title->text(), plainTitle + u"   Key +2"_s);

        // The bottom bar's buttons.
        auto *down = window.findChild<QPushButton *>(u"Btn_KeyDown"_s);
        auto *up = window.findChild<QPushButton *>(u"Btn_KeyUp"_s);
        QVERIFY(down && up && down->isVisible() && up->isVisible());
        for (int i = 0; i < 3; ++i)
            QTest::mouseClick(down, Qt::LeftButton);
        QCOMPARE(room.engine->keyShift(), -1);
        QCOMPARE(shown->text(), u"Key \u22121"_s);
        Remote::key(window, Qt::Key_F3);
        QCOMPARE(room.engine->keyShift(), -2);
        QTest::mouseClick(up, Qt::LeftButton);
        QTest::mouseClick(up, Qt::LeftButton);
        QCOMPARE(room.engine->keyShift(), 0);
        QCOMPARE(title->text(), plainTitle); // no key in the title at 0
        QCOMPARE(shown->text(), u"Key 0"_s);

        // With the video full screen the key shows over the video's window,
        // which would cover a label inside the room's window.
        window.videoBox()->showVideoFullScreen();
        QTRY_VERIFY(window.isVideoFullScreen());
        QTest::qWait(200);
        QTRY_VERIFY_WITH_TIMEOUT(shown->isHidden(), 4000);
        Remote::key(window, Qt::Key_F5);
        QCOMPARE(room.engine->keyShift(), 1);
        QVERIFY(shown->isVisible());
        const QWidget *video = window.videoBox()->window();
        QVERIFY(video != &window);
        QVERIFY(QRect(video->mapToGlobal(QPoint(0, 0)), video->size()).contains(shown->geometry()));
        QTest::qWait(200);
        const QRect label = shown->geometry();
        const QImage overVideo = screen->grabWindow(0, label.x(), label.y(), label.width(), label.height()).toImage();
        int bright = 0; // the white letters, drawn over the black video
        for (int y = 0; y < overVideo.height(); ++y)
            for (int x = 0; x < overVideo.width(); ++x)
                bright += overVideo.pixelColor(x, y).lightness() > 200;
        QVERIFY2(bright > 100, qPrintable(u"%1 bright pixels over the video"_s.arg(bright)));
        window.videoBox()->showInPanel();
        QTRY_VERIFY(!window.isVideoFullScreen());
        QTest::mouseClick(down, Qt::LeftButton);
        QCOMPARE(room.engine->keyShift(), 0);

        // The next song starts at 0.
        QTest::mouseClick(up, Qt::LeftButton);
        QCOMPARE(room.engine->keyShift(), 1);
        window.Btn_NextPlayClick();
        QTRY_COMPARE(room.engine->runs.size(), 2);
        QCOMPARE(room.engine->keyShift(), 0);
        QVERIFY(!title->text().contains(u"Key"_s));
    }
};

QTEST_MAIN(KeyScreenTest)
#include "tst_keyscreen.moc"
