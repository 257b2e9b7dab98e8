#pragma once
#include "player/core/PlaybackControl.h"
#include "player/media/MediaClassifier.h"
#include "player/media/MediaEngine.h"
#include "player/media/PositionBar.h"
#include "player/playback/AudioTracks.h"
#include "player/playback/KeyOffer.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>

class Balancer;
class ComponentFilter;
class DvdNavigator;
class MediaError;
class PlayQueue;
struct QueueEntry;

// How long the sequencer waits for what. The shipped values are the
// defaults; tests shorten them.
struct SequencerTimings {
    int advanceMs = 50;       // Timer1: an advance, this long after it was asked for
    int watchdogMs = 4000;    // Timer_error: the watchdog's period while a song runs
    int settleMs = 1000;      // after tearing the pipeline down, before the next file
    int missingFileMs = 2000; // after the beep for a missing file
    int loadLimitMs = 15000;  // a render the engine never answers counts as failed
    int stallTicks = 3;       // watchdog ticks without the position moving end a song
    int overrunMs = 10000;    // a position this far past the known length ends a song
};

// What the pipeline may be given besides the file: the channel filter and
// the preferred splitter and decoder slots. Any may be null.
struct SequencerComponents {
    Balancer *channelFilter = nullptr;  // Bal_KTV1
    ComponentFilter *ftest = nullptr;   // the stream-selecting splitters
    ComponentFilter *filter1 = nullptr; // the MPEG program-stream splitter
    ComponentFilter *filter2 = nullptr; // video decoders
    ComponentFilter *filter3 = nullptr; // audio decoders
};

// Plays the play queue through the media engine, one entry at a time, with
// nobody touching it: a song that ends, fails or is missing moves the queue
// on; after the last entry the end logo plays and the player goes idle; the
// first song queued starts by itself (the queue calls play()).
//
// The advance step: Timer1 fires; the pipeline is torn down; after a settle
// time the entry PlayXH (the first one when played songs are deleted) is
// classified and rendered asynchronously; when it is ready it runs, the
// song's level, the audio track and the title line follow. A failed render
// beeps and moves on; a missing file beeps, pauses and moves on.
//
// One advance at a time: from the moment an advance is asked for until the
// next entry has been picked (Timer1 armed, the settle time, the pause after
// a missing file), NEXT and REPEAT are taken as already answered and change
// nothing, and every other request to advance joins the advance under way.
// So NEXT pressed twice in the settle time neither starts two songs nor skips
// two entries. While the picked entry loads it counts as the song playing:
// NEXT or REPEAT cancel the load and act as they would on the song.
//
// What ends a song: the engine's completion; for .CDG/.LRC entries the
// position bar (2 s or less left); otherwise the watchdog, every 4 s, on a
// stream error, an inactive pipeline, a position that has not moved for
// `stallTicks` ticks while playing, or a position `overrunMs` past the
// known length. A song the watchdog ends in delete mode leaves the queue like
// any played song.
//
// Threading: user-interface thread only; never blocks it.
class Sequencer
    : public QObject
    , public PlaybackControl
{
    Q_OBJECT
public:
    static constexpr int InitialSongVolume = 90;
    static constexpr int MaxLevel = 65535;

    // The engine, the queue and the components must outlive the sequencer.
    Sequencer(MediaEngine &engine, PlayQueue &queue, SequencerComponents components = {}, QObject *parent = nullptr);
    ~Sequencer() override;

    void setTimings(const SequencerTimings &timings);
    const SequencerTimings &timings() const { return m_timings; }
    // The folder of the end logo "LOGOEND.mpg" (the program folder).
    void setProgramFolder(const QString &folder) { m_programFolder = folder; }
    // TitleBase: the venue's name and its spacing, first part of every title.
    void setTitleBase(const QString &titleBase);
    QString titleBase() const { return m_titleBase; }
    void setDvdNavigator(DvdNavigator *navigator);
    // How files are classified (MediaInfo by default).
    void setClassifier(std::function<MediaLayout(const QString &)> classifier);

    AudioTracks &audioTracks() { return m_tracks; }
    PositionBar &positionBar() { return m_positionBar; }

    // The transport buttons and the keys mapped to them; play() is also
    // the queue's PlaybackControl.
    void play() override; // Btn_PlayClick
    void pause();         // Btn_stopClick
    void replay();        // Btn_RePlayClick
    void next();          // Btn_NextPlayClick
    bool isRunning() const override;
    // The volume bar moved (0..65535): the output level follows.
    void setVolumeBar(int position); // TrackBar1Change
    int volumeBarPosition() const { return m_volumeBar; }
    int songVolume() const { return m_songVolume; }
    // The level for the bar and the song: bar x song volume / 100, halves to even.
    int outputLevel() const;

    // The key of the song playing, in semitones (-6..6). Every song starts
    // at 0; a change is kept with the entry. The title line shows the key
    // while it is not 0.
    void keyUp() { setKey(m_engine.keyShift() + 1); }
    void keyDown() { setKey(m_engine.keyShift() - 1); }
    void setKey(int semitones);
    int key() const { return m_engine.keyShift(); }
    // The key its entry was last sung in (else the one the room sang the
    // song in earlier this evening), offered for the song's first
    // KeyOffer::OfferMs; nothing when no offer stands.
    std::optional<int> offeredKey() const;
    // "Use my key": the offered key becomes the song's, as a key change does
    // (kept with the entry); false, and nothing changes, without an offer.
    bool useOfferedKey();
    // The offer's clock in milliseconds (tests set their own).
    void setOfferClock(std::function<qint64()> now) { m_offerClock = std::move(now); }

    // A song's loudness correction in dB for its file (0: none); by default
    // every song plays as recorded.
    void setLoudnessLookup(std::function<double(const QString &file)> gainDbForFile);

    // The fire alarm takes the pipeline over: every step stops and the
    // player stays idle until the program ends. PLAY, PAUSE, NEXT, REPEAT
    // and a loaded list do nothing any more, and the queue takes no
    // additions (NextXH is 0).
    void takeOver();
    bool isLatched() const { return m_alarm; }
    // A saved list was loaded into the queue: what plays stops and the queue
    // starts again from its first entry.
    void restartFromTop();

    bool isIdle() const { return m_playIdle; }
    // An advance is asked for, under way or loading its file.
    bool isAdvancing() const;
    QString currentFile() const { return m_currentFile; }
    QString title() const { return m_title; }
    bool isDvd() const { return m_isDvd; }
    bool isCdg() const { return m_isCdg; }
    bool isLrc() const { return m_isLrc; }
    bool isKar() const { return m_isKar; }

signals:
    // The title line's text.
    void titleChanged(const QString &text);
    // Sound the beep (a failed or missing file).
    void beepRequested();
    // The queue ended: a full-screen video goes back to normal unless it is
    // on a second display.
    void queueEnded();
    // A song was started (its file); `idle` changes.
    void songStarted(const QString &file);
    void idleChanged(bool idle);
    // The key changed (by the guest, or back to 0 for the next song).
    void keyChanged(int semitones);
    // A song started with a key to offer (`semitones`), or the offer ended
    // by being used or the song being left (0). Running out of time is not
    // signalled: offeredKey() says so.
    void keyOfferChanged(int semitones);
    // The watchdog ticked while a song runs: keep the screen saver away.
    void keepAwake();
    // A DVD loaded only partly: one message box a text, in this order.
    void dvdRenderMessages(const QStringList &messages);
    // PLAY or PAUSE failed outside the advance: shown in a message box.
    void playbackFailed(const QString &userText);

private:
    enum class Step { None, Settling, Loading, MissingPause };

    void Timer1Timer();
    void afterSettle();
    void startEntry();
    void onRenderReady();
    void onRenderFailed(const QString &description, quint32 code);
    void startFailed(const MediaError &error);
    void afterMissingPause();
    void finishStart(bool retry);
    void endOfQueue();
    void Playend();
    void MsPlayer1GraphComplete();
    void MsPlayer1GraphStreamErrorStopped();
    void Timer_errorTimer();
    void TrackBar2Timer(int position, int maximum);
    bool stalled();

    void applyKey(int semitones);
    void offerKey(const QueueEntry &entry);
    void withdrawOffer();
    void armAdvance();
    bool advancePending() const;
    void cancelLoad();
    void removeFirstEntry();
    bool removePlayedEntry();
    void stopAll();
    void detachAll();
    void applySongVolume();
    void showTitle(const QString &text);
    void showNextTitle();
    void setIdle(bool idle);

    MediaEngine &m_engine;
    PlayQueue &m_queue;
    SequencerComponents m_components;
    SequencerTimings m_timings;
    AudioTracks m_tracks;
    PositionBar m_positionBar; // TrackBar2
    DvdNavigator *m_dvd = nullptr;
    std::function<MediaLayout(const QString &)> m_classify;
    std::function<double(const QString &)> m_loudness;
    QString m_programFolder;
    QString m_titleBase;
    QString m_title;
    QString m_titleText; // the title without the key

    KeyOffer m_offer;
    QElapsedTimer m_offerElapsed;
    std::function<qint64()> m_offerClock;

    QTimer m_timer1;     // Timer1
    QTimer m_timerError; // Timer_error
    QTimer m_settle;     // the settle time of the advance step
    QTimer m_missingPause;
    QTimer m_loadLimit;
    Step m_step = Step::None;
    bool m_loadingLogo = false;
    bool m_songInPipeline = false; // a queue song, not a logo or alarm video
    bool m_alarm = false;

    bool m_playIdle = true;
    bool m_streamErrorFlag = false;
    bool m_completed = false;
    QString m_currentFile;
    QString m_songChannel;
    int m_songVolume = InitialSongVolume;
    int m_volumeBar = MaxLevel;
    bool m_isDvd = false;
    bool m_isCdg = false;
    bool m_isLrc = false;
    bool m_isKar = false;
    bool m_isMultiStream = false;
    bool m_isProgramStream = false;
    QString m_extension;

    // The watchdog's view of progress.
    qint64 m_lastPosition = -1;
    int m_stillTicks = 0;
};
