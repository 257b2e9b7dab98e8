#pragma once
#include <QObject>
#include <QString>

class MediaEngine;
class ScoreOverlay;
class Sequencer;
class SingingScore;
class QWidget;

// The singing score in the room's window, when the venue turned it on
// ([Score] Enabled with an input): each song the sequencer starts is scored
// from its start to its end, and the score or the note that it cannot be
// scored shows over the screen the window is on. A song stopped or skipped
// before its end gets no score.
//
// `score()` is where the play record takes each song's score from.
// Threading: user-interface thread.
class RoomScore : public QObject
{
    Q_OBJECT
public:
    // Null when the venue does not score.
    static RoomScore *create(Sequencer &sequencer, MediaEngine &engine, const QString &folder, QWidget *window);

    SingingScore &score() const { return *m_score; }
    ScoreOverlay *overlay() const { return m_overlay; }

private:
    RoomScore(Sequencer &sequencer, MediaEngine &engine, QWidget *window);

    Sequencer &m_sequencer;
    MediaEngine &m_engine;
    QWidget *m_window;
    SingingScore *m_score;
    ScoreOverlay *m_overlay;
};
