// A DVD entry in the play queue over the real pipeline, with the video's
// pop-up menu: the DVD items enabled only while the disc plays, the
// audio-language and subtitle submenus filled at the chapter start with the
// disc's streams and ticks, the queue's track choice (Track 2: the disc's
// audio stream 1) kept across chapters, the entry ending with its title; a
// damaged disc shows its message and the queue moves on.
#include "dvd/DvdFixture.h"
#include "media/TestMedia.h"
#include "player/QueueTestDatabase.h"
#include "player/core/PlayQueue.h"
#include "player/playback/DvdTrackMenus.h"
#include "player/playback/Sequencer.h"
#include "player/ui/DvdControls.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

struct DvdRoom {
    QueueTestDatabase databases;
    DvdRig rig;
    PlayQueue queue{databases.queueDb()};
    Sequencer sequencer{rig.engine, queue};
    QWidget video;
    QMenu menu;
    DvdControls controls{menu, video, nullptr};
    QStringList started;
    QSignalSpy beeps{&sequencer, &Sequencer::beepRequested};
    QSignalSpy messages{&controls, &DvdControls::messageShown};

    DvdRoom()
    {
        queue.open();
        queue.setDeletePlayed(false);
        queue.setPlaybackControl(&sequencer);
        SequencerTimings timings;
        timings.settleMs = 100;
        timings.watchdogMs = 1000;
        sequencer.setTimings(timings);
        sequencer.setDvdNavigator(&rig.navigator);
        controls.setPlayback(&sequencer, &rig.navigator, &rig.engine);
        video.resize(TestWindow.toSize());
        QObject::connect(&sequencer, &Sequencer::songStarted, &sequencer,
                         [this](const QString &file) { started << QFileInfo(file).fileName(); });
    }

    void add(const QString &path)
    {
        SongRow song;
        song.songName = QFileInfo(path).fileName();
        song.filePath = path;
        song.channel = 1;
        song.volume = 100;
        queue.addSong(song);
    }

    bool dvdItemsEnabled()
    {
        controls.PopupMenuDVDPopup();
        for (QAction *item : controls.dvdItems())
            if (!item->isEnabled())
                return false;
        return true;
    }
    bool dvdItemsDisabled()
    {
        controls.PopupMenuDVDPopup();
        for (QAction *item : controls.dvdItems())
            if (item->isEnabled())
                return false;
        return true;
    }
};

QStringList visibleCaptions(const QList<QAction *> &actions)
{
    QStringList captions;
    for (QAction *action : actions)
        if (action->isVisible() && !action->isSeparator())
            captions << action->text() + (action->isChecked() ? u" *"_s : QString());
    return captions;
}

} // namespace

class DvdSequencerTest : public QObject
{
    Q_OBJECT
private slots:
    void discEntryInTheQueue()
    {
        DvdRoom room;
        room.add(testDisc());
        room.add(testMedia(u"stereo.wav"_s));
        // Until the disc's first chapter the submenus show nothing.
        QVERIFY(QTest::qWaitFor([&] { return room.rig.navigator.hasControl(); }, 10000));
        QVERIFY(room.sequencer.isDvd());
        QVERIFY(room.dvdItemsEnabled());
        QCOMPARE(visibleCaptions(room.controls.audioMenu()->actions()), QStringList());

        room.rig.frames = std::make_unique<FrameGrabber>(room.rig.engine.pipeline());
        room.rig.audio = std::make_unique<AudioProbe>(room.rig.engine.pipeline(), "output-level", "sink");
        QVERIFY(QTest::qWaitFor([&] { return room.rig.showsMenu(); }, 5000));
        QTest::qWait(300);
        // Any mouse button released over a menu button of the video activates it.
        room.video.show();
        QVERIFY(QTest::qWaitForWindowExposed(&room.video));
        const QPoint play = windowPointFor(MenuButtonPlayX, MenuButtonPlayY).toPoint();
        for (int attempt = 0; attempt < 4 && !room.rig.waitForChapter(1, 1, 1500); ++attempt) {
            QTest::mouseMove(&room.video, play);
            QTest::mouseRelease(&room.video, Qt::MiddleButton, {}, play);
        }
        QVERIFY(room.rig.waitForChapter(1, 1, 100));

        // The queue plays Track 2 (hint "L"): the disc's audio stream 1.
        QVERIFY(QTest::qWaitFor([&] { return room.controls.audioItem(0)->isVisible(); }, 3000));
        QCOMPARE(visibleCaptions(room.controls.audioMenu()->actions()),
                 (QStringList{u"English (United States), AC3 48000Hz 2 Channels"_s,
                              u"German (Germany), AC3 48000Hz 2 Channels *"_s}));
        QCOMPARE(visibleCaptions(room.controls.subtitleMenu()->actions()),
                 (QStringList{u"Subtitle Off *"_s, u"English (United States)"_s}));
        QVERIFY(room.rig.waitForPosition(1000));
        QCOMPARE(room.rig.toneHeard(), 1);

        // The guest's choice in the submenu: stream 0 from now on, also in
        // the next chapter.
        room.controls.audioItem(0)->trigger();
        QCOMPARE(visibleCaptions(room.controls.audioMenu()->actions()).first(),
                 u"English (United States), AC3 48000Hz 2 Channels *"_s);
        QVERIFY(room.rig.waitForChapter(1, 2));
        QVERIFY(room.rig.waitForPosition(4300));
        QCOMPARE(room.rig.toneHeard(), 0);
        QCOMPARE(room.rig.navigator.currentAudioStream(), 0);

        // The title ends the disc; the queue moves on to the next entry, where
        // the DVD items are disabled and the submenus empty again.
        QVERIFY(QTest::qWaitFor([&] { return room.started.contains(u"stereo.wav"_s); }, 12000));
        QVERIFY(!room.sequencer.isDvd());
        QVERIFY(room.dvdItemsDisabled());
        QCOMPARE(visibleCaptions(room.controls.audioMenu()->actions()), QStringList());
        QCOMPARE(room.beeps.count(), 0);
        QCOMPARE(room.messages.count(), 0);
    }

    // A disc whose IFO files cannot be read: its message, no beep, and the
    // next entry plays.
    void damagedDiscMovesOn()
    {
        QTemporaryDir dir;
        const QString videoTs = dir.filePath(u"disc/VIDEO_TS"_s);
        QVERIFY(QDir().mkpath(videoTs));
        for (const QString &name : {u"VIDEO_TS.IFO"_s, u"VIDEO_TS.BUP"_s}) {
            QFile file(QDir(videoTs).filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(100, 'x'));
        }
        DvdRoom room;
        room.add(QDir(videoTs).filePath(u"VIDEO_TS.IFO"_s));
        room.add(testMedia(u"stereo.wav"_s));
        QVERIFY(QTest::qWaitFor([&] { return room.messages.count() > 0; }, 5000));
        QCOMPARE(room.messages.at(0).at(0).toString(), GstDvdNavigator::volumeInvalidText());
        QVERIFY(QTest::qWaitFor([&] { return room.started.contains(u"stereo.wav"_s); }, 8000));
        QCOMPARE(room.messages.count(), 1);
        QCOMPARE(room.beeps.count(), 0);
    }
};

QTEST_MAIN(DvdSequencerTest)
#include "tst_dvdsequencer.moc"
