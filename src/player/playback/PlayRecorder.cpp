/*
 * Follows the song in the pipeline from its start until it leaves, and turns it into one
 * PlayRecord if it played long enough or reached its end. follow() wires the sequencer's and
 * engine's signals to songStarted, progress, reachedEnd and songLeft. A non-empty m_file marks a
 * song being followed, and songLeft clears it, so each song is recorded at most once. With scores
 * awaited, a finished song waits for setScore before it is recorded.
 */
#include "player/playback/PlayRecorder.h"

#include "player/media/MediaEngine.h"
#include "player/playback/PlaybackLog.h"
#include "player/playback/Sequencer.h"
#include "shared/VenueError.h"

#include <algorithm>

PlayRecorder::PlayRecorder(QObject *parent)
    : QObject(parent)
    , m_now([] { return QDateTime::currentDateTime(); })
{}

void PlayRecorder::follow(Sequencer &sequencer, MediaEngine &engine)
{
    connect(&sequencer, &Sequencer::songStarted, this, &PlayRecorder::songStarted);
    connect(&sequencer.positionBar(), &PositionBar::timerTick, this, &PlayRecorder::progress);
    connect(&engine, &MediaEngine::completed, this, &PlayRecorder::reachedEnd);
    connect(&sequencer, &Sequencer::queueEnded, this, &PlayRecorder::songLeft);
    connect(&sequencer, &Sequencer::idleChanged, this, [this](bool idle) {
        if (idle)
            songLeft();
    });
}

void PlayRecorder::songStarted(const QString &file)
{
    // Closes out the previous song first, so a song replaced without an end or idle signal is
    // still judged.
    songLeft();
    m_file = file;
    m_startedAt = m_now();
    m_seconds = 0;
    m_toEnd = false;
    m_score = -1;
}

void PlayRecorder::progress(int positionSeconds, int durationSeconds)
{
    if (m_file.isEmpty())
        return;
    // Keeps the furthest position, so a backward seek does not lower the seconds played.
    m_seconds = std::max(m_seconds, positionSeconds);
    // With EndSlackSeconds at 2, a position of 178 s in a 180 s song counts as its end.
    if (durationSeconds > 0 && positionSeconds >= durationSeconds - EndSlackSeconds)
        m_toEnd = true;
}

void PlayRecorder::reachedEnd()
{
    if (m_file.isEmpty())
        return;
    m_toEnd = true;
    // The score is worked out at the same end: it may come just after.
    if (!m_awaitScore || m_score >= 0)
        songLeft();
}

void PlayRecorder::setScore(const QString &file, int score)
{
    if (m_file.isEmpty() || file != m_file)
        return;
    m_score = score;
    if (m_toEnd)
        songLeft();
}

void PlayRecorder::songLeft()
{
    if (m_file.isEmpty())
        return;
    // A song left at 29 s that never neared its end is dropped; one left at 30 s is kept.
    if (m_toEnd || m_seconds >= MinSeconds)
        record();
    m_file.clear();
}

void PlayRecorder::record()
{
    const PlayRecord record{
        PlayOutbox::newRecordId(), m_room ? m_room() : QString(), m_file, m_startedAt, m_seconds, m_score};
    if (m_outbox) {
        try {
            // A failed keep is only logged, and played is still emitted.
            m_outbox->keep(record);
        } catch (const VenueError &e) {
            qCWarning(lcPlayback).noquote() << "play of" << m_file << "not recorded:" << e.logText();
        }
    }
    emit played(record);
}
