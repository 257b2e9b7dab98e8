/*
 * Drives playback through a GStreamer playbin whose audio output is a bin built here: converter,
 * an optional component filter, vocal cut, pitch, volume and the configured sink. activate()
 * builds the pipeline and deactivate() takes it apart; renders, play controls and settings act on
 * it only in between. A render sets a URI and moves the pipeline to PAUSED, and the answer arrives
 * later on the UI thread from a queued call. The bus sync handler runs on the streaming threads
 * and records the first error of a file. It then queues onError, onPrerolled or onEndOfStream with
 * the current generation. Each teardown or new render bumps the generation, and a per-render
 * serial does the same for queued failures, so answers about an earlier file or render are
 * dropped.
 */
#include "player/media/GstMediaEngine.h"

#include "player/karaoke/KaraokeSource.h"
#include "player/media/GstComponentFilter.h"
#include "player/media/KeyShift.h"
#include "player/media/LoudnessGain.h"
#include "player/media/MediaLog.h"
#include "player/media/MediaPlatform.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <gst/base/gstbasetransform.h>
#include <gst/video/colorbalance.h>
#include <gst/video/videooverlay.h>

#include <algorithm>

namespace {

// playbin's "flags": soft-volume would put a volume element (and a format
// conversion) before our audio output; the level is ours, after the filter.
constexpr guint PlayFlagSoftVolume = 1u << 4;

// GStreamer's four standard error domains are numbered 1 to 4 for MediaError::codeFor; every other
// domain gives 15.
quint32 domainNumber(GQuark domain)
{
    if (domain == GST_CORE_ERROR)
        return 1;
    if (domain == GST_LIBRARY_ERROR)
        return 2;
    if (domain == GST_RESOURCE_ERROR)
        return 3;
    if (domain == GST_STREAM_ERROR)
        return 4;
    return 15;
}

// Takes the message and the domain-qualified code from the GError; the caller still owns and frees
// the error.
MediaError toMediaError(GError *error)
{
    return MediaError(QString::fromUtf8(error->message), MediaError::codeFor(domainNumber(error->domain), error->code));
}

// Returns null after logging when the factory is not installed; buildAudioOutput skips null
// entries, so a missing element shortens the chain instead of stopping it.
GstElement *makeElement(const char *factory, const char *name)
{
    GstElement *element = gst_element_factory_make(factory, name);
    if (!element)
        qCWarning(lcMedia) << "missing element" << factory;
    return element;
}

} // namespace

GstMediaEngine::GstMediaEngine(MediaOutputSettings outputs, QObject *parent)
    : MediaEngine(parent)
    , m_outputs(std::move(outputs))
{
    ensureMediaPlatform();
    // Single-shot: startRender starts it only when the state change goes asynchronous, and
    // endRender and cancelRender stop it.
    m_renderTimer.setSingleShot(true);
    m_renderTimer.setInterval(RenderTimeoutMs);
    connect(&m_renderTimer, &QTimer::timeout, this, [this] {
        // Only a render still under way is failed by the timeout; one that already ended is left
        // alone.
        if (m_rendering)
            endRender(MediaError(QStringLiteral("The file did not get ready to play in time."), MediaError::Timeout));
    });
}

GstMediaEngine::~GstMediaEngine()
{
    // The pipeline is torn down first; then every component still attached is told to let go of
    // what it inserted.
    deactivate();
    for (ComponentFilter *component : m_attached)
        if (auto *gstComponent = dynamic_cast<GstComponentFilter *>(component))
            gstComponent->removeFromPipeline();
}

void GstMediaEngine::setMode(Mode mode)
{
    // The mode decides which renders beginRender accepts, so it stays fixed while a pipeline
    // exists.
    if (isActive()) {
        qCWarning(lcMedia) << "mode changed while active: ignored";
        return;
    }
    m_mode = mode;
}

void GstMediaEngine::activate()
{
    // A second call while active does nothing; if playbin cannot be made, the engine stays
    // inactive and the state is not touched.
    if (isActive())
        return;
    GstElement *playbin = gst_element_factory_make("playbin", "MsPlayer1");
    if (!playbin) {
        qCCritical(lcMedia) << "playbin is not installed";
        return;
    }
    // ref_sink takes over the floating reference, so m_playbin holds the one reference that
    // deactivate releases.
    m_playbin = GST_ELEMENT(gst_object_ref_sink(playbin));

    guint flags = 0;
    // The flags are read first so that only the soft-volume bit is cleared and playbin's other
    // defaults stay.
    g_object_get(m_playbin, "flags", &flags, nullptr);
    g_object_set(m_playbin, "flags", flags & ~PlayFlagSoftVolume, nullptr);

    GstElement *audioFilter = nullptr;
    // Every GStreamer component is inserted and recorded in m_inserted, so deactivate can undo it
    // even when its element is not used; only the first AudioPath element goes into the audio
    // chain.
    for (ComponentFilter *component : m_attached) {
        auto *gstComponent = dynamic_cast<GstComponentFilter *>(component);
        if (!gstComponent)
            continue;
        GstElement *element = gstComponent->insertIntoPipeline();
        m_inserted.push_back(gstComponent);
        if (gstComponent->placement() == GstComponentFilter::Placement::AudioPath && element) {
            if (audioFilter)
                qCWarning(lcMedia) << "one audio filter at a time:" << gstComponent->componentName() << "left out";
            else
                audioFilter = element;
        }
    }

    // A sink description that fails to parse gives null here, and playbin's audio-sink is then not
    // set at all.
    if (GstElement *audio = buildAudioOutput(audioFilter))
        g_object_set(m_playbin, "audio-sink", audio, nullptr);
    if (GstElement *video = buildVideoOutput()) {
        m_subtitles.attach(video);
        g_object_set(m_playbin, "video-sink", video, nullptr);
    }

    // The handler passes the disc folder to any source that has a "device" property; it reads
    // m_dvdDevice under m_errorMutex.
    g_signal_connect(m_playbin, "source-setup", G_CALLBACK(&GstMediaEngine::onSourceSetup), this);

    GstBus *bus = gst_element_get_bus(m_playbin);
    // A sync handler runs on whichever thread posts the message, so reports never wait for a main
    // loop; the handler queues what the UI thread needs.
    gst_bus_set_sync_handler(bus, &GstMediaEngine::onBusMessage, this, nullptr);
    gst_object_unref(bus);

    // Window events stay with the application's window. A handle stored earlier by setVideoWindow
    // goes to playbin now, and sinks that ask for one later get it in applyWindowTo.
    gst_video_overlay_handle_events(GST_VIDEO_OVERLAY(m_playbin), FALSE);
    if (const guintptr window = m_windowId.load())
        gst_video_overlay_set_window_handle(GST_VIDEO_OVERLAY(m_playbin), window);
    // The volume element exists only from here on, so the stored level and loudness gain are
    // applied now.
    applyOutputLevel();
    setState(State::Stopped);
}

void GstMediaEngine::deactivate()
{
    // The order matters here. The pipeline goes to NULL first, which stops the streaming threads,
    // and the generation is bumped only after that. The bus handler is removed before the last
    // reference is dropped. The element pointers are cleared because the pipeline owned those
    // elements.
    cancelRender();
    if (!isActive())
        return;
    gst_element_set_state(m_playbin, GST_STATE_NULL);
    ++m_generation;
    GstBus *bus = gst_element_get_bus(m_playbin);
    gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
    gst_object_unref(bus);
    gst_object_unref(m_playbin);
    m_playbin = nullptr;
    m_levelElement = nullptr;
    m_keyElement = nullptr;
    m_vocalCutElement = nullptr;
    // Components are told only now, after the pipeline has let go of their elements, as
    // GstComponentFilter requires.
    for (GstComponentFilter *component : m_inserted)
        component->removeFromPipeline();
    m_inserted.clear();
    setState(State::NotInitialised);
}

void GstMediaEngine::attachComponent(ComponentFilter *component)
{
    // Null and duplicates are ignored; the component takes effect at the next activate, not in a
    // running pipeline.
    if (component && std::find(m_attached.begin(), m_attached.end(), component) == m_attached.end())
        m_attached.push_back(component);
}

void GstMediaEngine::detachComponent(ComponentFilter *component)
{
    std::erase(m_attached, component);
    // An inserted element stays in the pipeline until deactivation; the
    // component lets go of it now.
    auto inserted = std::find(m_inserted.begin(), m_inserted.end(), component);
    if (inserted != m_inserted.end()) {
        (*inserted)->removeFromPipeline();
        // Removing it here keeps deactivate from calling removeFromPipeline on it a second time.
        m_inserted.erase(inserted);
    }
}

void GstMediaEngine::clear()
{
    // Empties the pipeline but keeps it built and active; a render under way is cancelled without
    // any signal.
    cancelRender();
    if (!isActive())
        return;
    gst_element_set_state(m_playbin, GST_STATE_NULL);
    ++m_generation; // after the streaming threads stopped: drops all they posted
    setState(State::Stopped);
}

void GstMediaEngine::cancelRender()
{
    // Ends a render silently, with no signal emitted. Its queued answers are then dropped by the
    // m_rendering checks in onPrerolled and postRenderFailure.
    if (!m_rendering)
        return;
    m_rendering = false;
    m_renderTimer.stop();
    qCDebug(lcMedia) << "render cancelled";
}

void GstMediaEngine::postRenderFailure(const MediaError &error)
{
    // The failure is reported through a queued call, never from inside the render call, so
    // renderFailed arrives after renderFileAsync returns. The serial captured now drops the report
    // if a newer render began. For example, render 5 fails and render 6 begins before the queue
    // runs; 5 != 6, so nothing is emitted.
    const quint64 serial = m_renderSerial;
    QMetaObject::invokeMethod(
        this,
        [this, serial, error] {
            if (m_rendering && serial == m_renderSerial)
                endRender(error);
        },
        Qt::QueuedConnection);
}

bool GstMediaEngine::beginRender(Mode wanted, const QString &wrongModeText)
{
    // The previous render is always cancelled and a new serial counted, even when this one then
    // fails, so every answer of the previous render is dropped.
    cancelRender();
    m_rendering = true;
    ++m_renderSerial;
    if (!isActive()) {
        postRenderFailure(MediaError(QStringLiteral("The pipeline is not active."), MediaError::NotActive));
        return false;
    }
    if (m_mode != wanted) {
        postRenderFailure(MediaError(wrongModeText, MediaError::WrongMode));
        return false;
    }
    return true;
}

void GstMediaEngine::renderFileAsync(const QString &path)
{
    if (!beginRender(Mode::File, QStringLiteral("Files are not played in DVD mode.")))
        return;

    // Karaoke files (CD+G, LRC, KAR, UltraStar, audio with a subtitle
    // script) open through our own source, which brings their sound and
    // draws their pictures or lyrics; a video's script is drawn on its frames.
    const bool karaoke = KaraokeSource::kindOf(path) != KaraokeSource::Kind::None;
    if (karaoke)
        m_subtitles.clear();
    else
        m_subtitles.load(path);
    // Ordinary files are passed as an encoded URI of their absolute path; karaoke files go through
    // the karaoke source's own URI.
    startRender(karaoke ? KaraokeSource::uriFor(path)
                        : QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toEncoded());
}

void GstMediaEngine::renderDvdAsync(const QString &discFolder)
{
    if (!beginRender(Mode::Dvd, QStringLiteral("Discs are played in DVD mode only.")))
        return;
    m_subtitles.clear();
    {
        // Written under the mutex because onSourceSetup reads it on the thread that changes the
        // state.
        std::lock_guard lock(m_errorMutex);
        m_dvdDevice = QFile::encodeName(discFolder);
    }
    // The URI names no folder: the source gets it in onSourceSetup.
    startRender(QByteArrayLiteral("dvd://"));
}

// The DVD source reads the disc folder it is told here (on the thread that
// changes the state, before the source starts).
void GstMediaEngine::onSourceSetup(GstElement *, GstElement *source, gpointer self)
{
    auto *engine = static_cast<GstMediaEngine *>(self);
    // A source without a "device" property is left as it is.
    if (!g_object_class_find_property(G_OBJECT_GET_CLASS(source), "device"))
        return;
    std::lock_guard lock(engine->m_errorMutex);
    g_object_set(source, "device", engine->m_dvdDevice.constData(), nullptr);
}

void GstMediaEngine::startRender(const QByteArray &uri)
{
    // The pipeline goes to NULL first, so the new URI is set on a stopped pipeline and messages
    // about the old file carry an old generation.
    gst_element_set_state(m_playbin, GST_STATE_NULL);
    ++m_generation; // after the streaming threads stopped: drops all they posted
    {
        std::lock_guard lock(m_errorMutex);
        // Reset so that a failure reports an error of this file, not of the last one.
        m_firstError.reset();
    }
    g_object_set(m_playbin, "uri", uri.constData(), nullptr);
    qCDebug(lcMedia) << "render" << uri;

    // Opening the file happens here; finding its streams and decoders, and
    // the first buffers, on the streaming threads.
    switch (gst_element_set_state(m_playbin, GST_STATE_PAUSED)) {
    // The sync handler ran during the state change, so an error posted then is already recorded;
    // it is read under the lock because that handler writes it.
    case GST_STATE_CHANGE_FAILURE: {
        std::lock_guard lock(m_errorMutex);
        postRenderFailure(m_firstError.value_or(MediaError(QStringLiteral("Could not open the file."),
                                                           MediaError::codeFor(1, GST_CORE_ERROR_STATE_CHANGE))));
        break;
    }
    case GST_STATE_CHANGE_SUCCESS:
    // The change is already done, or the pipeline is live and does not preroll, so no async-done
    // will come; the prerolled answer is queued here instead.
    case GST_STATE_CHANGE_NO_PREROLL: {
        const quint64 generation = m_generation.load();
        QMetaObject::invokeMethod(
            this, [this, generation] { onPrerolled(generation); }, Qt::QueuedConnection);
        break;
    }
    case GST_STATE_CHANGE_ASYNC:
        // The answer comes later as async-done or an error on the bus; the timer bounds the wait.
        m_renderTimer.start();
        break;
    }
}

// Ends the render under way: ready to play, or failed and torn down.
void GstMediaEngine::endRender(const std::optional<MediaError> &failure)
{
    m_rendering = false;
    m_renderTimer.stop();
    // A failure takes the pipeline to NULL and bumps the generation, so later messages of this
    // file are dropped; the state returns to Stopped only while active.
    if (failure) {
        // What the failure posted, also while shutting down, is not a stream error.
        if (m_playbin)
            gst_element_set_state(m_playbin, GST_STATE_NULL);
        ++m_generation;
        if (isActive())
            setState(State::Stopped);
        qCInfo(lcMedia) << "render failed:" << failure->text();
        emit renderFailed(failure->description(), failure->code());
        return;
    }
    // On success the stored colour controls are applied to the prerolled pipeline before
    // renderReady is emitted.
    applyColourControls();
    if (m_state != State::Playing) // run() may have come first
        setState(State::Stopped);
    emit renderReady();
}

void GstMediaEngine::onPrerolled(quint64 generation)
{
    // This drops answers from an earlier file (the generation changed), from an inactive engine or
    // after the render was cancelled. It serves both the queued async-done path and the path where
    // the change finished at once.
    if (generation != m_generation.load() || !isActive() || !m_rendering)
        return;
    endRender(std::nullopt);
}

void GstMediaEngine::run()
{
    if (!isActive())
        return;
    // When PLAYING fails, the first recorded error (or a generic state-change error) is thrown and
    // the state is left unchanged.
    if (gst_element_set_state(m_playbin, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        std::lock_guard lock(m_errorMutex);
        throw m_firstError.value_or(MediaError(QStringLiteral("Could not start playing."),
                                               MediaError::codeFor(1, GST_CORE_ERROR_STATE_CHANGE)));
    }
    setState(State::Playing);
}

void GstMediaEngine::pause()
{
    if (!isActive())
        return;
    gst_element_set_state(m_playbin, GST_STATE_PAUSED);
    setState(State::Paused);
}

void GstMediaEngine::stop()
{
    // READY, not NULL: the pipeline keeps its elements and the generation is not bumped; a render
    // under way is cancelled silently.
    cancelRender();
    if (!isActive())
        return;
    gst_element_set_state(m_playbin, GST_STATE_READY);
    setState(State::Stopped);
}

qint64 GstMediaEngine::positionMs() const
{
    gint64 position = 0;
    // Gives -1 while inactive or while the position is unknown. Nanoseconds are truncated to
    // milliseconds, so 1999999999 ns gives 1999.
    if (!m_playbin || !gst_element_query_position(m_playbin, GST_FORMAT_TIME, &position))
        return -1;
    return position / GST_MSECOND;
}

qint64 GstMediaEngine::durationMs() const
{
    gint64 duration = 0;
    if (!m_playbin || !gst_element_query_duration(m_playbin, GST_FORMAT_TIME, &duration))
        return -1;
    return duration / GST_MSECOND;
}

int GstMediaEngine::audioStreamCount() const
{
    gint count = 0;
    // Gives 0 while inactive.
    if (m_playbin)
        g_object_get(m_playbin, "n-audio", &count, nullptr);
    return count;
}

int GstMediaEngine::currentAudioStream() const
{
    gint current = -1;
    // Gives -1 while inactive.
    if (m_playbin)
        g_object_get(m_playbin, "current-audio", &current, nullptr);
    return current;
}

void GstMediaEngine::enableAudioStream(int index)
{
    // An out-of-range index or an inactive engine is ignored.
    if (!m_playbin || index < 0 || index >= audioStreamCount())
        return;
    g_object_set(m_playbin, "current-audio", gint(index), nullptr);
    // Without a flushing seek the switch is heard a second late (the queued
    // audio of the old stream plays out), and MPEG program streams go silent
    // or stall.
    gint64 position = 0;
    // If the position is unknown, the seek is skipped.
    if (gst_element_query_position(m_playbin, GST_FORMAT_TIME, &position))
        gst_element_seek_simple(m_playbin, GST_FORMAT_TIME, GST_SEEK_FLAG_FLUSH, position);
}

void GstMediaEngine::setOutputLevel(int level)
{
    // The value is clamped to 0..65535 and kept while inactive, so activate applies it once the
    // volume element exists.
    m_outputLevel = std::clamp(level, 0, 65535);
    applyOutputLevel();
}

void GstMediaEngine::applyOutputLevel()
{
    // The volume is the level / 65535 times the loudness factor; level 32768 with a factor of 1
    // gives about 0.5.
    if (m_levelElement)
        g_object_set(m_levelElement, "volume", m_outputLevel / 65535.0 * LoudnessGain::factor(loudnessGainDb()),
                     nullptr);
}

// The pitch element takes a new factor between two of its buffers: the sound
// goes on without a break. At 0 it passes the samples through as they are.
void GstMediaEngine::applyKeyShift()
{
    // No element (inactive, or pitch not installed) means nothing to set; buildAudioOutput applies
    // the key once the element exists.
    if (m_keyElement)
        g_object_set(m_keyElement, "pitch", gfloat(KeyShift::pitchRatio(keyShift())), nullptr);
}

// Off, the element passes the samples through untouched. On, each side
// loses what the other carries (the centre) and gets back the centre's bass
// below the voice, band-passed around VocalCutBassHz.
void GstMediaEngine::applyVocalCut()
{
    constexpr float VocalCutBassHz = 80;
    if (!m_vocalCutElement)
        return;
    const gfloat level = vocalCut() ? 1.0f : 0.0f;
    g_object_set(m_vocalCutElement, "level", level, "mono-level", level, "filter-band", VocalCutBassHz, nullptr);
    gst_base_transform_set_passthrough(GST_BASE_TRANSFORM(m_vocalCutElement), !vocalCut());
}

void GstMediaEngine::setVideoWindow(WId window)
{
    // Stored atomically because applyWindowTo reads it on a streaming thread; it is also kept for
    // the next activate.
    m_windowId.store(guintptr(window));
    if (m_playbin)
        gst_video_overlay_set_window_handle(GST_VIDEO_OVERLAY(m_playbin), guintptr(window));
}

void GstMediaEngine::exposeVideo()
{
    // Redraws only when a pipeline exists and has been set up.
    if (m_playbin && m_state != State::NotInitialised)
        gst_video_overlay_expose(GST_VIDEO_OVERLAY(m_playbin));
}

void GstMediaEngine::setColourControls(const ColourControls &controls)
{
    // Kept so that endRender can apply it again when a file is ready.
    m_colour = controls;
    applyColourControls();
}

void GstMediaEngine::applyColourControls()
{
    if (!m_playbin)
        return;
    const ColourBalanceLevels levels = toBalanceLevels(m_colour);
    GstColorBalance *balance = GST_COLOR_BALANCE(m_playbin);
    // Channels are matched by label, ignoring case and by substring, and each level becomes a
    // fraction of the channel's own range. For example, brightness 0.5 on a channel of -1000..1000
    // gives fraction 0.75 and the value -1000 + 1500 = 500.
    for (const GList *l = gst_color_balance_list_channels(balance); l; l = l->next) {
        auto *channel = GST_COLOR_BALANCE_CHANNEL(l->data);
        const QByteArray label = QByteArray(channel->label).toUpper();
        const double span = channel->max_value - channel->min_value;
        double fraction; // 0..1 along the channel's range
        if (label.contains("BRIGHTNESS"))
            fraction = (levels.brightness + 1.0) / 2.0;
        else if (label.contains("HUE"))
            fraction = (levels.hue + 1.0) / 2.0;
        else if (label.contains("CONTRAST"))
            fraction = levels.contrast / 2.0;
        else if (label.contains("SATURATION"))
            fraction = levels.saturation / 2.0;
        else
            continue;
        gst_color_balance_set_value(balance, channel, channel->min_value + int(std::lround(fraction * span)));
    }
}

GstElement *GstMediaEngine::buildAudioOutput(GstElement *filter)
{
    GError *error = nullptr;
    // TRUE gives the parsed bin ghost pads, so it links like a single element.
    GstElement *sink = gst_parse_bin_from_description(m_outputs.audioSink.toUtf8().constData(), TRUE, &error);
    if (!sink) {
        qCCritical(lcMedia) << "audio sink" << m_outputs.audioSink << ":" << (error ? error->message : "");
        g_clear_error(&error);
        return nullptr;
    }
    GstElement *bin = gst_bin_new("audio-output");
    // Other layouts become two interleaved channels before the filter; after
    // it the key, the level and whatever the sink needs. The key comes after
    // the filter so that the filter sees the file's own sample format.
    // The vocal cut sits before the key: it needs the two channels as the
    // file has them.
    GstElement *chain[] = {makeElement("audioconvert", "filter-input"),
                           filter,
                           makeElement("audioconvert", "level-input"),
                           makeElement("audiokaraoke", "vocal-cut"),
                           makeElement("pitch", "key-shift"),
                           makeElement("volume", "output-level"),
                           makeElement("audioconvert", "sink-input"),
                           makeElement("audioresample", "sink-resample"),
                           sink};
    // Null entries (an element not installed, or no filter) are skipped, and a failed link is only
    // logged, so the chain is built as far as it goes.
    GstElement *previous = nullptr;
    for (GstElement *element : chain) {
        if (!element)
            continue;
        gst_bin_add(GST_BIN(bin), element);
        if (previous && !gst_element_link(previous, element))
            qCWarning(lcMedia) << "cannot link" << GST_ELEMENT_NAME(previous) << "to" << GST_ELEMENT_NAME(element);
        previous = element;
    }
    // Taken by position in the chain: null where that element is missing, and owned by the bin.
    m_vocalCutElement = chain[3];
    m_keyElement = chain[4];
    m_levelElement = chain[5];
    // The current vocal cut and key are applied now that their elements exist.
    applyVocalCut();
    applyKeyShift();
    // The bin's input is a ghost "sink" pad onto the first converter.
    GstPad *input = gst_element_get_static_pad(chain[0], "sink");
    gst_element_add_pad(bin, gst_ghost_pad_new("sink", input));
    gst_object_unref(input);
    return bin;
}

GstElement *GstMediaEngine::buildVideoOutput()
{
    GError *error = nullptr;
    GstElement *sink = gst_parse_bin_from_description(m_outputs.videoSink.toUtf8().constData(), TRUE, &error);
    // Returns null after logging on a parse failure; activate then leaves playbin's video-sink
    // unset.
    if (!sink) {
        qCCritical(lcMedia) << "video sink" << m_outputs.videoSink << ":" << (error ? error->message : "");
        g_clear_error(&error);
    }
    return sink;
}

void GstMediaEngine::setState(State state)
{
    // stateChanged is emitted only on an actual change.
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged(state);
}

GstBusSyncReply GstMediaEngine::onBusMessage(GstBus *, GstMessage *message, gpointer engine)
{
    static_cast<GstMediaEngine *>(engine)->handleBusMessage(message);
    // GST_BUS_DROP: the bus neither queues the message nor passes it on after this handler.
    return GST_BUS_DROP;
}

// Streaming thread (or whichever thread posted the message).
void GstMediaEngine::handleBusMessage(GstMessage *message)
{
    // The generation is read on arrival, so a later render or teardown makes the queued call
    // stale.
    const quint64 generation = m_generation.load();
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_ERROR: {
        GError *error = nullptr;
        gchar *debug = nullptr;
        gst_message_parse_error(message, &error, &debug);
        const MediaError mediaError = toMediaError(error);
        qCDebug(lcMedia) << "error from" << GST_OBJECT_NAME(GST_MESSAGE_SRC(message)) << mediaError.text() << debug;
        g_clear_error(&error);
        g_free(debug);
        {
            std::lock_guard lock(m_errorMutex);
            // Only the first error of a file is kept; a failed state change in startRender or run
            // reports it.
            if (!m_firstError)
                m_firstError = mediaError;
        }
        QMetaObject::invokeMethod(
            this, [this, generation, mediaError] { onError(generation, mediaError); }, Qt::QueuedConnection);
        break;
    }
    case GST_MESSAGE_ASYNC_DONE:
        // Only async-done from playbin itself counts as prerolled.
        if (GST_MESSAGE_SRC(message) == GST_OBJECT(m_playbin))
            QMetaObject::invokeMethod(
                this, [this, generation] { onPrerolled(generation); }, Qt::QueuedConnection);
        break;
    case GST_MESSAGE_EOS:
        QMetaObject::invokeMethod(
            this, [this, generation] { onEndOfStream(generation); }, Qt::QueuedConnection);
        break;
    case GST_MESSAGE_ELEMENT:
        // Handled right here, not queued, so the sink has its window before it draws.
        if (gst_is_video_overlay_prepare_window_handle_message(message))
            applyWindowTo(GST_ELEMENT(GST_MESSAGE_SRC(message)));
        break;
    default:
        break;
    }
}

// Streaming thread: the sink asks for its window just before it needs one.
void GstMediaEngine::applyWindowTo(GstElement *overlayElement)
{
    const guintptr window = m_windowId.load();
    if (!window)
        return;
    gst_video_overlay_set_window_handle(GST_VIDEO_OVERLAY(overlayElement), window);
    gst_video_overlay_handle_events(GST_VIDEO_OVERLAY(overlayElement), FALSE);
}

void GstMediaEngine::onError(quint64 generation, const MediaError &error)
{
    if (generation != m_generation.load() || !isActive())
        return;
    // During a render the error fails that render. Otherwise the pipeline stops, and the
    // generation bump keeps later errors of the same file from being reported again.
    if (m_rendering) {
        endRender(error);
        return;
    }
    qCInfo(lcMedia) << "stream error:" << error.text();
    gst_element_set_state(m_playbin, GST_STATE_NULL);
    ++m_generation; // one report per file
    setState(State::Stopped);
    emit streamErrorStopped(error.text(), error.code());
}

void GstMediaEngine::onEndOfStream(quint64 generation)
{
    // A stale generation (an earlier file, or stopped after an error) drops the end-of-stream
    // report.
    if (generation != m_generation.load() || !isActive())
        return;
    emit completed();
}
