#pragma once
#include "player/media/MediaEngine.h"

#include <QPointer>
#include <QTimer>

// The invisible position bar that follows the pipeline: while the pipeline
// plays, every second it sets its maximum to the duration and its position to
// the current position, both in whole seconds (truncated), and raises
// timerTick with both. The player uses it to end songs whose pipeline never
// reports completion. Threading: user-interface thread.
class PositionBar : public QObject
{
    Q_OBJECT
public:
    static constexpr int TickMs = 1000;

    explicit PositionBar(QObject *parent = nullptr);

    void setEngine(MediaEngine *engine);
    int maximum() const { return m_maximum; }
    int position() const { return m_position; }
    bool isTicking() const { return m_timer.isActive(); }

signals:
    void timerTick(int position, int maximum);

private:
    void follow(MediaEngine::State state);
    void tick();

    QPointer<MediaEngine> m_engine;
    QTimer m_timer;
    int m_maximum = 1000;
    int m_position = 0;
};
