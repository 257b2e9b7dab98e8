/*
 * Runs a one-second timer only while the attached engine plays. Each tick copies the duration and
 * position, in whole seconds, into the bar and emits them. setEngine ties the timer to
 * stateChanged through follow().
 */
#include "player/media/PositionBar.h"

PositionBar::PositionBar(QObject *parent)
    : QObject(parent)
{
    m_timer.setInterval(TickMs);
    connect(&m_timer, &QTimer::timeout, this, &PositionBar::tick);
}

void PositionBar::setEngine(MediaEngine *engine)
{
    // Drops every connection from the old engine to this bar, so its state changes no longer start
    // the timer.
    if (m_engine)
        disconnect(m_engine, nullptr, this, nullptr);
    m_engine = engine;
    if (engine) {
        connect(engine, &MediaEngine::stateChanged, this, &PositionBar::follow);
        // Matches the current state at once, because stateChanged reports only later changes.
        follow(engine->state());
    } else {
        m_timer.stop();
    }
}

void PositionBar::follow(MediaEngine::State state)
{
    if (state == MediaEngine::State::Playing) {
        // Restarting an active timer would restart its interval; this check keeps the ticks evenly
        // spaced when Playing is reported again.
        if (!m_timer.isActive())
            m_timer.start();
    } else {
        m_timer.stop();
    }
}

void PositionBar::tick()
{
    // The QPointer becomes null once the engine is destroyed.
    if (!m_engine)
        return;
    const qint64 duration = m_engine->durationMs();
    const qint64 position = m_engine->positionMs();
    // An unknown (-1) value keeps the last one, so the maximum stays 1000 until a duration is
    // known.
    if (duration >= 0)
        m_maximum = int(duration / 1000);
    if (position >= 0)
        m_position = int(position / 1000);
    emit timerTick(m_position, m_maximum);
}
