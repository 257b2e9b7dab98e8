#pragma once
#include "player/score/SongScore.h"

#include <QElapsedTimer>
#include <QList>
#include <QPointF>
#include <QTimer>
#include <QWidget>

class SingingScore;

// The singing score on the room's screen: the score at the end of a song for
// a few seconds, over whatever starts next (it never holds the next song),
// or the note that a song cannot be scored; and, when the venue wants it, a
// small live line of the pitch sung against the pitch wanted.
//
// Frameless windows of their own that stay on top, like the what-plays-now
// display, so they show over the full-screen video too. They never take the
// keys or the mouse. Threading: user-interface thread.
class ScoreOverlay : public QWidget
{
    Q_OBJECT
public:
    static constexpr int ShownMs = 6000;

    ScoreOverlay(SingingScore &score, QWidget *owner);
    ~ScoreOverlay() override;

    // The area to show over (the screen or the video's window), global.
    void setArea(const QRect &area);
    void setPitchLineShown(bool on);

    // What shows (for the tests and the pictures).
    QString headline() const { return m_headline; }
    QString detail() const { return m_detail; }
    QWidget *pitchLine() const { return m_pitchLine; }

public slots:
    void showScore(const SongScore &score);
    void showCannotScore(const QString &file, const QString &reason);
    void addPitch(qint64 ms, float singer, float wanted);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void place();

    QRect m_area;
    QString m_headline;
    QString m_detail;
    QList<int> m_lines;
    bool m_isScore = false; // a score, not the note that there is none
    QTimer m_hide;
    QWidget *m_pitchLine;
    bool m_pitchLineWanted = false;
};
