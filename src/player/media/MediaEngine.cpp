/*
 * Implements the engine's non-virtual members. renderFile is a blocking render built on
 * renderFileAsync and a nested event loop. The three setters store the key, vocal-cut and loudness
 * values, then hand them to the implementation through the apply hooks.
 */
#include "player/media/MediaEngine.h"

#include "player/media/KeyShift.h"
#include "player/media/MediaError.h"

#include <QEventLoop>
#include <QTimer>

#include <optional>

void MediaEngine::renderFile(const QString &path)
{
    QEventLoop loop;
    std::optional<MediaError> failure;
    bool answered = false;
    // The handlers are connected before renderFileAsync, so an outcome emitted while the nested
    // loop runs is caught. They write into locals captured by reference.
    const QMetaObject::Connection ready = connect(this, &MediaEngine::renderReady, &loop, [&] {
        answered = true;
        loop.quit();
    });
    const QMetaObject::Connection failed =
        connect(this, &MediaEngine::renderFailed, &loop, [&](const QString &description, quint32 code) {
            failure = MediaError(description, code);
            answered = true;
            loop.quit();
        });
    // A render cancelled from an event handled meanwhile reports nothing:
    // look now and then whether it is still under way.
    QTimer cancelled;
    connect(&cancelled, &QTimer::timeout, &loop, [&] {
        if (!isRendering())
            loop.quit();
    });
    renderFileAsync(path);
    // The check skips the loop when an outcome has already arrived or the render ended at once.
    // The 50 ms timer ends the loop after a cancellation, which emits nothing.
    if (!answered && isRendering()) {
        cancelled.start(50);
        loop.exec();
    }
    disconnect(ready);
    disconnect(failed);
    if (failure)
        throw *failure;
    // Neither signal came and rendering stopped, so the render was cancelled.
    if (!answered)
        throw MediaError(QStringLiteral("Loading the file was cancelled."), MediaError::Cancelled);
}

void MediaEngine::setKeyShift(int semitones)
{
    // The value is clamped before it is stored, so keyShift() reports 6 after setKeyShift(9).
    m_keyShift = KeyShift::clamped(semitones);
    applyKeyShift();
}

void MediaEngine::setVocalCut(bool on)
{
    m_vocalCut = on;
    applyVocalCut();
}

void MediaEngine::setLoudnessGainDb(double gainDb)
{
    m_loudnessGainDb = gainDb;
    applyLoudnessGain();
}
