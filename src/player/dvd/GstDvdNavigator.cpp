/*
 * Plays a DVD folder on the GStreamer media engine and carries the guest's commands to it.
 * playDvd() reads the disc with DvdDisc, has the engine render it asynchronously and puts a probe
 * on the source element "dvdsrc". The probe runs on the streaming thread and writes what the
 * source reports into Shared: stream tables, title, chapter and menu state. It also rewrites the
 * source's track changes so the guest's audio and subpicture choices hold. Commands that can block
 * go through a DvdCommandQueue, and a timer drives scanning as a series of seeks. Shared is owned
 * both by the navigator and by the probe, so the probe may outlive the navigator.
 */
#include "player/dvd/GstDvdNavigator.h"

#include "player/dvd/DvdLog.h"
#include "player/media/GstMediaEngine.h"

#include <QFileInfo>

#include <gst/video/navigation.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <mutex>

using namespace Qt::StringLiterals;

namespace {

// The structure name of the source's DVD events, both those read in the probe and those built
// here.
constexpr const char *DvdStructure = "application/x-gst-dvd";

// Builds the same custom event the source sends on a track change; it is used both as a
// replacement in the probe and as a command through sendToSource().
GstEvent *audioTrackEvent(int logical, int physical)
{
    GstStructure *s = gst_structure_new(DvdStructure, "event", G_TYPE_STRING, "dvd-set-audio-track", "logical-id",
                                        G_TYPE_INT, logical, "physical-id", G_TYPE_INT, physical, nullptr);
    return gst_event_new_custom(GST_EVENT_CUSTOM_DOWNSTREAM, s);
}

GstEvent *subpictureTrackEvent(int logical, int physical, bool forcedOnly)
{
    GstStructure *s = gst_structure_new(DvdStructure, "event", G_TYPE_STRING, "dvd-set-subpicture-track", "logical-id",
                                        G_TYPE_INT, logical, "physical-id", G_TYPE_INT, physical, "forced-only",
                                        G_TYPE_BOOLEAN, forcedOnly, nullptr);
    return gst_event_new_custom(GST_EVENT_CUSTOM_DOWNSTREAM, s);
}

// The fallback is also returned when the field exists but is not an integer.
int intField(const GstStructure *s, const char *name, int fallback)
{
    gint value = fallback;
    return gst_structure_get_int(s, name, &value) ? value : fallback;
}

} // namespace

// What the streaming thread and the user-interface thread share: the
// guest's choices, what the source last said, and where the disc is.
struct GstDvdNavigator::Shared {
    std::mutex mutex;
    // Written and read under the mutex; onTags only queues a chapter call while this is set.
    GstDvdNavigator *receiver = nullptr; // null once the navigator is gone
    int chosenAudio = -1;
    int chosenSubpicture = -1;
    int subpicturesShown = -1; // -1: as the disc says, 0 off, 1 on
    int currentAudio = -1;
    int currentSubpicture = -1;
    bool subpicturesDisabled = true;
    // Indexed by the logical stream number; the value is the source's physical substream for the
    // current title.
    std::array<int, 8> audioStreams{};       // MPEG substream of each audio stream, -1 none
    std::array<int, 32> subpictureStreams{}; // the same for subpictures
    bool pal = true;
    bool widescreen = false;
    bool inMenu = true;
    int title = 0;
    int chapter = 0;
    bool scanAtEnd = false; // a scan reached the start or the end of the title

    // The arrays start at -1, not 0, because 0 is a valid substream.
    Shared()
    {
        audioStreams.fill(-1);
        subpictureStreams.fill(-1);
    }

    static GstPadProbeReturn onSourceEvent(GstPad *pad, GstPadProbeInfo *info, gpointer self);
    GstEvent *onDvdEvent(GstEvent *event);
    void onTags(GstEvent *event);
};

// Streaming thread: every event the DVD source sends downstream.
GstPadProbeReturn GstDvdNavigator::Shared::onSourceEvent(GstPad *, GstPadProbeInfo *info, gpointer self)
{
    // `self` is the heap shared_ptr handed to gst_pad_add_probe, so Shared lives as long as the
    // probe does.
    Shared *shared = static_cast<std::shared_ptr<Shared> *>(self)->get();
    GstEvent *event = GST_PAD_PROBE_INFO_EVENT(info);
    switch (GST_EVENT_TYPE(event)) {
    case GST_EVENT_CUSTOM_DOWNSTREAM:
    case GST_EVENT_CUSTOM_DOWNSTREAM_OOB:
        // A replacement takes the original's place in the probe info after the original is
        // released; returning OK lets either one pass downstream.
        if (GstEvent *replacement = shared->onDvdEvent(event)) {
            gst_event_unref(event);
            GST_PAD_PROBE_INFO_DATA(info) = replacement;
        }
        break;
    case GST_EVENT_TAG:
        shared->onTags(event);
        break;
    default:
        break;
    }
    return GST_PAD_PROBE_OK;
}

// Records what the source says of its streams and puts the guest's choice
// into every stream change it sends. Returns the event to send instead, or null.
GstEvent *GstDvdNavigator::Shared::onDvdEvent(GstEvent *event)
{
    const GstStructure *s = gst_event_get_structure(event);
    if (!s || !gst_structure_has_name(s, DvdStructure))
        return nullptr;
    const gchar *kind = gst_structure_get_string(s, "event");
    if (!kind)
        return nullptr;
    std::lock_guard lock(mutex);
    // Each stream table is rebuilt in full; a stream the source does not name reads -1. The video
    // flags keep their old value when absent.
    if (std::strcmp(kind, "dvd-lang-codes") == 0) {
        char name[32];
        for (size_t i = 0; i < audioStreams.size(); ++i) {
            std::snprintf(name, sizeof name, "audio-%d-stream", int(i));
            audioStreams[i] = intField(s, name, -1);
        }
        for (size_t j = 0; j < subpictureStreams.size(); ++j) {
            std::snprintf(name, sizeof name, "subpicture-%d-stream", int(j));
            subpictureStreams[j] = intField(s, name, -1);
        }
        gboolean flag = FALSE;
        if (gst_structure_get_boolean(s, "video-pal-format", &flag))
            pal = flag;
        if (gst_structure_get_boolean(s, "video-widescreen", &flag))
            widescreen = flag;
        return nullptr;
    }
    // Example: the guest chose 1 and audioStreams[1] is 3; the source sends logical 0, physical 2,
    // and the probe replaces it with logical 1, physical 3. If the choice is not on this title,
    // the source's stream is kept and the choice waits for a later title.
    if (std::strcmp(kind, "dvd-set-audio-track") == 0) {
        const int logical = intField(s, "logical-id", -1);
        const int physical = intField(s, "physical-id", -1);
        const bool chosenExists =
            chosenAudio >= 0 && chosenAudio < int(audioStreams.size()) && audioStreams[size_t(chosenAudio)] >= 0;
        if (!chosenExists) {
            currentAudio = logical;
            return nullptr;
        }
        currentAudio = chosenAudio;
        const int wanted = audioStreams[size_t(chosenAudio)];
        if (physical == wanted && logical == chosenAudio)
            return nullptr;
        qCDebug(lcDvd) << "audio stream" << logical << "kept at" << chosenAudio;
        return audioTrackEvent(chosenAudio, wanted);
    }
    // The chosen stream replaces the source's; a replacement is made only if the physical stream
    // or the forced-only flag differs.
    if (std::strcmp(kind, "dvd-set-subpicture-track") == 0) {
        int logical = intField(s, "logical-id", -1);
        int physical = intField(s, "physical-id", -1);
        gboolean forced = FALSE;
        gst_structure_get_boolean(s, "forced-only", &forced);
        bool forcedOnly = forced;
        bool changed = false;
        if (chosenSubpicture >= 0 && chosenSubpicture < int(subpictureStreams.size())
            && subpictureStreams[size_t(chosenSubpicture)] >= 0) {
            changed = physical != subpictureStreams[size_t(chosenSubpicture)];
            logical = chosenSubpicture;
            physical = subpictureStreams[size_t(chosenSubpicture)];
        }
        // A guest's on or off overrides the disc: off (0) forces forced-only, on (1) clears it.
        if (subpicturesShown >= 0 && forcedOnly != (subpicturesShown == 0)) {
            forcedOnly = subpicturesShown == 0;
            changed = true;
        }
        // The source flags a stream that is not shown in the number's top bit.
        currentSubpicture = logical & 0x1f;
        subpicturesDisabled = forcedOnly;
        // Null lets the source's own event pass unchanged.
        return changed ? subpictureTrackEvent(logical, physical, forcedOnly) : nullptr;
    }
    return nullptr;
}

// The source names where the disc is in its title tag: "DVD Menu", or
// "Title <t>, Chapter <c>" (and more after that).
void GstDvdNavigator::Shared::onTags(GstEvent *event)
{
    GstTagList *tags = nullptr;
    gst_event_parse_tag(event, &tags);
    gchar *text = nullptr;
    if (!tags || !gst_tag_list_get_string(tags, GST_TAG_TITLE, &text))
        return;
    int t = 0;
    int c = 0;
    // Both numbers must parse: "Title 3, Chapter 7" gives 3 and 7, while a title tag without a
    // chapter matches neither form.
    const bool isTitle = std::sscanf(text, "Title %d, Chapter %d", &t, &c) == 2;
    const bool isMenu = g_str_has_prefix(text, "DVD Menu");
    g_free(text);
    // Any other title text leaves the recorded position as it was.
    if (!isTitle && !isMenu)
        return;
    std::lock_guard lock(mutex);
    inMenu = isMenu;
    title = isTitle ? t : 0;
    chapter = isTitle ? c : 0;
    // This runs on the streaming thread, so the chapter report is queued to the navigator's
    // thread.
    if (isTitle && receiver) {
        GstDvdNavigator *navigator = receiver;
        QMetaObject::invokeMethod(
            navigator, [navigator, t, c] { navigator->onChapter(t, c); }, Qt::QueuedConnection);
    }
}

GstDvdNavigator::GstDvdNavigator(GstMediaEngine &engine, QObject *parent)
    : QObject(parent)
    , m_engine(engine)
    , m_shared(std::make_shared<Shared>())
    , m_commands(CommandLimitMs)
{
    // Set here and cleared in the destructor, both under the mutex used by onTags.
    m_shared->receiver = this;
    m_scan.setInterval(ScanStepMs);
    connect(&m_scan, &QTimer::timeout, this, &GstDvdNavigator::scanStep);
    connect(&m_engine, &MediaEngine::renderReady, this, &GstDvdNavigator::onRenderReady);
    connect(&m_engine, &MediaEngine::renderFailed, this, &GstDvdNavigator::onRenderFailed);
    // NotInitialised means the pipeline is gone, so the source reference is dropped.
    connect(&m_engine, &MediaEngine::stateChanged, this, [this](MediaEngine::State state) {
        if (state == MediaEngine::State::NotInitialised) {
            dropSource();
        } else if (state == MediaEngine::State::Stopped && !m_loading && m_started) {
            // Stopped or cleared: the disc is no longer there to command.
            m_started = false;
            m_scan.stop();
        }
    });
    // A stall is reported only while a disc is loading or playing.
    connect(&m_commands, &DvdCommandQueue::stalled, this, [this](const QByteArray &command) {
        if (!m_started && !m_loading)
            return;
        if (onFailed)
            onFailed(MediaError(u"The DVD did not answer (%1) in time."_s.arg(QString::fromLatin1(command)),
                                MediaError::Timeout));
    });
}

// The receiver is cleared first, so the streaming thread queues no chapter calls while the source
// is released.
GstDvdNavigator::~GstDvdNavigator()
{
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->receiver = nullptr;
    }
    dropSource();
}

QString GstDvdNavigator::volumeInvalidText()
{
    return u"The specified DVD volume to be played does not exist."_s;
}

QString GstDvdNavigator::volumeUnknownText()
{
    return u"No DVD volume is specified or isn't found."_s;
}

QString GstDvdNavigator::streamsFailedText()
{
    return u"Can't render one or more stream."_s;
}

bool GstDvdNavigator::hasControl() const
{
    // All four checks must pass: a started disc, a source reference, an active engine and the
    // engine in DVD mode.
    return m_started && m_source && m_engine.isActive() && m_engine.mode() == MediaEngine::Mode::Dvd;
}

// This releases the reference from gst_bin_get_by_name; the probe keeps its own reference to
// Shared.
void GstDvdNavigator::dropSource()
{
    m_scan.stop();
    m_started = false;
    m_loading = false;
    m_speed = 1.0;
    if (m_source) {
        gst_object_unref(m_source);
        m_source = nullptr;
    }
}

// With a disc already in control this only resumes. An empty path reuses the last folder, which
// resumeDvd() relies on.
void GstDvdNavigator::playDvd(const QString &ifoPath)
{
    if (hasControl()) {
        // Resume: out of a pause or a scan, at normal speed.
        m_scan.stop();
        m_speed = 1.0;
        m_engine.run();
        return;
    }
    const QString folder = ifoPath.isEmpty() ? m_lastFolder : QFileInfo(ifoPath).absolutePath();
    DvdDisc disc = DvdDisc::read(folder);
    // The folder is remembered even when invalid, so a later resume tries it again.
    if (!disc.isValid()) {
        qCWarning(lcDvd) << "DVD not loaded:" << disc.detail();
        m_lastFolder = folder;
        const QString text =
            disc.status() == DvdDisc::Status::VolumeUnknown ? volumeUnknownText() : volumeInvalidText();
        // Told after this call returns, as every outcome of a disc.
        QMetaObject::invokeMethod(
            this, [this, text] { partlyRendered({text}); }, Qt::QueuedConnection);
        return;
    }
    dropSource();
    m_disc = std::move(disc);
    m_lastFolder = folder;
    {
        // Everything the previous disc reported is cleared. The audio choice is not reset here, so
        // it carries over to the next disc.
        std::lock_guard lock(m_shared->mutex);
        m_shared->chosenSubpicture = -1;
        m_shared->subpicturesShown = -1;
        m_shared->currentAudio = m_shared->currentSubpicture = -1;
        m_shared->subpicturesDisabled = true;
        m_shared->audioStreams.fill(-1);
        m_shared->subpictureStreams.fill(-1);
        m_shared->inMenu = true;
        m_shared->title = m_shared->chapter = 0;
    }
    // The engine is switched to DVD mode only when inactive; an engine already active in another
    // mode fails the check below and throws.
    if (!m_engine.isActive()) {
        m_engine.setMode(MediaEngine::Mode::Dvd);
        m_engine.activate();
    }
    if (!m_engine.isActive() || m_engine.mode() != MediaEngine::Mode::Dvd)
        throw MediaError(u"The DVD pipeline could not be made."_s, MediaError::NoPipeline);
    qCInfo(lcDvd) << "loading the DVD in" << m_disc.devicePath();
    // Set before rendering starts, so onRenderReady and onRenderFailed accept the outcome.
    m_loading = true;
    m_engine.renderDvdAsync(m_disc.devicePath());
    attachProbe();
}

// The DVD source exists once the pipeline started opening the disc.
void GstDvdNavigator::attachProbe()
{
    GstElement *pipeline = m_engine.pipeline();
    if (!pipeline)
        return;
    // The reference returned here is kept in m_source and released in dropSource().
    m_source = gst_bin_get_by_name(GST_BIN(pipeline), "dvdsrc");
    if (!m_source) {
        qCWarning(lcDvd) << "no DVD source in the pipeline";
        return;
    }
    GstPad *pad = gst_element_get_static_pad(m_source, "src");
    if (!pad)
        return;
    // The probe's user data is a heap copy of the shared_ptr; the destroy notify deletes it when
    // the probe goes away.
    gst_pad_add_probe(pad, GstPadProbeType(GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM), &Shared::onSourceEvent,
                      new std::shared_ptr<Shared>(m_shared),
                      [](gpointer data) { delete static_cast<std::shared_ptr<Shared> *>(data); });
    gst_object_unref(pad);
}

void GstDvdNavigator::onRenderReady()
{
    // Ready reports for other media, or after loading ended, are ignored.
    if (!m_loading || m_engine.mode() != MediaEngine::Mode::Dvd)
        return;
    m_loading = false;
    gint videoStreams = 0;
    if (GstElement *pipeline = m_engine.pipeline())
        g_object_get(pipeline, "n-video", &videoStreams, nullptr);
    // With no video stream or no source, the engine is cleared and the outcome is reported as
    // partly rendered.
    if (videoStreams == 0 || !m_source) {
        partlyRendered({streamsFailedText()});
        return;
    }
    m_started = true;
    m_speed = 1.0;
    try {
        m_engine.run();
    } catch (const MediaError &error) {
        m_started = false;
        qCWarning(lcDvd) << "DVD does not run:" << error.logText();
        if (onFailed)
            onFailed(error);
        return;
    }
    qCInfo(lcDvd) << "DVD playing";
}

void GstDvdNavigator::onRenderFailed(const QString &description, quint32 code)
{
    // Failures of other media are not this navigator's to report.
    if (!m_loading)
        return;
    m_loading = false;
    const MediaError error(description, code);
    qCWarning(lcDvd) << "DVD not loaded:" << error.logText();
    if (onFailed)
        onFailed(error);
}

void GstDvdNavigator::partlyRendered(const QStringList &messages)
{
    for (const QString &message : messages)
        qCWarning(lcDvd).noquote() << "DVD:" << message;
    // The engine is cleared before the callback, so the caller sees the pipeline already stopped.
    m_engine.clear();
    m_started = false;
    if (onPartlyRendered)
        onPartlyRendered(messages);
}

void GstDvdNavigator::onChapter(int title, int chapter)
{
    // Chapter reports that arrive after stopping are dropped.
    if (!m_started && !m_loading)
        return;
    qCInfo(lcDvd) << "title" << title << "chapter" << chapter;
    emit m_engine.dvdChapterStarted(title, chapter);
}

void GstDvdNavigator::resumeDvd()
{
    playDvd(QString());
}

// Takes ownership of `event`: it is released here without a source, otherwise by the send on the
// command thread.
void GstDvdNavigator::sendToSource(const QByteArray &name, GstEvent *event)
{
    if (!m_source) {
        gst_event_unref(event);
        return;
    }
    // The extra reference keeps the source alive for the queued command even if dropSource() runs
    // first.
    GstElement *source = GST_ELEMENT(gst_object_ref(m_source));
    m_commands.post(name, [source, event, name] {
        bool handled = false;
        if (GST_EVENT_IS_UPSTREAM(event)) {
            // Navigation reaches the source's pad as it would from the sinks.
            if (GstPad *pad = gst_element_get_static_pad(source, "src")) {
                handled = gst_pad_send_event(pad, event);
                gst_object_unref(pad);
            } else {
                gst_event_unref(event);
            }
        } else {
            handled = gst_element_send_event(source, event);
        }
        if (!handled)
            qCDebug(lcDvd) << "the DVD source did not take" << name;
        gst_object_unref(source);
    });
}

// The same ownership as sendToSource(), but the event goes to the pipeline.
void GstDvdNavigator::sendToPipeline(const QByteArray &name, GstEvent *event)
{
    GstElement *pipeline = m_engine.pipeline();
    if (!pipeline) {
        gst_event_unref(event);
        return;
    }
    pipeline = GST_ELEMENT(gst_object_ref(pipeline));
    m_commands.post(name, [pipeline, event] {
        gst_element_send_event(pipeline, event);
        gst_object_unref(pipeline);
    });
}

void GstDvdNavigator::showRootMenu()
{
    // Each navigation command ends a scan and returns to normal speed before it is sent.
    if (!hasControl())
        return;
    m_scan.stop();
    m_speed = 1.0;
    sendToSource("root menu", gst_navigation_event_new_command(GST_NAVIGATION_COMMAND_DVD_ROOT_MENU));
}

void GstDvdNavigator::nextChapter()
{
    if (!hasControl())
        return;
    m_scan.stop();
    m_speed = 1.0;
    sendToSource("next chapter", gst_navigation_event_new_key_press("period", GST_NAVIGATION_MODIFIER_NONE));
}

void GstDvdNavigator::previousChapter()
{
    if (!hasControl())
        return;
    m_scan.stop();
    m_speed = 1.0;
    sendToSource("previous chapter", gst_navigation_event_new_key_press("comma", GST_NAVIGATION_MODIFIER_NONE));
}

// Scanning steps through the title: every ScanStepMs a jump of `speed`
// times that far, forwards or back, playing on at normal speed from where it
// lands. Neither a faster rate (the key shift in the audio output
// stretches it back to real time) nor playing backwards (the source cannot)
// works on the DVD pipeline.
void GstDvdNavigator::startScan(double speed)
{
    if (!hasControl())
        return;
    // Checked before the scan starts; scanStep() checks it again at every step.
    if (inMenu()) {
        // A seek in a menu leaves the pipeline waiting for ever.
        qCInfo(lcDvd) << "no scan in a menu";
        return;
    }
    {
        std::lock_guard lock(m_shared->mutex);
        // Cleared so that a scan after one that reached an end can run.
        m_shared->scanAtEnd = false;
    }
    m_speed = speed;
    m_scan.start();
}

void GstDvdNavigator::fastForward(double speed)
{
    startScan(speed);
}

void GstDvdNavigator::rewind(double speed)
{
    startScan(-speed);
}

void GstDvdNavigator::scanStep()
{
    bool atEnd = false;
    {
        std::lock_guard lock(m_shared->mutex);
        atEnd = m_shared->scanAtEnd;
    }
    // A speed of exactly 1.0 means no scan, so resuming or any navigation ends the timer.
    if (!hasControl() || inMenu() || atEnd || m_speed == 1.0) {
        m_scan.stop();
        m_speed = 1.0;
        return;
    }
    // Ticks are skipped while the queue is busy, so seeks never pile up behind a slow one.
    if (!m_commands.isIdle())
        return; // the last step has not landed yet
    GstElement *pipeline = GST_ELEMENT(gst_object_ref(m_engine.pipeline()));
    // At speed -2 each step jumps back twice ScanStepMs; at speed 4, forward four times it.
    const gint64 jump = gint64(m_speed * ScanStepMs) * GST_MSECOND;
    m_commands.post("scan", [pipeline, jump, shared = m_shared] {
        gint64 position = 0;
        gint64 duration = 0;
        if (gst_element_query_position(pipeline, GST_FORMAT_TIME, &position)) {
            // Example: at position 1 s a jump of -3 s clamps to 0; the seek to 0 happens and the
            // scan ends there.
            gint64 target = std::max<gint64>(0, position + jump);
            bool end = target == 0;
            // Forwards, the last half second plays as it is, up to the end.
            if (jump > 0 && gst_element_query_duration(pipeline, GST_FORMAT_TIME, &duration) && duration > 0
                && target >= duration - GST_SECOND / 2) {
                // Keeping the target at the position skips the seek, and the end flag stops the
                // timer on its next tick.
                target = position;
                end = true;
            }
            if (target != position)
                gst_element_seek(pipeline, 1.0, GST_FORMAT_TIME,
                                 GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_KEY_UNIT), GST_SEEK_TYPE_SET, target,
                                 GST_SEEK_TYPE_NONE, GST_CLOCK_TIME_NONE);
            if (end) {
                std::lock_guard lock(shared->mutex);
                shared->scanAtEnd = true;
            }
        }
        gst_object_unref(pipeline);
    });
}

void GstDvdNavigator::selectDvdAudioStream(int index)
{
    // The bounds match the 8 entries of audioStreams.
    if (index < 0 || index >= 8)
        return;
    int physical = index;
    {
        std::lock_guard lock(m_shared->mutex);
        // The choice is stored even if this title lacks the stream; the probe applies it when a
        // title has it.
        m_shared->chosenAudio = index;
        if (m_shared->audioStreams[size_t(index)] < 0)
            return; // not on this title: the choice waits for one that has it
        physical = m_shared->audioStreams[size_t(index)];
    }
    if (hasControl())
        sendToSource("audio stream", audioTrackEvent(index, physical));
}

void GstDvdNavigator::selectSubpictureStream(int index)
{
    if (index < 0 || index >= 32)
        return;
    // No event is sent here; the choice takes effect at the source's next subpicture change,
    // rewritten by the probe.
    std::lock_guard lock(m_shared->mutex);
    m_shared->chosenSubpicture = index;
}

void GstDvdNavigator::setSubpicturesShown(bool shown)
{
    int logical = 0;
    int physical = -1;
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->subpicturesShown = shown ? 1 : 0;
        // The guest's choice comes first, then the current stream, then stream 0.
        logical =
            m_shared->chosenSubpicture >= 0 ? m_shared->chosenSubpicture : std::max(0, m_shared->currentSubpicture);
        if (logical < int(m_shared->subpictureStreams.size()))
            physical = m_shared->subpictureStreams[size_t(logical)];
    }
    // Nothing is sent when that stream is not on this title; the probe applies the on or off at
    // the next change.
    if (hasControl() && physical >= 0)
        sendToSource("subpictures", subpictureTrackEvent(logical, physical, !shown));
}

QPointF GstDvdNavigator::framePoint(QPointF point, QSizeF windowSize) const
{
    std::lock_guard lock(m_shared->mutex);
    // The DVD frame is 720 wide, 576 lines for PAL or 480 otherwise, with a 16:9 or 4:3 display
    // shape.
    const QSizeF frame(720, m_shared->pal ? 576 : 480);
    return toFramePoint(point, windowSize, frame, m_shared->widescreen ? 16.0 / 9.0 : 4.0 / 3.0);
}

void GstDvdNavigator::selectButtonAt(QPointF point, QSizeF windowSize)
{
    if (!hasControl())
        return;
    const QPointF at = framePoint(point, windowSize);
    sendToSource("mouse move", gst_navigation_event_new_mouse_move(at.x(), at.y(), GST_NAVIGATION_MODIFIER_NONE));
}

void GstDvdNavigator::activateButtonAt(QPointF point, QSizeF windowSize)
{
    if (!hasControl())
        return;
    const QPointF at = framePoint(point, windowSize);
    // The source takes the first button's release only; any button of ours counts.
    sendToSource("mouse click", gst_navigation_event_new_mouse_move(at.x(), at.y(), GST_NAVIGATION_MODIFIER_NONE));
    sendToSource("mouse click",
                 gst_navigation_event_new_mouse_button_release(1, at.x(), at.y(), GST_NAVIGATION_MODIFIER_NONE));
}

std::optional<DvdAudioAttributes> GstDvdNavigator::audioAttributes(int index) const
{
    // In a menu the title is 0, so titleSetOf gives 0, titleSet gives null, and the answer is
    // nullopt.
    const DvdDisc::TitleSet *set = m_disc.titleSet(m_disc.titleSetOf(currentTitle()));
    if (!hasControl() || !set || index < 0 || index >= set->audio.size())
        return std::nullopt;
    return set->audio.at(index);
}

std::optional<QString> GstDvdNavigator::subpictureLanguage(int index) const
{
    const DvdDisc::TitleSet *set = m_disc.titleSet(m_disc.titleSetOf(currentTitle()));
    if (!hasControl() || !set || index < 0 || index >= set->subpictureLanguages.size())
        return std::nullopt;
    return set->subpictureLanguages.at(index);
}

int GstDvdNavigator::currentAudioStream() const
{
    // These getters lock because the streaming thread writes the fields.
    std::lock_guard lock(m_shared->mutex);
    return m_shared->currentAudio;
}

int GstDvdNavigator::currentSubpictureStream() const
{
    std::lock_guard lock(m_shared->mutex);
    return m_shared->currentSubpicture;
}

bool GstDvdNavigator::subpicturesDisabled() const
{
    std::lock_guard lock(m_shared->mutex);
    return m_shared->subpicturesDisabled;
}

bool GstDvdNavigator::inMenu() const
{
    std::lock_guard lock(m_shared->mutex);
    return m_shared->inMenu;
}

int GstDvdNavigator::currentTitle() const
{
    std::lock_guard lock(m_shared->mutex);
    return m_shared->title;
}

int GstDvdNavigator::currentChapter() const
{
    std::lock_guard lock(m_shared->mutex);
    return m_shared->chapter;
}
