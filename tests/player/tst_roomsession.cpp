// A whole room without a window, through the room session alone: songs
// queued by code on the code pad play through one after the other on the
// scripted engine, a desk message reaches the board and is acknowledged, and
// the fire alarm stops the song and plays the alarm video.
#include "playback/ScriptedMediaEngine.h"
#include "player/RoomFolder.h"
#include "player/core/CodePad.h"
#include "player/core/PlayQueue.h"
#include "player/playback/Sequencer.h"
#include "player/services/ServiceTexts.h"
#include "player/services/ServicesConfig.h"
#include "player/session/RoomSession.h"

#include <QFile>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
const QString RoomName = u"Room 3"_s;

void typeCode(RoomSession &session, const QString &code)
{
    for (QChar digit : code)
        session.data().codePad()->pressDigit(digit.digitValue());
}

} // namespace

class TestRoomSession : public QObject
{
    Q_OBJECT

    QTemporaryDir m_media;

    QString songFile() const { return m_media.filePath(u"song.mpg"_s); }

    // A room on `venue` over a scripted engine, its databases open, with
    // short waits and a desk poll every 50 ms.
    std::unique_ptr<RoomSession> openRoom(RoomFolder &venue, ScriptedMediaEngine *&engine)
    {
        IniFile ini(SharedConfig::path(venue.folder()));
        ini.load();
        ini.setValue(ServicesConfig::PlayerSection, ServicesConfig::RoomNameKey, RoomName);
        ini.save();
        auto scripted = std::make_unique<ScriptedMediaEngine>();
        engine = scripted.get();
        auto session = std::make_unique<RoomSession>(venue.folder(), MediaOutputSettings::discarding(),
                                                     RoomMedia{std::move(scripted), nullptr});
        session->deskPollTimer().setInterval(50);
        const std::vector<VenueError> failures = session->open();
        for (const VenueError &failure : failures)
            qWarning().noquote() << failure.logText();
        if (!failures.empty() || !session->sequencer())
            return nullptr;
        SequencerTimings timings;
        timings.settleMs = 20;
        timings.missingFileMs = 20;
        session->sequencer()->setTimings(timings);
        // Every file is a plain stereo program (MediaInfo has nothing to read).
        session->sequencer()->setClassifier([](const QString &) { return MediaLayout{}; });
        return session;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_media.isValid());
        QFile file(songFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not decoded by the scripted engine");
    }

    void roomPlaysTheQueueTakesAMessageAndTheAlarm()
    {
        RoomFolder venue(songFile());
        QVERIFY(QFile::copy(songFile(), venue.folder() + ServiceTexts::AlarmVideo));
        ScriptedMediaEngine *engine = nullptr;
        std::unique_ptr<RoomSession> session = openRoom(venue, engine);
        QVERIFY(session);
        Sequencer &sequencer = *session->sequencer();
        PlayQueue &queue = *session->data().queue();
        QSignalSpy started(&sequencer, &Sequencer::songStarted);
        QSignalSpy ended(&sequencer, &Sequencer::queueEnded);

        // Three codes; the first song starts by itself, a code without a song queues nothing.
        const QStringList codes{u"00008"_s, u"00003"_s, u"00077"_s, u"00004"_s};
        QList<int> added;
        for (const QString &code : codes) {
            typeCode(*session, code);
            added.append(session->queueCodePadSong());
            QCOMPARE(session->data().codePad()->code(), code == u"00077"_s ? code : QString());
            session->data().codePad()->clear();
        }
        QCOMPARE(added, (QList<int>{1, 2, 0, 3}));
        QCOMPARE(queue.count(), 3);

        // Each song plays until it ends, then the next one; after the third the room is idle.
        const QStringList names{u"Danny Boy"_s, u"O'Brien's Lament"_s, u"Oak Tree"_s};
        for (int i = 0; i < names.size(); ++i) {
            QTRY_COMPARE(engine->runs.size(), i + 1);
            QCOMPARE(engine->state(), MediaEngine::State::Playing);
            QCOMPARE(queue.playingXh(), i + 1);
            QCOMPARE(queue.entryAt(i + 1)->songName, names[i]);
            QVERIFY(!sequencer.isIdle());
            engine->complete();
        }
        QTRY_COMPARE(ended.size(), 1);
        QVERIFY(sequencer.isIdle());
        QCOMPARE(started.size(), 3);
        QCOMPARE(engine->runs.size(), 3);
        // Each song played to its end reaches the library's play log, sent
        // from the desk poll's thread.
        const auto logged = [&venue] {
            Database library(DatabaseConfig::library(venue.folder()));
            return library.scalar(u"select count(*) from playlog"_s).toInt();
        };
        QTRY_COMPARE_WITH_TIMEOUT(logged(), 3, 10000);

        // A message from the desk for this room reaches the board; OK marks it acknowledged.
        QSignalSpy arrived(session.get(), &RoomSession::deskMessagesArrived);
        QSignalSpy acknowledged(session.get(), &RoomSession::messagesAcknowledged);
        const QString text = u"Your taxi is here"_s;
        {
            Database library(DatabaseConfig::library(venue.folder()));
            library.exec(u"insert into managerinfor (roomno, sendinfor) values (?, ?)"_s, {u"Room 9"_s, u"not ours"_s});
            library.exec(u"insert into managerinfor (roomno, sendinfor) values (?, ?)"_s, {RoomName, text});
        }
        QTRY_COMPARE(arrived.size(), 1);
        QCOMPARE(session->messageBoard().lines().size(), 1);
        QVERIFY(session->messageBoard().lines().first().contains(text));
        session->acknowledgeMessages();
        QVERIFY(session->messageBoard().isEmpty());
        QTRY_COMPARE(acknowledged.size(), 1);
        QCOMPARE(acknowledged.first().first().toBool(), true);
        {
            Database library(DatabaseConfig::library(venue.folder()));
            QSqlQuery q = library.exec(u"select roomno, viewed from managerinfor order by id"_s);
            QVERIFY(q.next());
            QCOMPARE(q.value(1).toBool(), false); // another room's message stays as it was
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toString(), RoomName);
            QCOMPARE(q.value(1).toBool(), true);
        }

        // A fourth song queued and PLAY: a song plays (keep mode starts again
        // from the top). The desk raises the fire alarm: the song stops, the
        // alarm video plays, the queue takes nothing more and the polls stop.
        typeCode(*session, u"00006"_s);
        QCOMPARE(session->queueCodePadSong(), 4);
        sequencer.play();
        QTRY_COMPARE(engine->runs.size(), 4);
        QCOMPARE(engine->state(), MediaEngine::State::Playing);
        QSignalSpy alarm(session.get(), &RoomSession::fireAlarm);
        const QString alarmText = u"Fire on the second floor"_s;
        {
            Database library(DatabaseConfig::library(venue.folder()));
            library.exec(u"update systemset set firealarm = ?, fatsy = ?"_s, {true, alarmText});
        }
        QTRY_COMPARE(alarm.size(), 1);
        QCOMPARE(alarm.first().first().toString(), alarmText);
        QVERIFY(session->alarmRaised());
        QVERIFY(sequencer.isLatched());
        QCOMPARE(session->messageBoard().lines(), QStringList{alarmText});
        QTRY_COMPARE(engine->runs.size(), 5);
        QVERIFY(engine->runs.last().endsWith(ServiceTexts::AlarmVideo));
        QVERIFY(!session->deskPollTimer().isActive());
        typeCode(*session, u"00009"_s);
        QCOMPARE(session->queueCodePadSong(), 0);
        QCOMPARE(queue.count(), 4);
    }
};

QTEST_MAIN(TestRoomSession)
#include "tst_roomsession.moc"
