// Karaoke pictures on a real display (run under Xvfb): a CD+G frame, an LRC
// and a KAR lyric screen, an ASS script, an UltraStar duet and an UltraStar
// song over its video played through the player's engine into its video
// window, checked by their colours and saved as screenshots to
// KARAOKE_SCREENSHOT_DIR (default: the working folder).
#include "karaoke/KaraokeFiles.h"
#include "karaoke/TestVideo.h"
#include "media/TestMedia.h"
#include "player/karaoke/LyricsRenderer.h"
#include "player/karaoke/UltraStarRenderer.h"
#include "player/media/GstMediaEngine.h"
#include "player/media/VideoBox.h"
#include "support/Pixels.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

void writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(data), data.size());
}

} // namespace

class KaraokeScreensTest : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(QFile::copy(testMedia(u"stereo.wav"_s), m_dir.filePath(u"Song.wav"_s)));
        QVERIFY(QFile::copy(testMedia(u"stereo.wav"_s), m_dir.filePath(u"Lyric song.wav"_s)));
        writeFile(m_dir.filePath(u"Song.cdg"_s), KaraokeFiles::cdgSong());
        writeFile(m_dir.filePath(u"Lyric song.lrc"_s), KaraokeFiles::lrcSong());
        writeFile(m_dir.filePath(u"Midi song.kar"_s), KaraokeFiles::karSong());
        QVERIFY(QFile::copy(testMedia(u"stereo.wav"_s), m_dir.filePath(u"Subtitled.wav"_s)));
        writeFile(m_dir.filePath(u"Subtitled.ass"_s), KaraokeFiles::assSong());
        QVERIFY(QFile::copy(testMedia(u"stereo.wav"_s), m_dir.filePath(u"Two Voices.wav"_s)));
        writeFile(m_dir.filePath(u"Two Voices.txt"_s), KaraokeFiles::ultraStarDuet());
        const QString video =
            writeTestVideo(m_dir.filePath(u"Film.mp4"_s), u"gradients=s=640x360:r=25:d=3:speed=0.02:seed=7[v]"_s,
                           testMedia(u"stereo.wav"_s));
        QVERIFY2(video.isEmpty(), qPrintable(video));
        writeFile(m_dir.filePath(u"Film.txt"_s), KaraokeFiles::ultraStarFilm("#VIDEO:Film.mp4\n#VIDEOGAP:0.2\n"));
    }

    void screens_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("videoSink");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<qint64>("atMs");
        QTest::addColumn<QRgb>("expected"); // a colour the picture must show
        QTest::addColumn<QString>("screenshot");
        // CD+G shown twice its size (as a screen would scale it), at 1.7 s:
        // red screen, blue border, the tile turned blue by XOR.
        QTest::newRow("CD+G") << u"Song.cdg"_s << u"videoscale ! video/x-raw,width=600,height=432 ! ximagesink"_s
                              << QSize(600, 432) << qint64(1600) << qRgb(255, 0, 0) << u"karaoke-cdg.png"_s;
        QTest::newRow("LRC") << u"Lyric song.lrc"_s << u"ximagesink"_s << QSize(640, 360) << qint64(2100)
                             << LyricsRenderer::Sung << u"karaoke-lrc.png"_s;
        QTest::newRow("KAR") << u"Midi song.kar"_s << u"ximagesink"_s << QSize(640, 360) << qint64(600)
                             << LyricsRenderer::Sung << u"karaoke-kar.png"_s;
        // An audio file's ASS script at 1.2 s: \\k line sung, \\kf line part sung.
        QTest::newRow("ASS") << u"Subtitled.wav"_s << u"ximagesink"_s << QSize(640, 360) << qint64(1200)
                             << QRgb(KaraokeFiles::AssSung) << u"karaoke-ass.png"_s;
        // The UltraStar duet at 1 s: both singers' lines, the golden note filling.
        QTest::newRow("UltraStar duet") << u"Two Voices.txt"_s << u"ximagesink"_s << QSize(640, 360) << qint64(1000)
                                        << UltraStarRenderer::SingerColours[1] << u"karaoke-ultrastar-duet.png"_s;
        // An UltraStar song over its video at 1.2 s, "Hel" sung, "lo" filling.
        QTest::newRow("UltraStar over its video")
            << u"Film.txt"_s << u"ximagesink"_s << QSize(640, 360) << qint64(1200)
            << UltraStarRenderer::SingerColours[0] << u"karaoke-ultrastar-video.png"_s;
    }
    void screens()
    {
        QFETCH(QString, file);
        QFETCH(QString, videoSink);
        QFETCH(QSize, size);
        QFETCH(qint64, atMs);
        QFETCH(QRgb, expected);
        QFETCH(QString, screenshot);

        QWidget window;
        window.setWindowTitle(u"Stagelight"_s);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *box = new VideoBox;
        box->setFixedSize(size);
        layout->addWidget(box);
        window.move(40, 40);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        box->videoSurface()->winId(); // the native window the sink draws into

        GstMediaEngine engine({videoSink, u"fakesink sync=true"_s});
        box->setEngine(&engine);
        engine.activate();
        engine.renderFile(m_dir.filePath(file));
        engine.run();
        QTRY_VERIFY_WITH_TIMEOUT(engine.positionMs() >= atMs, 5000);

        QScreen *screen = window.screen();
        const QPoint topLeft = box->mapToGlobal(QPoint(0, 0)) - screen->geometry().topLeft();
        const QImage shot = screen->grabWindow(0, topLeft.x(), topLeft.y(), size.width(), size.height()).toImage();
        const QString folder = qEnvironmentVariable("KARAOKE_SCREENSHOT_DIR", u"."_s);
        QVERIFY(shot.save(QDir(folder).filePath(screenshot)));
        QVERIFY2(pixelsNear(shot, expected) > 200, qPrintable(u"%1 pixels"_s.arg(pixelsNear(shot, expected))));
        engine.stop();
    }
};

QTEST_MAIN(KaraokeScreensTest)
#include "tst_karaokescreens.moc"
