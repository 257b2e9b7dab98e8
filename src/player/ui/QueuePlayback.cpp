/*
 * Plays the queue over the media engine. play, pause, next and repeat act on the entry at the
 * queue's PlayXH, and the engine's completed signal moves the queue on. A logo can also play
 * outside the queue. m_idle means no queue song is loaded and is announced by idleChanged, and
 * m_playingLogo makes a completion only stop the engine. The engine is held by a QPointer and
 * checked before use; the queue pointer can be cleared with setQueue.
 */
#include "player/ui/QueuePlayback.h"
#include "player/core/PlayQueue.h"
#include "player/media/MediaEngine.h"
#include "player/ui/PlayerUiLog.h"
#include "shared/VenueError.h"

#include <QApplication>

QueuePlayback::QueuePlayback(MediaEngine *engine, PlayQueue *queue, QObject *parent)
    : QObject(parent)
    , m_engine(engine)
    , m_queue(queue)
{
    if (m_engine)
        connect(m_engine, &MediaEngine::completed, this, &QueuePlayback::onCompleted);
}

bool QueuePlayback::isRunning() const
{
    return m_engine && !m_playingLogo && m_engine->state() == MediaEngine::State::Playing;
}

void QueuePlayback::play()
{
    if (!m_engine || !m_queue)
        return;
    // A paused queue song resumes where it stopped instead of starting over.
    if (!m_idle && !m_playingLogo && m_engine->state() == MediaEngine::State::Paused) {
        m_engine->run();
        return;
    }
    // A song already playing is left alone; when idle, after a logo, or when stopped, the entry at
    // PlayXH starts.
    if (!m_idle && isRunning())
        return;
    startEntry();
}

void QueuePlayback::restart()
{
    if (!m_engine || !m_queue)
        return;
    m_engine->stop();
    // The player is marked idle after the stop, so the state matches the engine even when
    // startEntry then starts nothing.
    setIdle(true);
    startEntry();
}

void QueuePlayback::pause()
{
    if (m_engine && !m_idle && m_engine->state() == MediaEngine::State::Playing)
        m_engine->pause();
}

void QueuePlayback::next()
{
    if (!m_idle && m_queue)
        advance();
}

void QueuePlayback::repeat()
{
    if (!m_idle && m_queue)
        startEntry();
}

void QueuePlayback::switchAudio()
{
    if (!m_engine || m_idle)
        return;
    const int streams = m_engine->audioStreamCount();
    if (streams > 1) {
        // Streams are taken in a cycle: with 3 streams the index goes 0, 1, 2 and back to 0. The
        // index is reset to 0 whenever an entry starts.
        m_audioStream = (m_audioStream + 1) % streams;
        m_engine->enableAudioStream(m_audioStream);
    }
}

void QueuePlayback::playLogo(const QString &path)
{
    if (!m_engine)
        return;
    try {
        // The engine is cleared and reactivated before the logo is rendered. If this throws,
        // m_playingLogo stays false and the idle state is untouched.
        m_engine->clear();
        m_engine->deactivate();
        m_engine->activate();
        m_engine->renderFile(path);
        m_playingLogo = true;
        m_engine->run();
    } catch (const VenueError &e) {
        m_playingLogo = false;
        qCWarning(lcPlayerUi) << "logo not played:" << e.logText();
    }
}

void QueuePlayback::startEntry()
{
    // Entries that cannot be started are passed over, as many as the queue holds.
    for (int attempts = m_queue->count(); attempts > 0; --attempts) {
        const std::optional<QueueEntry> entry = m_queue->entryAt(m_queue->playXH());
        // The loop stops when no entry exists at PlayXH or PlayXH is past the end, such as count +
        // 1 after the last song.
        if (!entry || m_queue->playXH() > m_queue->count()) {
            break;
        }
        try {
            m_playingLogo = false;
            m_engine->clear();
            if (!m_engine->isActive())
                m_engine->activate();
            m_engine->renderFile(entry->filePath);
            m_audioStream = 0;
            m_engine->run();
            setIdle(false);
            return;
        } catch (const VenueError &e) {
            QApplication::beep();
            qCWarning(lcPlayerUi) << "song not started:" << entry->filePath << e.logText();
            emit failed(e.userText());
            // The failed entry is passed over the way advance() moves on: by stepping PlayXH, or
            // in delete-played mode by remove(1).
            if (!m_queue->deletePlayed()) {
                m_queue->setPlayXH(m_queue->playXH() + 1);
            } else {
                try {
                    m_queue->remove(1);
                } catch (const VenueError &removeError) {
                    qCWarning(lcPlayerUi) << removeError.logText();
                    // If the removal fails, the loop stops, since otherwise the same entry would
                    // be tried again.
                    break;
                }
            }
        }
    }
    // Reached when no entry could be started.
    m_engine->stop();
    setIdle(true);
}

void QueuePlayback::onCompleted()
{
    // The end of a logo only stops the engine; the queue and the idle state are not touched.
    if (m_playingLogo) {
        m_playingLogo = false;
        m_engine->stop();
        return;
    }
    if (!m_idle && m_queue)
        advance();
}

void QueuePlayback::advance()
{
    try {
        if (m_queue->deletePlayed())
            m_queue->remove(1);
        else
            m_queue->setPlayXH(m_queue->playXH() + 1);
    } catch (const VenueError &e) {
        qCWarning(lcPlayerUi) << "queue not advanced:" << e.logText();
    }
    // Playback continues only while PlayXH still points inside the queue; with 5 entries and
    // PlayXH at 6 after the last song, the player goes idle.
    if (m_queue->count() > 0 && m_queue->playXH() <= m_queue->count()) {
        startEntry();
    } else {
        m_engine->stop();
        // PlayXH is parked at count() + 1, one past the last entry.
        if (!m_queue->deletePlayed())
            m_queue->setPlayXH(m_queue->count() + 1);
        setIdle(true);
    }
}

void QueuePlayback::setIdle(bool idle)
{
    // idleChanged is emitted only when the state really changes.
    if (m_idle == idle)
        return;
    m_idle = idle;
    emit idleChanged(idle);
}
