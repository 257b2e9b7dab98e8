/*
 * Runs one room on the screen's thread, joining with Qt signals the player data, media engine, DVD
 * navigator, queue sequencer, desk poll and phone page. open() opens the data, builds the
 * sequencer over the queue, then starts the desk poll and the status ticks if the library opened,
 * and last the phone page. close() empties the queue and frees the pipeline before release() takes
 * things down, the sequencer before the data it holds. A fire alarm found by a poll takes playback
 * over with the alarm video and ends polling.
 */
#include "player/session/RoomSession.h"

#include "player/core/CodePad.h"
#include "player/core/PlayOutbox.h"
#include "player/core/PlayQueue.h"
#include "player/dvd/GstDvdNavigator.h"
#include "player/media/GstMediaEngine.h"
#include "player/media/MediaError.h"
#include "player/phone/PhoneServer.h"
#include "player/playback/LoudnessReadAhead.h"
#include "player/playback/PlayRecorder.h"
#include "player/playback/Sequencer.h"
#include "player/services/ServiceTexts.h"
#include "player/session/SessionLog.h"
#include "shared/DatabaseConfig.h"
#include "shared/MediaSettings.h"
#include "shared/ProgramFolder.h"
#include "shared/SharedConfig.h"

#include <QScopeGuard>

RoomMedia RoomMedia::gstreamer(const MediaOutputSettings &outputs)
{
    // The navigator works over the engine, so the engine is made first; both then move into
    // RoomMedia together.
    auto engine = std::make_unique<GstMediaEngine>(outputs);
    auto dvd = std::make_unique<GstDvdNavigator>(*engine);
    return {std::move(engine), std::move(dvd)};
}

// m_data, m_beep and m_room take the members m_folder and m_outputs, not the parameters, which
// have been moved from.
RoomSession::RoomSession(QString folder, MediaOutputSettings outputs, RoomMedia media, QObject *parent)
    : QObject(parent)
    , m_folder(std::move(folder))
    , m_outputs(std::move(outputs))
    , m_data(m_folder)
    , m_engine(std::move(media.engine))
    , m_dvd(std::move(media.dvd))
    , m_slots(PreferredFilterSlots::bind())
    , m_beep(m_outputs)
    , m_room(RoomIdentity::fromConfig(m_folder))
{
    // A logo or alarm video outside the queue runs once it is ready, unless
    // the queue took the pipeline over in the meantime.
    connect(m_engine.get(), &MediaEngine::renderReady, this, [this] {
        // m_pendingVideo is set only by playOutsideQueue. A renderReady for a queue song finds it
        // empty and is left to the sequencer.
        if (m_pendingVideo.isEmpty())
            return;
        m_pendingVideo.clear();
        // While the sequencer is advancing, the pipeline is the queue's, so the outside video is
        // dropped rather than run over the song.
        if (m_sequencer && m_sequencer->isAdvancing())
            return;
        try {
            m_engine->run();
        } catch (const MediaError &e) {
            qCWarning(lcPlayerSession).noquote() << "video not played:" << e.logText();
        }
    });
    connect(m_engine.get(), &MediaEngine::renderFailed, this, [this](const QString &description) {
        // Only logged for an outside video; a failure of a queue song is not handled here.
        if (!m_pendingVideo.isEmpty())
            qCWarning(lcPlayerSession).noquote() << "video not played:" << m_pendingVideo << description;
        m_pendingVideo.clear();
    });

    // Single-shot: only applyPoll restarts it, so polls never overlap, and a slow poll simply
    // delays the next one.
    m_deskTimer.setSingleShot(true);
    m_deskTimer.setInterval(DeskPoll::PollInterval);
    connect(&m_deskTimer, &QTimer::timeout, this, &RoomSession::pollDesk);
    connect(&m_deskPoll, &DeskPollRunner::polled, this, &RoomSession::applyPoll);
    connect(&m_deskPoll, &DeskPollRunner::acknowledged, this, &RoomSession::messagesAcknowledged);
    // Each second the room's state is built again and offered to the desk poll.
    m_statusTick.setInterval(1000);
    connect(&m_statusTick, &QTimer::timeout, this, &RoomSession::offerStatus);
}

std::unique_ptr<RoomSession> RoomSession::gstreamer(const QString &folder, const MediaOutputSettings &outputs)
{
    return std::make_unique<RoomSession>(folder, outputs, RoomMedia::gstreamer(outputs));
}

RoomSession::~RoomSession()
{
    // Destroyed without a close (tests): the pipeline lets go of the queue's file first.
    m_engine->clear();
    release();
}

// --- Databases ---------------------------------------------------------

std::vector<VenueError> RoomSession::open()
{
    // A data failure does not stop the rest: the sequencer needs only the queue, and the poll
    // needs only the library.
    std::vector<VenueError> failures = m_data.open();
    makeSequencer();
    if (m_data.library()) {
        // Read again so that a room name changed in the configuration since construction is the
        // one polled under.
        m_room = RoomIdentity::fromConfig(m_folder);
        m_deskPoll.start(DatabaseConfig::library(m_folder), m_room);
        m_deskPoll.sendPlaysFrom(DatabaseConfig::queue(m_folder));
        m_deskTimer.start();
        // The first status goes at once instead of one tick later.
        offerStatus();
        m_statusTick.start();
    }
    // A phone-page failure is listed after the data failures.
    if (std::optional<VenueError> phone = startPhonePage())
        failures.push_back(*phone);
    return failures;
}

void RoomSession::makeSequencer()
{
    PlayQueue *queue = m_data.queue();
    if (!queue)
        return; // no queue file: nothing to play (the failure is shown)
    m_sequencer = std::make_unique<Sequencer>(
        *m_engine, *queue,
        SequencerComponents{&m_balancer, &m_slots.ftest, &m_slots.filter1, &m_slots.filter2, &m_slots.filter3});
    m_sequencer->setProgramFolder(m_folder);
    m_sequencer->setTitleBase(m_data.settings().titleBase);
    // The queue and sequencer refer to each other; release() unhooks the queue before the
    // sequencer is destroyed.
    queue->setPlaybackControl(m_sequencer.get());
    m_sequencer->setDvdNavigator(m_dvd.get());
    connect(m_sequencer.get(), &Sequencer::beepRequested, &m_beep, &ToneBeep::beep);
    connect(m_sequencer.get(), &Sequencer::songStarted, this, [this](const QString &file) {
        m_pendingVideo.clear();
        qCInfo(lcPlayerSession).noquote() << "playing" << file;
    });
    connect(m_sequencer.get(), &Sequencer::queueEnded, this, [] { qCInfo(lcPlayerSession) << "the play queue ended"; });
    // Placed after m_sequencer is set, since the recorder follows it.
    recordPlays();

    // Songs measured by the manager are brought to one loudness; the others
    // play as recorded. The values are read ahead as songs are queued, so a
    // song's start never waits on the library.
    m_loudness =
        std::make_unique<LoudnessReadAhead>(DatabaseConfig::library(m_folder), MediaSettings::loudnessTarget(m_folder));
    LoudnessReadAhead *loudness = m_loudness.get();
    // The lambda captures raw pointers. Its connection uses loudness as context, so the connection
    // ends when m_loudness is destroyed in release().
    const auto readAhead = [loudness, queue] {
        QStringList files;
        try {
            for (const QueueEntry &entry : queue->entries())
                files.append(entry.filePath);
        } catch (const VenueError &e) {
            // An unreadable queue gives a partial or empty list, which is still handed to
            // readAhead.
            qCWarning(lcPlayerSession).noquote() << "loudness not read ahead:" << e.logText();
        }
        loudness->readAhead(files);
    };
    connect(queue, &PlayQueue::changed, loudness, readAhead);
    readAhead();
    m_sequencer->setLoudnessLookup([loudness, readAhead](const QString &file) {
        readAhead(); // values kept too long are read again for the songs after this one
        if (!loudness->knows(file)) {
            qCInfo(lcPlayerSession) << "loudness not known yet: the song plays as recorded";
            // 0.0 dB leaves the song's level as recorded.
            return 0.0;
        }
        const double gain = loudness->gainDb(file);
        qCInfo(lcPlayerSession).noquote() << "loudness gain" << gain << "dB";
        return gain;
    });
}

void RoomSession::recordPlays()
{
    const Database *queueDb = m_data.queueDatabase();
    if (!queueDb)
        return;
    try {
        // Kept here on this thread; the desk poll's thread sends them.
        m_playOutbox = std::make_unique<PlayOutbox>(*queueDb);
        m_playRecorder = std::make_unique<PlayRecorder>();
        // Each recorded play tells the desk poll that the outbox has rows to send.
        connect(m_playRecorder.get(), &PlayRecorder::played, this, [this] { m_deskPoll.playsWaiting(); });
        m_playRecorder->setOutbox(m_playOutbox.get());
        // The room name is read again from the configuration at each play, not fixed when
        // recording starts.
        m_playRecorder->setRoom([folder = m_folder] { return RoomIdentity::fromConfig(folder).current(); });
        m_playRecorder->follow(*m_sequencer, *m_engine);
    } catch (const VenueError &e) {
        // The room goes on playing without recorded plays.
        qCWarning(lcPlayerSession).noquote() << "plays not recorded:" << e.logText();
    }
}

bool RoomSession::close()
{
    // The queue is emptied while the data is still open, and the pipeline is cleared before
    // release() closes the queue file.
    m_data.emptyQueue();
    m_engine->clear(); // the pipeline holds no file of the queue any more
    const bool hadQueue = m_data.queue() != nullptr;
    release();
    return hadQueue;
}

void RoomSession::release()
{
    if (m_phone) {
        m_phone->stop();
        m_phone->api().setRoom({});
        // The queue is gone with the databases: whoever comes next scans a new code.
        m_phone->renewKey();
    }
    // applyPoll checks isRunning, so a poll result that comes in after this is dropped.
    stopDeskPoll();
    if (m_sequencer) {
        // The queue goes with the databases: nothing may advance over it,
        // and the sequencer, which holds the queue, goes first.
        m_sequencer->takeOver();
        if (m_data.queue())
            m_data.queue()->setPlaybackControl(nullptr);
        // The recorder follows the sequencer, so it goes first.
        m_playRecorder.reset();
        m_sequencer.reset();
    }
    m_playOutbox.reset();
    m_loudness.reset();
    m_data.release();
}

void RoomSession::stopEngine()
{
    // Only an active engine is stopped and deactivated; the pipeline is cleared either way.
    if (m_engine->isActive()) {
        m_engine->stop();
        m_engine->deactivate();
    }
    m_engine->clear();
}

int RoomSession::queueCodePadSong()
{
    CodePad *pad = m_data.codePad();
    // 0 when there is no pad, no queue or no song keyed in; otherwise whatever addSong returns.
    if (!pad || !m_data.queue() || !pad->song())
        return 0;
    const SongRow song = *pad->song();
    // Enter empties the pad also when the song could not be added.
    const auto empty = qScopeGuard([pad] { pad->enter(); });
    return m_data.queue()->addSong(song);
}

// --- Videos outside the queue ------------------------------------------

void RoomSession::playOutsideQueue(const QString &path)
{
    // Not part of the queue: the sequencer stays idle while it plays.
    try {
        m_engine->clear();
        if (m_engine->isActive())
            m_engine->deactivate();
        m_engine->setMode(MediaEngine::Mode::File);
        m_engine->activate();
        // Set before the asynchronous render, so that renderReady or renderFailed finds the path.
        m_pendingVideo = path;
        m_engine->renderFileAsync(path);
    } catch (const MediaError &e) {
        // After a failure nothing is pending, so a later renderReady runs nothing.
        m_pendingVideo.clear();
        qCWarning(lcPlayerSession).noquote() << "video not played:" << e.logText();
    }
}

void RoomSession::stopPlaybackForAlarm(const QString &alarmVideo)
{
    // With no sequencer there is no queue, and the alarm video does not play either.
    if (!m_sequencer)
        return;
    // Every step of the queue stops (it waits for PLAY); the alarm video
    // replaces the song (a missing file only stops it).
    m_sequencer->takeOver();
    playOutsideQueue(alarmVideo);
}

// --- Desk poll ---------------------------------------------------------

void RoomSession::pollDesk()
{
    // A direct call then behaves like a timeout and leaves no second timeout waiting.
    m_deskTimer.stop();
    // After an alarm the timer is never restarted, so polling ends for good.
    if (!m_deskPoll.isRunning() || m_alarm)
        return;
    m_deskPoll.poll();
}

void RoomSession::stopDeskPoll()
{
    m_deskTimer.stop();
    m_statusTick.stop();
    m_deskPoll.stop();
}

void RoomSession::applyPoll(const DeskPoll::Result &result, const QString &notice)
{
    if (!m_deskPoll.isRunning()) {
        emit deskPolled(); // released meanwhile: nothing more to show
        return;
    }
    if (result.noticeChanged) {
        // An empty notice means that the earlier problem has cleared.
        if (!notice.isEmpty())
            qCWarning(lcPlayerSession).noquote() << "desk poll:" << notice;
        else
            qCInfo(lcPlayerSession) << "desk poll: the library is back";
        emit deskNoticeChanged(notice);
    }
    if (result.alarm) {
        m_alarm = true;
        qCWarning(lcPlayerSession).noquote() << "fire alarm:" << result.alarmText;
        m_board.showAlarm(result.alarmText);
        stopPlaybackForAlarm(ProgramFolder::resolve(m_folder, ServiceTexts::AlarmVideo));
        emit fireAlarm(result.alarmText);
        emit deskPolled();
        return; // polls stop until the power-off
    }
    if (!result.messages.isEmpty()) {
        m_board.add(result.messages);
        emit deskMessagesArrived();
    }
    // Restarted only once the result is handled, so the interval counts from the end of each poll.
    m_deskTimer.start();
    emit deskPolled();
}

void RoomSession::acknowledgeMessages()
{
    // The ids are taken before the board is emptied. Acknowledgements are sent only while the poll
    // runs and only if something was shown; the board itself is emptied in every case.
    const QList<qint64> ids = m_board.ids();
    const bool had = !m_board.isEmpty();
    m_board = MessageBoard();
    if (m_deskPoll.isRunning() && had)
        m_deskPoll.acknowledge(ids);
}

// --- Phone page --------------------------------------------------------

std::optional<VenueError> RoomSession::startPhonePage()
{
    const SharedConfig::PhonePage settings = SharedConfig::readPhonePage(m_folder);
    // If the page is disabled or any of the three data objects is missing, there is no page and no
    // failure.
    if (!settings.enabled || !m_data.queue() || !m_data.queueDatabase() || !m_data.library())
        return std::nullopt;
    // The server and its connections are made once; an open() after release() reuses them with the
    // new room data.
    if (!m_phone) {
        m_phone = std::make_unique<PhoneServer>();
        connect(m_phone.get(), &PhoneServer::pageUrlChanged, this, &RoomSession::phonePageChanged);
        connect(&m_phone->api(), &PhoneApi::queueChanged, this, &RoomSession::queueChangedByPhone);
        connect(&m_phone->api(), &PhoneApi::remoteAction, this, &RoomSession::phoneRemoteAction);
    }
    // The lambdas read m_sequencer when called, so they see the current sequencer, or none.
    m_phone->api().setRoom({m_data.queue(), m_data.queueDatabase(), m_data.library(),
                            [this] { return m_sequencer && !m_sequencer->isIdle(); },
                            m_data.settings().titleBase.trimmed(), RoomIdentity::fromConfig(m_folder),
                            m_data.settings().money,
                            [this] { return m_sequencer ? m_sequencer->offeredKey() : std::optional<int>(); }});
    m_phone->api().setMaxWaitingPerPhone(settings.maxWaitingPerPhone);
    try {
        m_phone->start(settings.port);
    } catch (const VenueError &e) {
        // On a failed start the API is given empty room data, and the error is returned for open()
        // to list.
        m_phone->api().setRoom({});
        return e;
    }
    return std::nullopt;
}

void RoomSession::renewPhoneKey()
{
    if (m_phone)
        m_phone->renewKey();
}

void RoomSession::offerStatus()
{
    const PlayQueue *queue = m_data.queue();
    if (!m_deskPoll.isRunning() || !m_sequencer || !queue)
        return;
    RoomSnapshot snapshot;
    snapshot.alarmShown = m_alarm;
    // With nextXH 12 and firstWaitingXh 9, three songs are waiting; qMax stops the count at 0 if
    // the first waiting number passes the next.
    snapshot.waiting = qMax(0, queue->nextXH() - queue->firstWaitingXh());
    // The song fields are filled only when a queue entry is playing (xh > 0) and the sequencer is
    // busy. An empty file means nothing plays.
    if (const int xh = queue->playingXh(); xh > 0 && !m_sequencer->isIdle()) {
        snapshot.file = m_sequencer->currentFile();
        // A song between steps is advancing and so is not counted as paused.
        snapshot.paused = !m_sequencer->isRunning() && !m_sequencer->isAdvancing();
        // Name and artist come from the row whose xh matches; if no row matches, both stay empty.
        for (const QueueEntry &entry : queue->entries()) {
            if (entry.xh == xh) {
                snapshot.songName = entry.songName;
                snapshot.artist = entry.artist.trimmed();
                break;
            }
        }
    }
    m_deskPoll.offerStatus(snapshot);
}
