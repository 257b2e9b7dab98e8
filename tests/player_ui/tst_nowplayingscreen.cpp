// What plays now over a real video filling the screen (run under Xvfb), on
// two sinks: the display, a window of its own, shows over the picture the
// sink draws into its native window. For the record the test also lays a
// label over the video inside the video's window and prints how much of each
// shows its background: Qt gives that label a native window of its own above
// the sink's, so it shows too; the display is a window of its own because
// beside the small panel it must show outside the video's window.
#include "PlayerFixture.h"
#include "media/TestMedia.h"
#include "player/media/VideoBox.h"
#include "player/playback/Sequencer.h"
#include "player/ui/CodePadPanel.h"
#include "player/ui/NowPlayingOverlay.h"

#include <QLabel>
#include <QScreen>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {
const QColor Background(16, 16, 24); // the display's, see NowPlayingOverlay

// The share of the screen's pixels in `area` that are the display's background.
double backgroundShare(QScreen *screen, const QRect &area)
{
    const QImage picture = screen->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
    qint64 matching = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            matching += qAbs(c.red() - Background.red()) + qAbs(c.green() - Background.green())
                            + qAbs(c.blue() - Background.blue())
                        < 24;
        }
    }
    return double(matching) / std::max<qint64>(1, qint64(picture.width()) * picture.height());
}
} // namespace

class TestNowPlayingScreen : public QObject
{
    Q_OBJECT
private slots:
    void overTheFullScreenVideo_data()
    {
        QTest::addColumn<QString>("sink");
        QTest::newRow("ximagesink") << u"ximagesink"_s;
        QTest::newRow("glimagesink") << u"glimagesink"_s;
    }

    void overTheFullScreenVideo()
    {
        QFETCH(QString, sink);
        PlayerFixture venue(testMedia(u"video.mp4"_s));
        TFormMain window(RoomSession::gstreamer(venue.folder(), MediaOutputSettings{sink, u"fakesink sync=true"_s}));
        window.setGeometry(window.screen()->geometry());
        window.show();
        QTest::qWait(50);
        window.ButtonMain1Click();
        for (const char *digit : {"10", "10", "10", "10", "8"})
            window.codePadPanel()->Button_bh1Click(QLatin1String(digit));
        window.codePadPanel()->Button_bh_okClick();
        QTRY_VERIFY_WITH_TIMEOUT(window.mediaEngine()->state() == MediaEngine::State::Playing, 15000);
        window.videoBox()->showVideoFullScreen();
        QTRY_VERIFY(window.isVideoFullScreen());
        QTRY_VERIFY_WITH_TIMEOUT(window.mediaEngine()->positionMs() > 1500, 10000);

        // A change (the volume) shows the display again over the full-screen video.
        window.setVolumePosition(window.volumePosition() + 1000);
        NowPlayingOverlay *osd = window.nowPlaying();
        QTRY_VERIFY(osd->isVisible());
        QWidget *video = window.videoBox()->window();
        const QRect videoArea(video->mapToGlobal(QPoint(0, 0)), video->size());
        QVERIFY(videoArea.contains(osd->geometry()));
        QVERIFY(osd->geometry().bottom() > videoArea.center().y()); // at the bottom, over the picture
        QTest::qWait(400);                                          // a few frames of video

        // The way that does not work, for the record: a label inside the
        // video's window, over the native surface the sink draws into.
        auto *child = new QLabel(u"Danny Boy"_s, video);
        child->setStyleSheet(u"QLabel { background: rgb(16, 16, 24); color: white; }"_s);
        child->setGeometry(videoArea.width() / 10, videoArea.height() / 10, osd->width(), osd->height());
        child->show();
        child->raise();
        QTest::qWait(400);

        QScreen *screen = window.screen();
        const double displayShare = backgroundShare(screen, osd->geometry().adjusted(3, 3, -3, -3));
        const QRect childArea(child->mapToGlobal(QPoint(0, 0)), child->size());
        const double childShare = backgroundShare(screen, childArea.adjusted(3, 3, -3, -3));
        qInfo("%s: the display's window shows %.0f%% of its background; a label inside the video's window %.0f%% "
              "(a native window of its own: %s)",
              qPrintable(sink), displayShare * 100, childShare * 100, child->internalWinId() ? "yes" : "no");
        const QString dir = qEnvironmentVariable("NOW_PLAYING_SCREENSHOT_DIR");
        if (!dir.isEmpty())
            QVERIFY(screen->grabWindow(0, videoArea.x(), videoArea.y(), videoArea.width(), videoArea.height())
                        .save(dir + u"/now-playing-"_s + sink + u".png"_s));
        QVERIFY2(displayShare > 0.5, qPrintable(u"%1"_s.arg(displayShare)));
        delete child;
        window.videoBox()->showInPanel();
    }
};

QTEST_MAIN(TestNowPlayingScreen)
#include "tst_nowplayingscreen.moc"
