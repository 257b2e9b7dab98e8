#pragma once
#include "player/core/PlaybackControl.h"

#include <QObject>
#include <QPointer>

class MediaEngine;
class PlayQueue;

// PLAY, PAUSE and NEXT over the media engine until the playback sequencer
// takes over: PLAY starts the entry at PlayXH (or resumes a paused song);
// at the end of a song the queue moves on (a played entry leaves the queue
// in delete-played mode) and the next entry starts; after the last entry
// the player goes idle.
// Threading: user-interface thread.
class QueuePlayback : public QObject, public PlaybackControl
{
    Q_OBJECT
public:
    QueuePlayback(MediaEngine *engine, PlayQueue *queue, QObject *parent = nullptr);

    // The queue to play; null while there is none (at close).
    void setQueue(PlayQueue *queue) { m_queue = queue; }

    void play() override;
    bool isRunning() const override;

    // Stops what plays and starts the queue again at PlayXH (a loaded list).
    void restart();
    void pause();
    void next();
    // Starts the entry at PlayXH again from the beginning.
    void repeat();
    // Switches to the next audio stream of a file with several.
    void switchAudio();

    bool isIdle() const { return m_idle; }
    // Logo videos outside the queue: played once, the player stays idle.
    void playLogo(const QString &path);

signals:
    // A file could not be started: the text for the log.
    void failed(const QString &text);
    void idleChanged(bool idle);

private:
    void startEntry();
    void onCompleted();
    void advance();
    void setIdle(bool idle);

    QPointer<MediaEngine> m_engine;
    PlayQueue *m_queue;
    bool m_idle = true;
    bool m_playingLogo = false;
    int m_audioStream = 0;
};
