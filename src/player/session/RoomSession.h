#pragma once
#include "player/media/Balancer.h"
#include "player/media/MediaEngine.h"
#include "player/media/MediaOutput.h"
#include "player/media/PreferredFilters.h"
#include "player/media/ToneBeep.h"
#include "player/playback/DvdNavigator.h"
#include "player/playback/KeyDispatch.h"
#include "player/services/DeskPollRunner.h"
#include "player/services/MessageBoard.h"
#include "player/services/RoomIdentity.h"
#include "player/session/PlayerData.h"

#include <QObject>
#include <QTimer>
#include <QUrl>

#include <memory>
#include <optional>
#include <vector>

class LoudnessReadAhead;
class PlayOutbox;
class PlayRecorder;
class PhoneServer;
class Sequencer;

// The media a room plays through: the engine and, where the engine has one,
// the DVD navigator over it. The factory keeps the pair together, so nobody
// needs to know which engine it is.
struct RoomMedia {
    std::unique_ptr<MediaEngine> engine;
    std::unique_ptr<DvdNavigator> dvd; // null: DVD entries cannot be played

    // The GStreamer pipeline playing into `outputs`, with its DVD navigator.
    static RoomMedia gstreamer(const MediaOutputSettings &outputs);
};

// One room without its window: the databases and the core over them, the
// media engine with the channel filter and the preferred decoder slots, the
// sequencer that plays the queue, the beep, the songs' loudness read ahead,
// the DVD navigator, the desk poll (messages and the fire alarm) and the
// phone page's server. The window shows a session and forwards its controls
// to it; tests drive a whole room through it.
//
// Members are declared in the order they depend on each other, so they go in
// the reverse order by themselves. The sequencer, the loudness and the phone
// page live from open() to release(): they work on the queue, which comes
// and goes with the databases.
//
// Threading: user-interface thread only.
class RoomSession : public QObject
{
    Q_OBJECT
public:
    // `folder` is the program folder. Nothing touches a database before open().
    RoomSession(QString folder, MediaOutputSettings outputs, RoomMedia media, QObject *parent = nullptr);
    // A room on the GStreamer pipeline.
    static std::unique_ptr<RoomSession> gstreamer(const QString &folder, const MediaOutputSettings &outputs);
    ~RoomSession() override;

    // Opens the databases, then makes the sequencer over the queue, starts
    // the desk poll and, when the venue turned it on, the phone page.
    // Returns the failures to show, in order (none when all went well).
    std::vector<VenueError> open();
    // At close: empties the queue, lets the pipeline go of its file and
    // releases the databases. Returns whether there was a queue.
    bool close();
    // Releases the databases: the phone page, the desk poll, the sequencer
    // and the loudness go first. Nothing happens when they are not open.
    void release();
    // Stops the pipeline for good (the window closes).
    void stopEngine();

    // Enter on the code pad: the song it shows joins the queue and the pad
    // empties (also when the song could not be added: the error propagates).
    // Returns the new entry's XH; 0 when the pad shows no song.
    int queueCodePadSong();

    // A logo or alarm video outside the queue: it plays once it is ready
    // unless the queue took the pipeline over meanwhile.
    void playOutsideQueue(const QString &path);
    // The fire alarm takes the room over: the queue stops (it waits for
    // PLAY) and `alarmVideo` plays.
    void stopPlaybackForAlarm(const QString &alarmVideo);

    // The desk poll's timer (TimerFireAlarm): a poll every interval while the
    // library is open, none after the alarm.
    void pollDesk();
    // The poll stops and closes its connection (release() does it too).
    void stopDeskPoll();
    QTimer &deskPollTimer() { return m_deskTimer; }
    // Hands what the room shows now to the status row's writer (every second
    // while the desk poll runs).
    void offerStatus();
    const MessageBoard &messageBoard() const { return m_board; }
    bool alarmRaised() const { return m_alarm; }
    // OK on the message window: the board empties (also when marking fails)
    // and its messages are marked acknowledged; messagesAcknowledged() follows.
    void acknowledgeMessages();

    // A new key for the phone page: every phone that knew the old one is shut out.
    void renewPhoneKey();

    const QString &folder() const { return m_folder; }
    const MediaOutputSettings &outputs() const { return m_outputs; }
    PlayerData &data() { return m_data; }
    const PlayerData &data() const { return m_data; }
    MediaEngine &engine() const { return *m_engine; }
    DvdNavigator *dvdNavigator() const { return m_dvd.get(); }
    Sequencer *sequencer() const { return m_sequencer.get(); }
    LoudnessReadAhead *loudness() const { return m_loudness.get(); }
    PlayRecorder *playRecorder() const { return m_playRecorder.get(); }
    ToneBeep &beep() { return m_beep; }
    PhoneServer *phoneServer() const { return m_phone.get(); }
    const RoomIdentity &room() const { return m_room; }

signals:
    // One run of the desk poll has been applied.
    void deskPolled();
    // The line about a library that is gone; empty when it is back.
    void deskNoticeChanged(const QString &notice);
    // New desk messages are on the board.
    void deskMessagesArrived();
    // The desk raised the fire alarm (the room has already stopped playing).
    void fireAlarm(const QString &text);
    // The acknowledgement has been stored (or failed part way).
    void messagesAcknowledged(bool allMarked);
    // The phone page's address changed (its QR code shows it).
    void phonePageChanged(const QUrl &url);
    // A phone changed the queue; `cursorXh` is the entry of whoever holds the remote.
    void queueChangedByPhone(int cursorXh);
    // A phone pressed one of the remote's keys; the window performs it as the remote's key.
    void phoneRemoteAction(KeyAction action);

private:
    void makeSequencer();
    void recordPlays();
    void applyPoll(const DeskPoll::Result &result, const QString &notice);
    std::optional<VenueError> startPhonePage();

    QString m_folder;
    MediaOutputSettings m_outputs;
    PlayerData m_data;
    std::unique_ptr<MediaEngine> m_engine;
    std::unique_ptr<DvdNavigator> m_dvd;
    Balancer m_balancer;
    PreferredFilterSlots m_slots; // bound in place: the slots do not move
    ToneBeep m_beep;
    std::unique_ptr<LoudnessReadAhead> m_loudness; // the queue's songs' loudness, read off this thread
    std::unique_ptr<Sequencer> m_sequencer;
    // What the room sings, to the library's play log through the queue file.
    std::unique_ptr<PlayOutbox> m_playOutbox;
    std::unique_ptr<PlayRecorder> m_playRecorder; // follows the sequencer
    QString m_pendingVideo;                       // a logo or alarm video loading outside the queue

    RoomIdentity m_room;
    DeskPollRunner m_deskPoll;
    QTimer m_deskTimer;
    QTimer m_statusTick;
    MessageBoard m_board;
    bool m_alarm = false;

    std::unique_ptr<PhoneServer> m_phone;
};
