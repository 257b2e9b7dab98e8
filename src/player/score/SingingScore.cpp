/*
 * Runs one scoring session per song. startSong() picks a reference, which is the song's own notes,
 * a MIDI melody read at once, or a vocal contour analysed on a pool thread, and it starts the
 * microphone. onHeard() appends the singer's pitch frames to m_singer on the song's timeline.
 * finishSong() scores at once when the reference is ready; otherwise it sets m_finishPending, so
 * setReference() scores when the reference arrives. m_serial and the shared stop flag tie a
 * worker's answer to its song, and giveUp() ends a session with cannotScore().
 */
#include "player/score/SingingScore.h"

#include "player/karaoke/KaraokeSource.h"
#include "player/score/ContourReference.h"
#include "player/score/KarMelody.h"
#include "player/score/MicrophonePitch.h"
#include "player/score/ScoreCalculator.h"
#include "player/score/ScoreLog.h"
#include "player/score/ScoreTexts.h"
#include "player/score/VocalAnalysis.h"
#include "shared/VenueError.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QThreadPool>

#include <gst/gst.h>

SingingScore::SingingScore(QObject *parent)
    : QObject(parent)
    , m_microphone(new MicrophonePitch(this))
{
    // Registered so that SongScore can be carried by queued signal connections between threads.
    qRegisterMetaType<SongScore>();
    // Here, once, before a worker thread could race another to it.
    if (!gst_is_initialized())
        gst_init(nullptr, nullptr);
    connect(m_microphone, &MicrophonePitch::heard, this, &SingingScore::onHeard);
    connect(m_microphone, &MicrophonePitch::ended, this, &SingingScore::inputEnded);
    // A failing input only stops listening. m_active stays set, so finishSong() still scores
    // whatever was heard before the failure.
    connect(m_microphone, &MicrophonePitch::failed, this, [this](const QString &text) {
        qCWarning(lcScore) << "sound input failed:" << text;
        m_microphone->stop();
    });
}

SingingScore::~SingingScore()
{
    // Raises the stop flag of any analysis still running. The QPointer in its callback drops the
    // answer once this object is gone.
    stopWork();
}

bool SingingScore::isListening() const
{
    return m_microphone->isListening();
}

void SingingScore::stopWork()
{
    m_microphone->stop();
    // The flag is shared with the worker's lambda, so dropping this pointer leaves the worker's
    // copy alive to see true.
    if (m_stopReading)
        m_stopReading->store(true);
    m_stopReading.reset();
    // A new serial makes any queued answer from the previous song fail its check in the callback
    // set up in startSong().
    ++m_serial;
}

void SingingScore::startSong(const ScoreSong &song, qint64 positionMs)
{
    // Ends the previous song's listening and reading before any state of this song is set.
    stopWork();
    m_song = song;
    m_active = true;
    m_finishPending = false;
    // Microphone frame times count from the start of listening. Adding this offset puts them on
    // the song's timeline: a song joined at 45000 ms with a frame at 200 ms lands at 45200.
    m_offsetMs = positionMs;
    m_singer = PitchContour();
    m_reference.reset();

    if (song.notes) {
        setReference(song.notes);
    } else if (song.dvd) {
        giveUp(ScoreTexts::DiscNotScored);
        return;
    } else {
        const KaraokeSource::Kind kind = KaraokeSource::kindOf(song.file);
        const QString suffix = QFileInfo(song.file).suffix().toLower();
        // A Kar file, or a file whose suffix is mid or midi in any case, is scored against its
        // MIDI melody, read on this thread.
        if (kind == KaraokeSource::Kind::Kar || suffix == QLatin1String("mid") || suffix == QLatin1String("midi")) {
            QFile file(song.file);
            std::optional<NoteReference> melody;
            if (file.open(QIODevice::ReadOnly))
                melody = KarMelody::read(file.readAll());
            // A file that cannot be opened leaves melody empty, so it gives up the same way as a
            // file with no melody.
            if (!melody) {
                giveUp(ScoreTexts::NoMelody);
                return;
            }
            setReference(std::make_shared<NoteReference>(std::move(*melody)));
        } else {
            // The vocal track is read ahead on a worker; its answer is taken
            // only if it is still this song's.
            m_stopReading = std::make_shared<std::atomic<bool>>(false);
            const quint64 serial = m_serial;
            const QPointer<SingingScore> self(this);
            // Only the value "2" puts the singer on the left; any other value, empty included,
            // means the right side.
            const bool vocalOnLeft = song.songChannel == QLatin1String("2");
            // CD+G and LRC songs sound from the audio file beside them.
            const QString sound = kind == KaraokeSource::Kind::Cdg || kind == KaraokeSource::Kind::Lrc
                                      ? KaraokeSource::companionAudio(song.file)
                                      : song.file;
            // The stop flag is captured by value, so it outlives this object. The answer is queued
            // to the application object's thread rather than to self, which may already be gone.
            QThreadPool::globalInstance()->start([self, serial, path = sound, vocalOnLeft, stop = m_stopReading] {
                std::shared_ptr<const ScoreReference> reference;
                QString failure;
                try {
                    reference =
                        std::make_shared<ContourReference>(VocalAnalysis::analyse(path, vocalOnLeft, stop.get()));
                } catch (const VenueError &error) {
                    failure = error.logText();
                }
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(),
                    [self, serial, reference, failure] {
                        // The answer is dropped when the object is gone, when a later song has
                        // started (the serial moved on), or when the session was given up or
                        // scored meanwhile.
                        if (!self || self->m_serial != serial || !self->m_active)
                            return;
                        // A null reference means analyse() threw. Its text is only logged, and the
                        // screen gets NotDecoded.
                        if (!reference) {
                            qCInfo(lcScore) << failure;
                            self->giveUp(ScoreTexts::NotDecoded);
                            return;
                        }
                        self->setReference(reference);
                    },
                    Qt::QueuedConnection);
            });
        }
    }
    // On the vocal-track path, listening starts before the reference exists, and heard frames
    // collect in m_singer meanwhile.
    try {
        m_microphone->start(m_input);
    } catch (const VenueError &error) {
        qCWarning(lcScore) << error.logText();
        // giveUp() also raises the stop flag of the worker started above, so a song without input
        // is neither analysed to the end nor scored.
        giveUp(ScoreTexts::NoInput);
    }
}

void SingingScore::setReference(std::shared_ptr<const ScoreReference> reference)
{
    qint64 sung = 0;
    // Steps through the reference one hop at a time. Each step whose midiAt() is above 0 adds one
    // hop of sung time, and the loop stops early once LeastReferenceMs is reached.
    for (qint64 t = 0; t < reference->lengthMs() && sung < LeastReferenceMs; t += PitchContour::HopMs)
        sung += reference->midiAt(t) > 0 ? PitchContour::HopMs : 0;
    if (sung < LeastReferenceMs) {
        giveUp(ScoreTexts::NoVocalTrack);
        return;
    }
    m_reference = std::move(reference);
    emit referenceReady();
    // A finishSong() that came before the reference was ready is honoured here.
    if (m_finishPending)
        scoreNow();
}

void SingingScore::giveUp(const QString &reason)
{
    const QString file = m_song.file;
    qCInfo(lcScore) << file << "cannot be scored:" << reason;
    stopWork();
    // Clearing m_active makes onHeard() ignore frames still arriving and finishSong() do nothing.
    m_active = false;
    m_finishPending = false;
    m_reference.reset();
    emit cannotScore(file, reason);
}

void SingingScore::onHeard(qint64 firstMs, const QList<float> &midi)
{
    if (!m_active)
        return;
    const qint64 at = firstMs + m_offsetMs;
    // The first frame of a song fixes startMs, and later batches are placed by their distance from
    // it.
    if (m_singer.midi.empty())
        m_singer.startMs = at;
    // With startMs 45000 and a hop of 10 ms, a batch at 45050 starts at index 5.
    const qint64 index = (at - m_singer.startMs) / PitchContour::HopMs;
    // Frames timed before the song's first frame are dropped.
    if (index < 0)
        return;
    // Frames lost on the way count as silence; a frame heard again replaces
    // the earlier one.
    m_singer.midi.resize(size_t(index), 0.0f);
    for (const float value : midi) {
        // Voiced frames are moved back by the key shift to compare with the reference in the
        // song's original key: 62 sung after a +2 shift is stored as 60. Frames of 0 or less are
        // stored as 0.
        const float sung = value > 0 ? value - float(m_keyShift) : 0.0f;
        m_singer.midi.push_back(sung);
        if (m_live) {
            // The time of the frame just pushed: the contour's end less one hop.
            const qint64 ms = m_singer.endMs() - PitchContour::HopMs;
            // wanted is 0 while no reference is ready.
            emit livePitch(ms, sung, m_reference ? m_reference->midiAt(ms) : 0.0f);
        }
    }
}

void SingingScore::finishSong()
{
    if (!m_active)
        return;
    // Listening stops at once, so nothing sung after the end counts, even while the reference is
    // still awaited.
    m_microphone->stop();
    if (m_reference)
        scoreNow();
    else
        m_finishPending = true;
}

void SingingScore::abandonSong()
{
    stopWork();
    m_active = false;
    m_finishPending = false;
}

// Called only with m_reference set, since finishSong() and setReference() both check it first.
void SingingScore::scoreNow()
{
    // The session ends before scoring, so a second finishSong() or late frames change nothing.
    m_active = false;
    m_finishPending = false;
    SongScore score = ScoreCalculator::score(*m_reference, m_singer);
    score.file = m_song.file;
    qCInfo(lcScore) << score.file << "scored" << score.total << "lines" << score.lines << "singer" << score.lagMs
                    << "ms behind";
    emit scored(score);
}
