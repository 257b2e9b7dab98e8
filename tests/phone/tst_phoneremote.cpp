// The phone as the room's remote: a phone's key reaches the real window and
// sequencer (a scripted media engine plays, offscreen) as the remote's own
// key does, and nothing of it gets through the fire alarm or the quit dialog.
#include "player/phone/PhoneServer.h"
#include "player/playback/Sequencer.h"
#include "player/ui/NowPlayingOverlay.h"
#include "player_ui/ScriptedRoom.h"
#include "shared/SharedConfig.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTcpServer>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {
quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// A room with the phone page on, three songs queued, not started.
struct RemoteRoom : Room {
    RemoteRoom()
        : Room(PlayerFixture::defaultKeys(), [](PlayerFixture &fixture) {
            SharedConfig::writePhonePage(fixture.folder(), {true, freePort()});
        })
    {
        queueQuietly({8, 3, 4});
    }

    // What the phone's page sends for a remote key; the answer's status.
    int press(const QString &word)
    {
        PhoneRequest request;
        request.method = PhoneRequest::Method::Post;
        request.path = "/r/" + window->phoneServer()->api().key().text() + "/api/remote";
        request.contentType = "application/json";
        request.body = QJsonDocument(QJsonObject{{u"action"_s, word}}).toJson(QJsonDocument::Compact);
        request.client = QHostAddress::LocalHost;
        return window->phoneServer()->api().handle(request).status;
    }

    void startPlaying()
    {
        window->Btn_PlayClick();
        QTRY_VERIFY(playing());
    }
};
} // namespace

class TestPhoneRemote : public QObject
{
    Q_OBJECT
private slots:
    void transport_data()
    {
        QTest::addColumn<QString>("word");
        QTest::newRow("play") << u"play"_s;
        QTest::newRow("pause") << u"pause"_s;
        QTest::newRow("repeat") << u"repeat"_s;
        QTest::newRow("next") << u"next"_s;
    }

    // As the remote's PLAY, PAUSE, REPEAT and NEXT (the window's own cases).
    void transport()
    {
        QFETCH(QString, word);
        RemoteRoom room;
        QVERIFY(room.window->phoneServer());
        if (word == u"play") {
            QCOMPARE(room.press(word), 202);
            QTRY_VERIFY(room.playing());
            QCOMPARE(room.engine->runs.size(), 1);
            QCOMPARE(room.window->playQueue()->playXH(), 2);
            return;
        }
        room.startPlaying();
        if (word == u"pause") {
            QCOMPARE(room.press(word), 202);
            QTRY_COMPARE(room.engine->state(), MediaEngine::State::Paused);
            QCOMPARE(room.press(u"play"_s), 202);
            QTRY_VERIFY(room.playing());
            return;
        }
        QCOMPARE(room.press(word), 202);
        QTRY_COMPARE(room.engine->runs.size(), 2);
        // REPEAT starts the same entry again; NEXT the one after it.
        QCOMPARE(room.window->playQueue()->playXH(), word == u"repeat" ? 2 : 3);
    }

    void keyVolumeAndTrack()
    {
        RemoteRoom room;
        room.startPlaying();
        TFormMain &window = *room.window;
        QCOMPARE(room.press(u"key-up"_s), 202);
        QCOMPARE(room.press(u"key-up"_s), 202);
        QCOMPARE(room.engine->keyShift(), 2);
        QCOMPARE(room.press(u"key-down"_s), 202);
        QCOMPARE(room.engine->keyShift(), 1);
        QCOMPARE(window.keyIndicator()->text(), u"Key +1"_s);

        const int volume = window.volumePosition();
        QCOMPARE(room.press(u"volume-down"_s), 202);
        QCOMPARE(window.volumePosition(), volume - 1000);
        QCOMPARE(room.press(u"volume-up"_s), 202);
        QCOMPARE(window.volumePosition(), volume);

        const int track = window.sequencer()->audioTracks().tickedTrack();
        const QString caption = window.channelButton()->text();
        QCOMPARE(room.press(u"audio"_s), 202);
        QVERIFY(window.sequencer()->audioTracks().tickedTrack() != track);
        QVERIFY(window.channelButton()->text() != caption);
    }

    // REPEAT of a song sung in +2 starts it in its own key and offers +2 on
    // the screen and to the phones; the phone's "my-key" takes it as the
    // remote's key does. Without an offer it changes nothing.
    void myKeyFromThePhone()
    {
        RemoteRoom room;
        room.startPlaying();
        TFormMain &window = *room.window;
        QCOMPARE(room.press(u"my-key"_s), 202);
        QCOMPARE(room.engine->keyShift(), 0);
        QCOMPARE(room.press(u"key-up"_s), 202);
        QCOMPARE(room.press(u"key-up"_s), 202);
        QCOMPARE(room.press(u"repeat"_s), 202);
        QTRY_COMPARE(room.engine->runs.size(), 2);
        QTRY_VERIFY(room.playing());
        QCOMPARE(room.engine->keyShift(), 0);
        QCOMPARE(window.sequencer()->offeredKey(), std::optional<int>(2));
        QTRY_COMPARE(window.nowPlaying()->frame().offer, u"Your key for this song: +2 (press 9)"_s);

        QCOMPARE(room.press(u"my-key"_s), 202);
        QCOMPARE(room.engine->keyShift(), 2);
        QCOMPARE(window.keyIndicator()->text(), u"Key +2"_s);
        QCOMPARE(window.playQueue()->entries().first().key, 2);
        QVERIFY(!window.sequencer()->offeredKey());
        QCOMPARE(window.nowPlaying()->frame().offer, QString());
    }

    // The fire alarm holds the room: the phone is refused, and nothing it
    // presses starts the queue again.
    void refusedDuringTheFireAlarm()
    {
        RemoteRoom room;
        room.startPlaying();
        room.window->session().stopPlaybackForAlarm(Room::songFile());
        QTRY_COMPARE(room.engine->runs.size(), 2); // the alarm video
        for (const QString &word : PhoneApi::remoteActionNames())
            QCOMPARE(room.press(word), 503);
        QTest::qWait(200);
        QCOMPARE(room.engine->runs.size(), 2);
        QVERIFY(room.window->sequencer()->isIdle());
        QCOMPARE(room.engine->keyShift(), 0);
    }

    // While the quit dialog asks for its password, the remote's keys go to
    // the dialog only: a phone's are not performed either.
    void notPerformedWhileTheQuitDialogIsOpen()
    {
        RemoteRoom room;
        room.startPlaying();
        room.window->Menu_QuitClick();
        QTRY_VERIFY(QApplication::activeModalWidget() && QApplication::activeModalWidget() != room.window.get());
        QVERIFY(!room.window->performAction(KeyAction::Next));
        QCOMPARE(room.press(u"next"_s), 202);
        QCOMPARE(room.press(u"key-up"_s), 202);
        QTest::qWait(200);
        QCOMPARE(room.engine->runs.size(), 1);
        QCOMPARE(room.engine->keyShift(), 0);
        QCOMPARE(room.window->playQueue()->playXH(), 2);
    }
};

QTEST_MAIN(TestPhoneRemote)
#include "tst_phoneremote.moc"
