#pragma once
#include "player/core/PlayOutbox.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>

class MediaEngine;
class Sequencer;

// Decides which songs count as sung: a song that plays at least MinSeconds,
// or to its end however short it is, is recorded once when it leaves the
// pipeline (the next song starts, the queue ends or the player stops); one
// given up earlier is not recorded. What counts is how far the song got (its
// position), so a pause does not make a song count.
//
// User-interface thread.
class PlayRecorder : public QObject
{
    Q_OBJECT
public:
    static constexpr int MinSeconds = 30;
    // A song this close to its end has played to its end (files whose
    // pipeline never says so, such as .CDG, end two seconds early).
    static constexpr int EndSlackSeconds = 2;

    explicit PlayRecorder(QObject *parent = nullptr);

    // Where records go (may be null: they are only signalled), and the
    // room's name at the time of each record.
    void setOutbox(PlayOutbox *outbox) { m_outbox = outbox; }
    void setRoom(std::function<QString()> room) { m_room = std::move(room); }
    // The clock of the start times (tests set their own).
    void setClock(std::function<QDateTime()> now) { m_now = std::move(now); }

    // Takes its events from the sequencer: songs started, the position bar's
    // ticks, the engine's end of file, the queue's end and the player going idle.
    void follow(Sequencer &sequencer, MediaEngine &engine);

    // With the singing score on, a song played to its end waits for its
    // score (or the next song, or the player going idle) before it is recorded.
    void awaitScores(bool on) { m_awaitScore = on; }
    // The score of `file` as sung; kept with its record if it is still the song's.
    void setScore(const QString &file, int score);

    void songStarted(const QString &file);
    void progress(int positionSeconds, int durationSeconds);
    void reachedEnd();
    void songLeft();

signals:
    void played(const PlayRecord &record);

private:
    void record();

    PlayOutbox *m_outbox = nullptr;
    std::function<QString()> m_room;
    std::function<QDateTime()> m_now;
    QString m_file;
    QDateTime m_startedAt;
    int m_seconds = 0;
    bool m_toEnd = false;
    bool m_awaitScore = false;
    int m_score = -1;
};
