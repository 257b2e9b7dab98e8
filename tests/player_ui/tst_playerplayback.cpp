// PLAY, PAUSE, NEXT and the end of a song over the real pipeline (sinks that
// discard in real time), with songs queued from the code pad.
#include "PlayerFixture.h"
#include "media/TestMedia.h"
#include "player/media/MediaEngine.h"
#include "player/playback/Sequencer.h"

#include <QtTest>

using namespace Qt::StringLiterals;

class TestPlayerPlayback : public QObject
{
    Q_OBJECT

    static void queueCode(TFormMain &window, const QString &code)
    {
        window.ButtonMain1Click();
        Remote::type(window, code);
        Remote::enter(window);
    }

private slots:
    void deletePlayedMode()
    {
        PlayerFixture venue(testMedia(u"stereo.mpg"_s), true);
        auto window = venue.openWindow();
        MediaEngine *engine = window->mediaEngine();

        // The first song of an empty queue starts at once; the second is announced.
        queueCode(*window, u"00008"_s);
        QTRY_COMPARE(engine->state(), MediaEngine::State::Playing);
        QVERIFY(!window->sequencer()->isIdle());
        queueCode(*window, u"00003"_s);
        QCOMPARE(window->playQueue()->count(), 2);
        QCOMPARE(window->titleText().section(u"Next Song:"_s, 1).trimmed(), u"O'Brien's Lament"_s);

        // Home: Enter is PLAY; the remote's F7 (Pause) and F6 (Play).
        Remote::key(*window, Qt::Key_F11);
        Remote::key(*window, Qt::Key_F7);
        QTRY_COMPARE(engine->state(), MediaEngine::State::Paused);
        Remote::enter(*window);
        QTRY_COMPARE(engine->state(), MediaEngine::State::Playing);

        // NEXT: the played entry leaves the queue and the next one plays.
        Remote::key(*window, Qt::Key_F9);
        QCOMPARE(window->playQueue()->count(), 1);
        QCOMPARE(window->playQueue()->entries().front().songName, u"O'Brien's Lament"_s);
        QTRY_COMPARE(engine->state(), MediaEngine::State::Playing);

        // At the end of the last song the queue is empty and the player idle.
        QTRY_VERIFY_WITH_TIMEOUT(window->sequencer()->isIdle(), 30000);
        QCOMPARE(window->playQueue()->count(), 0);
    }

    void keepModeWalksTheQueue()
    {
        PlayerFixture venue(testMedia(u"stereo.mpg"_s), false);
        auto window = venue.openWindow();
        queueCode(*window, u"00008"_s);
        queueCode(*window, u"00004"_s);
        QTRY_COMPARE(window->mediaEngine()->state(), MediaEngine::State::Playing);
        Remote::key(*window, Qt::Key_F9);
        // Played entries stay; the sequencer's register walks on.
        QCOMPARE(window->playQueue()->count(), 2);
        QCOMPARE(window->playQueue()->playXH(), 2);
        QTRY_VERIFY_WITH_TIMEOUT(window->sequencer()->isIdle(), 30000);
        QCOMPARE(window->playQueue()->count(), 2);
    }
};

QTEST_MAIN(TestPlayerPlayback)
#include "tst_playerplayback.moc"
