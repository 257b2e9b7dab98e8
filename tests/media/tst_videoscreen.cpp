// The video window on a real X display with two monitors: a playing video
// shows in its panel, then letter-boxed full screen on the second monitor,
// and back. Screenshots of both go to MEDIA_SCREENSHOT_DIR (default: the
// working folder).
#include "media/TestMedia.h"
#include "player/media/GstMediaEngine.h"
#include "player/media/VideoBox.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

namespace {

// How many of the test picture's colour bars (yellow, cyan, green, magenta,
// red, blue) appear in the image.
int colourBarsSeen(const QImage &image)
{
    // The six reference colours; a pixel matches one when each channel differs by less than 40.
    const QList<QColor> bars{QColor(255, 255, 0), QColor(0, 255, 255), QColor(0, 255, 0),
                             QColor(255, 0, 255), QColor(255, 0, 0),   QColor(0, 0, 255)};
    QList<int> counts(bars.size(), 0);
    // Only every fourth pixel in each direction is checked, a sixteenth of the image.
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4) {
            const QColor c = image.pixelColor(x, y);
            for (int i = 0; i < bars.size(); ++i)
                if (std::abs(c.red() - bars[i].red()) < 40 && std::abs(c.green() - bars[i].green()) < 40
                    && std::abs(c.blue() - bars[i].blue()) < 40)
                    ++counts[i];
        }
    // A bar counts as seen only when more than 20 sampled pixels match it, so a few stray pixels
    // are not enough; a 200 by 100 image has 50 times 25 = 1250 samples.
    return int(std::count_if(counts.begin(), counts.end(), [](int n) { return n > 20; }));
}

// Checks every fourth pixel in each direction; one pixel with grey above 16 fails the area, and an
// empty area counts as black.
bool isBlack(const QImage &image, const QRect &area)
{
    for (int y = area.top(); y <= area.bottom(); y += 4)
        for (int x = area.left(); x <= area.right(); x += 4)
            if (qGray(image.pixel(x, y)) > 16)
                return false;
    return true;
}

QImage grab(QScreen *screen, const QRect &globalArea)
{
    // grabWindow with window 0 takes coordinates relative to the screen, so the global rectangle
    // is shifted by the screen's top-left corner.
    const QRect local = globalArea.translated(-screen->geometry().topLeft());
    return screen->grabWindow(0, local.x(), local.y(), local.width(), local.height()).toImage();
}

QString screenshotPath(const char *name)
{
    // Falls back to the working folder when the variable is unset.
    const QString folder = qEnvironmentVariable("MEDIA_SCREENSHOT_DIR", QStringLiteral("."));
    return QDir(folder).filePath(QString::fromLatin1(name));
}

} // namespace

class VideoScreenTest : public QObject
{
    Q_OBJECT
private slots:
    void videoInPanelAndFullScreenOnSecondMonitor()
    {
        const QList<QScreen *> screens = QGuiApplication::screens();
        QCOMPARE(screens.size(), 2);

        QWidget window;
        window.setWindowTitle(QStringLiteral("Stagelight"));
        window.setStyleSheet(QStringLiteral("background: #2b3a4a; color: white;"));
        auto *layout = new QVBoxLayout(&window);
        auto *title = new QLabel(QStringLiteral("Stagelight - video window"));
        title->setStyleSheet(QStringLiteral("font-size: 20px;"));
        layout->addWidget(title);
        auto *panel = new QFrame;
        panel->setFixedSize(480, 300);
        auto *panelLayout = new QVBoxLayout(panel);
        panelLayout->setContentsMargins(0, 0, 0, 0);
        auto *box = new VideoBox;
        panelLayout->addWidget(box);
        layout->addWidget(panel, 0, Qt::AlignRight);
        window.setGeometry(100, 100, 700, 400);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Kept so the moves can be shown not to change the surface's native window.
        const WId surfaceId = box->videoSurface()->winId();

        // Unlike the discarding settings, these use an X video sink, so frames are drawn on screen
        // and can be grabbed.
        GstMediaEngine engine({QStringLiteral("ximagesink"), QStringLiteral("fakesink sync=true")});
        box->setEngine(&engine);
        engine.activate();
        engine.renderFile(testMedia(QStringLiteral("video.mp4")));
        engine.run();
        // Gives the pipeline time to draw frames before the first grab.
        QTest::qWait(1500);

        const QRect boxArea(box->mapToGlobal(QPoint(0, 0)), box->size());
        // At least five of the six bars must show inside the box's on-screen area.
        QVERIFY(colourBarsSeen(grab(screens[0], boxArea)) >= 5);
        QVERIFY(grab(screens[0], window.frameGeometry()).save(screenshotPath("media-videobox-panel.png")));

        QVERIFY(box->showVideoFullScreenOnMonitor(1));
        QTest::qWait(1500);
        QVERIFY(box->isVideoFullScreen());
        QCOMPARE(box->videoSurface()->winId(), surfaceId);
        QCOMPARE(box->window()->geometry(), screens[1]->geometry());
        const QImage fullScreen = grab(screens[1], screens[1]->geometry());
        QVERIFY(fullScreen.save(screenshotPath("media-videobox-fullscreen.png")));
        QVERIFY(colourBarsSeen(fullScreen) >= 5);
        // A 4:3 picture on a 16:10 monitor: black bars left and right.
        QVERIFY(isBlack(fullScreen, QRect(0, 0, 80, 800)));
        // These strips assume a 1280 by 800 monitor: a 4:3 picture 800 high is about 1067 wide,
        // which leaves about 107 black pixels on each side, so both 80-pixel strips lie inside the
        // bars.
        QVERIFY(isBlack(fullScreen, QRect(1200, 0, 80, 800)));
        // The middle of the screen must show picture, not black.
        QVERIFY(!isBlack(fullScreen, QRect(600, 300, 80, 200)));

        box->showInPanel();
        QTest::qWait(800);
        QVERIFY(!box->isVideoFullScreen());
        QCOMPARE(box->videoSurface()->winId(), surfaceId);
        // The box is mapped to global coordinates again because it is back in the panel on the
        // first monitor.
        QVERIFY(colourBarsSeen(grab(screens[0], QRect(box->mapToGlobal(QPoint(0, 0)), box->size()))) >= 5);
        engine.deactivate();
    }
};

QTEST_MAIN(VideoScreenTest)
#include "tst_videoscreen.moc"
