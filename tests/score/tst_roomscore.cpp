// The score in the room's window, with a scripted pipeline: off unless the
// venue turns it on; on, each song is scored from its start to its end and
// the score shows over the screen, heard from the venue's chosen input (a
// file here).
#include "player/score/SingingScore.h"
#include "player/ui/ScoreOverlay.h"
#include "player_ui/ScriptedRoom.h"
#include "score/SungMelody.h"
#include "shared/ScoreSettings.h"

#include <QSignalSpy>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

class RoomScoreTest : public QObject
{
    Q_OBJECT
private slots:
    void offUnlessTheVenueScores_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("scored");
        QTest::newRow("off") << false << QString() << false;
        QTest::newRow("on, no input") << true << ScoreSettings::NoInput << false;
        QTest::newRow("on, the default input") << true << QString() << true;
    }
    void offUnlessTheVenueScores()
    {
        QFETCH(bool, enabled);
        QFETCH(QString, input);
        QFETCH(bool, scored);
        Room room(PlayerFixture::defaultKeys(), [&](PlayerFixture &venue) {
            ScoreSettings::write(venue.folder(), {enabled, false, input});
        });
        QCOMPARE(room.window->findChild<ScoreOverlay *>() != nullptr, scored);
        QCOMPARE(room.window->findChild<SingingScore *>() != nullptr, scored);
    }

    void songIsScoredAtItsEnd()
    {
        QTemporaryDir dir;
        const QString singer = dir.filePath(u"singer.wav"_s);
        QVERIFY(SungMelody::writeWav(singer, {SungMelody::voice()}));
        // Every song of the room is this karaoke recording.
        QVERIFY(SungMelody::writeKaraokeSong(Room::songFile()));
        Room room(PlayerFixture::defaultKeys(), [&](PlayerFixture &venue) {
            ScoreSettings::write(venue.folder(), {true, true, u"filesrc location=\"%1\" ! wavparse"_s.arg(singer)});
        });
        auto *score = room.window->findChild<SingingScore *>();
        auto *overlay = room.window->findChild<ScoreOverlay *>();
        QVERIFY(score && overlay);
        QSignalSpy ended(score, &SingingScore::inputEnded);
        QSignalSpy scored(score, &SingingScore::scored);
        QSignalSpy started(room.window->sequencer(), &Sequencer::songStarted);
        room.queueQuietly({8, 9});
        room.window->Btn_PlayClick();
        QTRY_VERIFY(room.playing());
        QTRY_VERIFY_WITH_TIMEOUT(ended.count() == 1 && score->hasReference(), 20000);
        QVERIFY(overlay->pitchLine()->isVisible()); // the venue wants the live line
        QVERIFY(!overlay->isVisible());

        room.engine->complete();
        QTRY_COMPARE(scored.count(), 1);
        const SongScore result = scored.first().first().value<SongScore>();
        QCOMPARE(result.file, Room::songFile());
        QVERIFY2(result.total >= 95, qPrintable(QString::number(result.total)));
        QVERIFY(overlay->isVisible());
        QCOMPARE(overlay->headline(), QString::number(result.total));
        // The next song starts under the score, which stays a while.
        QTRY_COMPARE(started.count(), 2);
        QVERIFY(overlay->isVisible());
    }
};

QTEST_MAIN(RoomScoreTest)
#include "tst_roomscore.moc"
