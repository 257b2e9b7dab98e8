#pragma once
#include "player/score/PitchContour.h"
#include "player/score/ScoreReference.h"
#include "player/score/SongScore.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>

class MicrophonePitch;

// What the score needs to know of the song that starts.
struct ScoreSong {
    QString file;
    bool dvd = false;
    QString songChannel; // the entry's Channel: "2" puts the karaoke track on channel 2, the singer on the left
    // Notes to sing against, when the song comes with its own (a note file);
    // otherwise the reference is found from the file itself.
    std::shared_ptr<const ScoreReference> notes;
};

// The score of the room's singer for one song after another: at each song's
// start it finds what to measure against (the song's notes, a MIDI file's
// melody, or the pitch of the song's own vocal track read ahead from the
// file) and listens to the room's input; at its end it scores. The screen
// shows what its signals say.
// Threading: user-interface thread; the vocal track is read on a worker.
class SingingScore : public QObject
{
    Q_OBJECT
public:
    // Less of the reference sung than this is no vocal track.
    static constexpr qint64 LeastReferenceMs = 3000;

    explicit SingingScore(QObject *parent = nullptr);
    ~SingingScore() override;

    // The input listened to: a GStreamer source description (empty for the
    // default input). Taken at the next song's start.
    void setInput(const QString &source) { m_input = source; }
    // Whether livePitch() is sent.
    void setLivePitch(bool on) { m_live = on; }

    // A song started playing, `positionMs` into it. Listening starts now;
    // cannotScore() follows when the song cannot be scored.
    void startSong(const ScoreSong &song, qint64 positionMs = 0);
    // The guest's key change: the singer follows the song's new key, the
    // reference stays in the old one.
    void setKeyShift(int semitones) { m_keyShift = semitones; }
    // The song played to its end: scored() follows (at once when the
    // reference is ready, else when it is).
    void finishSong();
    // The song was cut short: no score.
    void abandonSong();

    bool isListening() const;
    bool hasReference() const { return m_reference != nullptr; }
    const ScoreReference *reference() const { return m_reference.get(); }
    const PitchContour &singer() const { return m_singer; }
    QString songFile() const { return m_song.file; }

signals:
    void scored(const SongScore &score);
    // `reason` says why, in a sentence the screen shows under ScoreTexts::CannotScore.
    void cannotScore(const QString &file, const QString &reason);
    // The reference became ready for the song playing.
    void referenceReady();
    // What the singer sings and what the song wants at `ms` (MIDI note
    // numbers, 0 for nothing), for the live pitch line.
    void livePitch(qint64 ms, float singer, float wanted);
    // The input ran out (a file source in tests and tools).
    void inputEnded();

private:
    void onHeard(qint64 firstMs, const QList<float> &midi);
    void setReference(std::shared_ptr<const ScoreReference> reference);
    void giveUp(const QString &reason);
    void scoreNow();
    void stopWork();

    MicrophonePitch *m_microphone;
    QString m_input;
    bool m_live = false;
    int m_keyShift = 0;
    ScoreSong m_song;
    bool m_active = false;        // a song is being scored
    bool m_finishPending = false; // the song ended before its reference was ready
    qint64 m_offsetMs = 0;        // the song's position when listening started
    PitchContour m_singer;
    std::shared_ptr<const ScoreReference> m_reference;
    std::shared_ptr<std::atomic<bool>> m_stopReading;
    quint64 m_serial = 0; // which song a worker's answer belongs to
};
