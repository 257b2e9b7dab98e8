// DVD navigation over the real pipeline with a disc authored at test time:
// the disc's menu and its buttons under the mouse, chapters, the audio
// stream chosen staying chosen across a chapter (the tones of the streams
// heard), subpictures on and off (their pixels seen), fast scans and PLAY,
// discs that cannot be loaded, and the end of the disc.
#include "dvd/DvdFixture.h"

#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

bool isMenuButton(const QColor &c)
{
    // Light grey, or yellow where the selected button is highlighted.
    return c.isValid() && c.red() > 150 && c.green() > 150;
}

bool isChapterColour(const QColor &c, int chapter)
{
    if (!c.isValid())
        return false;
    // Chapter 1 is dark blue, chapter 2 dark green.
    return chapter == 1 ? c.blue() > c.green() + 30 : c.green() > c.blue() + 30;
}

bool isWhite(const QColor &c)
{
    return c.isValid() && c.red() > 200 && c.green() > 200 && c.blue() > 200;
}

bool copyDisc(const QString &to)
{
    const QDir from(QFileInfo(testDisc()).absolutePath());
    if (!QDir().mkpath(to))
        return false;
    for (const QString &name : from.entryList(QDir::Files))
        if (!QFile::copy(from.filePath(name), QDir(to).filePath(name)))
            return false;
    return true;
}

} // namespace

class DvdNavigationTest : public QObject
{
    Q_OBJECT
private slots:
    // The disc starts in its menu; a click beside the buttons does nothing,
    // a click on one does what the button says; moving over a button alone
    // starts nothing.
    void menuButtons_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::addColumn<int>("chapter");
        QTest::newRow("Play") << MenuButtonPlayX << MenuButtonPlayY << 1;
        QTest::newRow("Chapter 2") << MenuButtonChapterX << MenuButtonChapterY << 2;
    }
    void menuButtons()
    {
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(int, chapter);
        DvdRig rig;
        QVERIFY(rig.start());
        QVERIFY(QTest::qWaitFor([&] { return isMenuButton(rig.frames->pixel(QPoint(int(x), int(y)))); }, 5000));
        QVERIFY(rig.navigator.inMenu());

        rig.navigator.selectButtonAt(windowPointFor(x, y), TestWindow);
        rig.click(40, 40);
        QTest::qWait(1000);
        QVERIFY(rig.navigator.inMenu());
        QCOMPARE(rig.chapters.count(), 0);

        QVERIFY(rig.play(x, y, chapter));
        QVERIFY(!rig.navigator.inMenu());
        QVERIFY(QTest::qWaitFor([&] { return isChapterColour(rig.frames->pixel(QPoint(360, 100)), chapter); }, 5000));
        QVERIFY(rig.failures.isEmpty());
    }

    // Next and previous chapter, and back to the root menu.
    void chaptersAndRootMenu()
    {
        DvdRig rig;
        QVERIFY(rig.start());
        QVERIFY(rig.play(MenuButtonPlayX, MenuButtonPlayY, 1));
        rig.chapters.clear();
        rig.navigator.nextChapter();
        QVERIFY(rig.waitForChapter(1, 2, 3000));
        QVERIFY(QTest::qWaitFor([&] { return isChapterColour(rig.frames->pixel(QPoint(360, 100)), 2); }, 4000));
        rig.chapters.clear();
        rig.navigator.previousChapter();
        QVERIFY(rig.waitForChapter(1, 1, 3000));
        QVERIFY(QTest::qWaitFor([&] { return isChapterColour(rig.frames->pixel(QPoint(360, 100)), 1); }, 4000));
        rig.navigator.showRootMenu();
        QVERIFY(QTest::qWaitFor([&] { return rig.navigator.inMenu(); }, 3000));
        QVERIFY(QTest::qWaitFor([&] { return rig.showsMenu(); }, 4000));
        QCOMPARE(rig.completed.count(), 0);
    }

    // The source goes back to the disc's audio stream at each chapter; the
    // stream chosen here is what sounds in both chapters.
    void audioStreamStaysAcrossChapters_data()
    {
        QTest::addColumn<int>("stream");
        QTest::newRow("stream 0") << 0;
        QTest::newRow("stream 1") << 1;
    }
    void audioStreamStaysAcrossChapters()
    {
        QFETCH(int, stream);
        DvdRig rig;
        QVERIFY(rig.start());
        QVERIFY(rig.play(MenuButtonPlayX, MenuButtonPlayY, 1));
        rig.navigator.selectDvdAudioStream(stream);
        QVERIFY(rig.waitForPosition(1200));
        QCOMPARE(rig.toneHeard(), stream);
        QCOMPARE(rig.navigator.currentAudioStream(), stream);
        // Chapter 2 starts at 3 s; listen once it has surely begun.
        QVERIFY(rig.waitForChapter(1, 2));
        QVERIFY(rig.waitForPosition(3700));
        QCOMPARE(rig.toneHeard(), stream);
        QCOMPARE(rig.navigator.currentAudioStream(), stream);
    }

    // The disc's subpicture is off unless asked for; on, its white box
    // shows over the picture, off again, it goes.
    void subpictures()
    {
        DvdRig rig;
        QVERIFY(rig.start());
        QVERIFY(rig.play(MenuButtonPlayX, MenuButtonPlayY, 1));
        QVERIFY(rig.navigator.subpicturesDisabled());
        QVERIFY(rig.waitForPosition(1000));
        QVERIFY(!isWhite(rig.frames->pixel(SubpictureSpot)));

        rig.navigator.selectSubpictureStream(0);
        rig.navigator.setSubpicturesShown(true);
        QVERIFY(QTest::qWaitFor([&] { return isWhite(rig.frames->pixel(SubpictureSpot)); }, 2500));
        QVERIFY(!rig.navigator.subpicturesDisabled());
        QCOMPARE(rig.navigator.currentSubpictureStream(), 0);

        rig.navigator.setSubpicturesShown(false);
        QVERIFY(QTest::qWaitFor([&] { return !isWhite(rig.frames->pixel(SubpictureSpot)); }, 2500));
        QVERIFY(rig.navigator.subpicturesDisabled());
    }

    // In a menu a scan is refused (a seek there would leave the pipeline
    // waiting for ever), and the disc still answers. In the title, fast
    // forward runs through it at 8x.
    void fastForward()
    {
        DvdRig rig;
        QVERIFY(rig.start());
        rig.navigator.fastForward(8);
        rig.navigator.rewind(8);
        QCOMPARE(rig.navigator.speed(), 1.0);
        QTest::qWait(500);
        QVERIFY(rig.showsMenu());
        QVERIFY(rig.play(MenuButtonPlayX, MenuButtonPlayY, 1));
        QVERIFY(rig.waitForPosition(1000));
        QElapsedTimer clock;
        clock.start();
        rig.navigator.fastForward(8);
        QCOMPARE(rig.navigator.speed(), 8.0);
        QVERIFY(QTest::qWaitFor([&] { return rig.completed.count() > 0; }, 4000));
        // 5 s of title were left: at normal speed they would take that long.
        QVERIFY2(clock.elapsed() < 2500, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(rig.failures.isEmpty());
    }

    // Rewinding steps back to the start of the title; PLAY goes back to
    // normal speed, and the disc still ends with its title.
    void rewindAndPlay()
    {
        DvdRig rig;
        QVERIFY(rig.start());
        QVERIFY(rig.play(MenuButtonChapterX, MenuButtonChapterY, 2));
        QVERIFY(rig.waitForPosition(4000));
        rig.navigator.rewind(8);
        QCOMPARE(rig.navigator.speed(), -8.0);
        QVERIFY(QTest::qWaitFor([&] { return rig.engine.positionMs() >= 0 && rig.engine.positionMs() < 1500; }, 3000));
        rig.navigator.resumeDvd();
        QCOMPARE(rig.navigator.speed(), 1.0);
        QVERIFY(QTest::qWaitFor([&] { return rig.navigator.isQuiet(); }, 3000));
        const qint64 before = rig.engine.positionMs();
        QTest::qWait(1000);
        const qint64 normal = rig.engine.positionMs() - before;
        QVERIFY2(normal > 400 && normal < 1800, qPrintable(QString::number(normal)));
        QVERIFY(QTest::qWaitFor([&] { return rig.completed.count() > 0; }, 9000));
        QVERIFY(rig.failures.isEmpty());
    }

    // Discs that cannot be loaded end at once with a message, without a hang.
    void discsThatCannotBeLoaded_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("message");
        // libdvdread falls back on the backup copy: both are cut.
        QTest::newRow("truncated VIDEO_TS.IFO and .BUP")
            << u"truncate VIDEO_TS.IFO"_s << GstDvdNavigator::volumeInvalidText();
        QTest::newRow("title set missing") << u"remove VTS_01_0.IFO"_s << GstDvdNavigator::volumeInvalidText();
        QTest::newRow("folder gone") << u"remove folder"_s << GstDvdNavigator::volumeUnknownText();
    }
    void discsThatCannotBeLoaded()
    {
        QFETCH(QString, damage);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString videoTs = dir.filePath(u"disc/VIDEO_TS"_s);
        QVERIFY(copyDisc(videoTs));
        const QString file = QDir(videoTs).filePath(damage.section(u' ', 1));
        if (damage.startsWith(u"truncate"_s))
            QVERIFY(QFile::resize(file, 100) && QFile::resize(QString(file).replace(u".IFO"_s, u".BUP"_s), 100));
        else if (damage == u"remove folder"_s)
            QVERIFY(QDir(videoTs).removeRecursively());
        else
            QVERIFY(QFile::remove(file) && QFile::remove(QString(file).replace(u".IFO"_s, u".BUP"_s)));

        DvdRig rig;
        QElapsedTimer clock;
        clock.start();
        rig.navigator.playDvd(QDir(videoTs).filePath(u"VIDEO_TS.IFO"_s));
        QVERIFY(clock.elapsed() < 1000);
        QVERIFY(QTest::qWaitFor([&] { return !rig.partly.isEmpty(); }, 3000));
        QCOMPARE(rig.partly, QStringList{message});
        QVERIFY(!rig.navigator.hasControl());
        QVERIFY(!rig.engine.isRendering());
        QVERIFY(rig.failures.isEmpty());
    }

    // A disc whose picture data is cut short plays what it has and ends,
    // or fails: either way it does not hold the room.
    void truncatedVideoEnds()
    {
        QTemporaryDir dir;
        const QString videoTs = dir.filePath(u"disc/VIDEO_TS"_s);
        QVERIFY(copyDisc(videoTs));
        QVERIFY(QFile::resize(QDir(videoTs).filePath(u"VTS_01_1.VOB"_s), 60 * 2048));
        DvdRig rig;
        rig.navigator.playDvd(QDir(videoTs).filePath(u"VIDEO_TS.IFO"_s));
        QVERIFY(QTest::qWaitFor([&] { return rig.navigator.hasControl() || !rig.failures.isEmpty(); }, 10000));
        if (rig.navigator.hasControl()) {
            rig.frames = std::make_unique<FrameGrabber>(rig.engine.pipeline());
            QTest::qWait(500);
            rig.click(MenuButtonPlayX, MenuButtonPlayY);
        }
        QSignalSpy errors(&rig.engine, &MediaEngine::streamErrorStopped);
        QVERIFY(QTest::qWaitFor(
            [&] { return rig.completed.count() > 0 || errors.count() > 0 || !rig.failures.isEmpty(); }, 10000));
    }

    // The title has no command after it: the disc ends when the title does.
    void discEndsAfterItsTitle()
    {
        DvdRig rig;
        QVERIFY(rig.start());
        QVERIFY(rig.play(MenuButtonPlayX, MenuButtonPlayY, 1));
        QVERIFY(QTest::qWaitFor([&] { return rig.completed.count() > 0; }, 10000));
        QVERIFY(rig.engine.positionMs() > 5000);
    }
};

QTEST_MAIN(DvdNavigationTest)
#include "tst_dvdnavigation.moc"
