/*
 * Plays no media: each file, looked up by its bare name, follows a script for how long it loads,
 * whether loading fails, how long it lasts and whether it ends by itself. Loads, load failures and
 * the timed end are delivered from timers, so their signals arrive after the call that caused them
 * has returned. Each render bumps a serial, and a pending load callback whose serial no longer
 * matches does nothing. The position is the milliseconds already played plus the running clock.
 * The engine must be activated and in File mode before a render can become ready.
 */
#include "playback/ScriptedMediaEngine.h"

#include <QFileInfo>

ScriptedMediaEngine::ScriptedMediaEngine(QObject *parent)
    : MediaEngine(parent)
{
    m_endTimer.setSingleShot(true);
    connect(&m_endTimer, &QTimer::timeout, this, &ScriptedMediaEngine::complete);
}

const ScriptedMediaEngine::Script &ScriptedMediaEngine::currentScript() const
{
    const auto found = m_scripts.constFind(m_file);
    // Files with no script of their own fall back to the default script.
    return found == m_scripts.constEnd() ? m_default : found.value();
}

void ScriptedMediaEngine::setState(State state)
{
    // Repeating the current state emits nothing.
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged(state);
}

void ScriptedMediaEngine::setMode(Mode mode)
{
    if (!m_active)
        m_mode = mode;
}

void ScriptedMediaEngine::activate()
{
    if (m_active)
        return;
    m_active = true;
    // Records a copy of the components attached at the moment of activation.
    activations.append(m_attached);
    setState(State::Stopped);
}

void ScriptedMediaEngine::forget()
{
    m_rendering = false;
    // Raising the serial makes any earlier render's pending callback return without effect.
    ++m_serial;
    m_endTimer.stop();
    m_clock.invalidate();
    m_playedMs = 0;
    m_ended = false;
}

void ScriptedMediaEngine::deactivate()
{
    forget();
    m_file.clear();
    m_active = false;
    setState(State::NotInitialised);
}

void ScriptedMediaEngine::attachComponent(ComponentFilter *component)
{
    if (component && !m_attached.contains(component))
        m_attached.append(component);
}

void ScriptedMediaEngine::detachComponent(ComponentFilter *component)
{
    m_attached.removeAll(component);
}

void ScriptedMediaEngine::clear()
{
    forget();
    m_file.clear();
    if (m_active)
        setState(State::Stopped);
}

void ScriptedMediaEngine::renderFileAsync(const QString &path)
{
    forget();
    m_rendering = true;
    const quint64 serial = m_serial;
    m_file = QFileInfo(path).fileName();
    renders.append(m_file);
    const Script &s = currentScript();
    if (!m_active || m_mode != Mode::File) {
        QTimer::singleShot(0, this, [this, serial] {
            if (m_rendering && serial == m_serial) {
                m_rendering = false;
                emit renderFailed(QStringLiteral("The pipeline is not active."), 0x80000001u);
            }
        });
        return;
    }
    // A negative load time leaves isRendering true until the next render, clear or stop.
    if (s.loadMs < 0)
        return; // never gets ready
    // The script's values are captured now, so a later script() call cannot change a load already
    // pending.
    const bool fails = s.loadFails;
    const QString text = s.failText;
    const quint32 code = s.failCode;
    QTimer::singleShot(s.loadMs, this, [this, serial, fails, text, code] {
        if (!m_rendering || serial != m_serial)
            return;
        m_rendering = false;
        if (fails) {
            m_file.clear();
            emit renderFailed(text, code);
        } else {
            emit renderReady();
        }
    });
}

void ScriptedMediaEngine::run()
{
    if (!m_active)
        return;
    if (m_state != State::Playing && !m_file.isEmpty()) {
        // Resuming from Paused is not counted as a new run.
        if (m_state != State::Paused)
            runs.append(m_file);
        m_clock.start();
        const Script &s = currentScript();
        if (s.completesByItself && s.durationMs >= 0 && !m_ended)
            m_endTimer.start(int(std::max<qint64>(0, s.durationMs - m_playedMs)));
    }
    setState(State::Playing);
}

void ScriptedMediaEngine::pause()
{
    if (!m_active)
        return;
    // Played time is banked before the clock stops, so the next run continues from it.
    if (m_clock.isValid())
        m_playedMs += m_clock.elapsed();
    m_clock.invalidate();
    m_endTimer.stop();
    setState(State::Paused);
}

void ScriptedMediaEngine::stop()
{
    if (!m_active)
        return;
    forget();
    setState(State::Stopped);
}

qint64 ScriptedMediaEngine::positionMs() const
{
    if (m_file.isEmpty())
        return -1;
    const Script &s = currentScript();
    if (s.stalls)
        return 0;
    // Not held at the length: a file whose length is wrong plays on past it.
    return m_playedMs + (m_clock.isValid() ? m_clock.elapsed() : 0);
}

qint64 ScriptedMediaEngine::durationMs() const
{
    return m_file.isEmpty() ? -1 : currentScript().durationMs;
}

int ScriptedMediaEngine::audioStreamCount() const
{
    return m_file.isEmpty() ? 0 : currentScript().audioStreams;
}

void ScriptedMediaEngine::enableAudioStream(int index)
{
    if (index >= 0 && index < audioStreamCount())
        enabledStreams.append(index);
}

void ScriptedMediaEngine::complete()
{
    if (!m_active || m_file.isEmpty())
        return;
    m_ended = true;
    m_endTimer.stop();
    // The state stays Playing until stopped, as a real pipeline's does.
    emit completed();
}

void ScriptedMediaEngine::failStream(const QString &text, quint32 code)
{
    if (!m_active)
        return;
    // Playback is reset and the state set to Stopped before the error signal is emitted.
    forget();
    setState(State::Stopped);
    emit streamErrorStopped(text, code);
}
