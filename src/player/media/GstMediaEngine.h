#pragma once
#include "player/karaoke/SubtitleOverlay.h"
#include "player/media/MediaEngine.h"
#include "player/media/MediaError.h"
#include "player/media/MediaOutput.h"

#include <QTimer>

#include <gst/gst.h>

#include <atomic>
#include <mutex>
#include <optional>
#include <vector>

class GstComponentFilter;
class MediaError;

// The media pipeline on GStreamer: a playbin whose audio output is a bin of
// ours (converter, the channel filter when attached, level, sink) so that a
// change of channel mode is heard within one sink buffer, not after playbin's
// one-second audio queue.
//
// Threading: public methods on the user-interface thread only. GStreamer
// reports on its streaming threads through the bus sync handler, which hands
// everything to the UI thread with a queued call; messages of an earlier file
// are dropped there. A render never blocks the UI thread: the pipeline goes
// to PAUSED asynchronously and its "prerolled" (async-done) or error message
// ends the render on the UI thread.
class GstMediaEngine final : public MediaEngine
{
    Q_OBJECT
public:
    explicit GstMediaEngine(MediaOutputSettings outputs, QObject *parent = nullptr);
    ~GstMediaEngine() override;

    Mode mode() const override { return m_mode; }
    void setMode(Mode mode) override;

    bool isActive() const override { return m_playbin != nullptr; }
    void activate() override;
    void deactivate() override;
    void attachComponent(ComponentFilter *component) override;
    void detachComponent(ComponentFilter *component) override;
    void clear() override;

    void renderFileAsync(const QString &path) override;
    // Starts building the DVD pipeline for the disc whose root folder (the
    // folder above VIDEO_TS) is `discFolder`, in DVD mode; answered like a
    // file, with renderReady() or renderFailed().
    void renderDvdAsync(const QString &discFolder);
    bool isRendering() const override { return m_rendering; }
    void run() override;
    void pause() override;
    void stop() override;
    State state() const override { return m_state; }

    qint64 positionMs() const override;
    qint64 durationMs() const override;
    int audioStreamCount() const override;
    void enableAudioStream(int index) override;
    int currentAudioStream() const;

    void setOutputLevel(int level) override;
    int outputLevel() const override { return m_outputLevel; }

    // The pitch element ("key-shift") in the audio output; null while inactive.
    GstElement *keyShiftElement() const { return m_keyElement; }
    // The centre-removing element ("vocal-cut"); null while inactive.
    GstElement *vocalCutElement() const { return m_vocalCutElement; }

    void setVideoWindow(WId window) override;
    void exposeVideo() override;
    void setColourControls(const ColourControls &controls) override;

    // Longest time a render may take to get the file ready to play. Besides
    // slow media it bounds a GStreamer race: decodebin drops the error of a
    // demuxer that fails while being set up (seen with MP4 files missing their
    // index), and the pipeline then never prerolls.
    static constexpr int RenderTimeoutMs = 10000;

    // The playbin, or null while inactive. For tests and benchmarks.
    GstElement *pipeline() const { return m_playbin; }

protected:
    void applyKeyShift() override;
    void applyLoudnessGain() override { applyOutputLevel(); }
    void applyVocalCut() override;

private:
    static GstBusSyncReply onBusMessage(GstBus *bus, GstMessage *message, gpointer engine);
    static void onSourceSetup(GstElement *playbin, GstElement *source, gpointer engine);
    void startRender(const QByteArray &uri);
    void handleBusMessage(GstMessage *message);                // streaming thread
    void onError(quint64 generation, const MediaError &error); // UI thread
    void onEndOfStream(quint64 generation);                    // UI thread
    void onPrerolled(quint64 generation);                      // UI thread
    void endRender(const std::optional<MediaError> &failure);  // UI thread
    // Starts a render in `wanted` mode; false (the failure posted) when the
    // pipeline is not active or in the other mode.
    bool beginRender(Mode wanted, const QString &wrongModeText);
    void postRenderFailure(const MediaError &error);
    void cancelRender();

    GstElement *buildAudioOutput(GstElement *filter);
    GstElement *buildVideoOutput();
    void setState(State state);
    void applyOutputLevel();
    void applyColourControls();
    void applyWindowTo(GstElement *overlayElement);
    GstElement *findOverlay() const;

    MediaOutputSettings m_outputs;
    Mode m_mode = Mode::File;
    State m_state = State::NotInitialised;
    GstElement *m_playbin = nullptr;
    GstElement *m_levelElement = nullptr;    // owned by the pipeline
    GstElement *m_keyElement = nullptr;      // owned by the pipeline
    GstElement *m_vocalCutElement = nullptr; // owned by the pipeline
    std::vector<ComponentFilter *> m_attached;
    std::vector<GstComponentFilter *> m_inserted;
    int m_outputLevel = 65535;
    ColourControls m_colour;
    SubtitleOverlay m_subtitles; // a video's ASS/SSA script, drawn on its frames
    std::atomic<guintptr> m_windowId{0};

    // Messages carry the generation they were posted in; a new render or a
    // teardown starts a new one.
    std::atomic<quint64> m_generation{0};

    // The render under way: its number (queued answers of an earlier one
    // are dropped) and its time limit.
    bool m_rendering = false;
    quint64 m_renderSerial = 0;
    QTimer m_renderTimer;

    // The first error of the current file, recorded by the bus sync handler.
    std::mutex m_errorMutex;
    std::optional<MediaError> m_firstError;
    QByteArray m_dvdDevice; // the disc folder for the DVD source (under m_errorMutex)
};
