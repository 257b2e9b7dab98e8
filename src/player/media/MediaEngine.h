#pragma once
#include "player/media/ColourControls.h"

#include <QObject>
#include <QString>
#include <qwindowdefs.h> // WId

// Something the player attaches to a pipeline before activating it: the
// channel filter or a preferred splitter/decoder slot. Attached components are
// put into the pipeline on activation and taken out on deactivation.
class ComponentFilter
{
public:
    virtual ~ComponentFilter() = default;
    virtual QString componentName() const = 0;
};

// The media pipeline the player plays through. The sequencer and the video
// window talk to it only through this interface, so they can be tested
// against a scripted engine.
//
// Threading: every method is called on the user-interface thread, and every
// signal is emitted on it (the implementation moves platform callbacks there).
class MediaEngine : public QObject
{
    Q_OBJECT
public:
    enum class State { NotInitialised, Stopped, Paused, Playing };
    Q_ENUM(State)
    enum class Mode { File, Dvd };
    Q_ENUM(Mode)

    using QObject::QObject;
    ~MediaEngine() override = default;

    // Mode: files, or DVD navigation. Changed only while inactive.
    virtual Mode mode() const = 0;
    virtual void setMode(Mode mode) = 0;

    // Activation builds the empty pipeline and puts the attached components
    // into it; deactivation tears it down and takes them out again.
    virtual bool isActive() const = 0;
    virtual void activate() = 0;
    virtual void deactivate() = 0;

    virtual void attachComponent(ComponentFilter *component) = 0;
    virtual void detachComponent(ComponentFilter *component) = 0;

    // Stops and forgets the file; attached components stay.
    virtual void clear() = 0;

    // Starts building the pipeline for a file and returns at once; the file
    // gets ready while events run. The outcome arrives later as renderReady()
    // or renderFailed(), never from inside this call. stop(), clear(),
    // deactivate() or the next render cancel a render under way, which then
    // reports nothing. An engine answers every render it does not cancel,
    // within its own time limit.
    virtual void renderFileAsync(const QString &path) = 0;
    // True from renderFileAsync() until its outcome or its cancellation.
    virtual bool isRendering() const = 0;

    // The blocking form, for tools and tests: renders and lets events run
    // until the outcome. Throws MediaError ("<description> ($<hex code>).")
    // when the file cannot be played, or when the render was cancelled.
    void renderFile(const QString &path);

    virtual void run() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    virtual State state() const = 0;

    // Position and length of the file, in milliseconds (-1 when unknown).
    virtual qint64 positionMs() const = 0;
    virtual qint64 durationMs() const = 0;

    // Audio stream selection of multi-stream files: the number of audio
    // streams, and switching to one by index (0-based). An index that does not
    // exist is ignored and the stream playing stays.
    virtual int audioStreamCount() const = 0;
    virtual void enableAudioStream(int index) = 0;

    // The player's own output level, 0..65535 (never the system mixer).
    virtual void setOutputLevel(int level) = 0;
    virtual int outputLevel() const = 0;

    // The key of the song in semitones (-6..6; 0 plays it as recorded),
    // changed while it plays without a break in the sound and without
    // changing its tempo.
    void setKeyShift(int semitones);
    int keyShift() const { return m_keyShift; }

    // The song's loudness correction in dB, applied on top of the output
    // level (0: as recorded).
    void setLoudnessGainDb(double gainDb);
    double loudnessGainDb() const { return m_loudnessGainDb; }

    // Vocal cut: what both channels carry alike (the centred voice) is
    // taken out, the bass below it kept; for songs with one stereo track
    // and no karaoke channel. Off by default.
    void setVocalCut(bool on);
    bool vocalCut() const { return m_vocalCut; }

    // Video output: the native window the video is drawn into (0 for the
    // sink's own window), a repaint request after the window changed size,
    // and the colour settings.
    virtual void setVideoWindow(WId window) = 0;
    virtual void exposeVideo() = 0;
    virtual void setColourControls(const ColourControls &controls) = 0;

    // DVD navigation (menus, chapters, audio and subpicture streams) belongs
    // to the DVD pipeline and gets its own interface next to this one.

signals:
    // The render under way finished: the file is ready to play (Stopped).
    void renderReady();
    // The render under way failed; the pipeline stays active and Stopped.
    // MediaError(description, code) rebuilds the error.
    void renderFailed(const QString &description, quint32 code);
    // The file played to its end. The state stays Playing until stopped.
    void completed();
    // Playback stopped because of a stream error; the text carries its code.
    void streamErrorStopped(const QString &text, quint32 code);
    // DVD navigation entered a new chapter (DVD mode only).
    void dvdChapterStarted(int title, int chapter);
    void stateChanged(MediaEngine::State state);

protected:
    // Hand the stored key or loudness correction to the pipeline, if any.
    virtual void applyKeyShift() {}
    virtual void applyLoudnessGain() {}
    virtual void applyVocalCut() {}

private:
    int m_keyShift = 0;
    double m_loudnessGainDb = 0;
    bool m_vocalCut = false;
};
