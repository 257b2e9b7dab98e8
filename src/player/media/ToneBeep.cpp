/*
 * Plays a short sine tone through a GStreamer pipeline built from a launch string on each beep.
 * beep() tears down any earlier pipeline, parses and starts a new one, and installs a synchronous
 * bus handler. On end-of-stream or error that handler queues a call on the object's own thread
 * that tears the pipeline down and emits finished(). A generation counter, raised in every
 * teardown, lets a queued call from an older pipeline see that it is stale and do nothing.
 */
#include "player/media/ToneBeep.h"

#include "player/media/MediaLog.h"
#include "player/media/MediaPlatform.h"

namespace {
constexpr int Rate = 48000;
// 48000 / 100 is 480 samples, so each buffer lasts 10 ms and num-buffers = DurationMs / 10 sets
// the length: 250 ms is 25 buffers.
constexpr int SamplesPerBuffer = Rate / 100; // 10 ms
} // namespace

ToneBeep::ToneBeep(MediaOutputSettings outputs, QObject *parent)
    : QObject(parent)
    , m_outputs(std::move(outputs))
{
    ensureMediaPlatform();
}

ToneBeep::~ToneBeep()
{
    tearDown();
}

void ToneBeep::beep()
{
    tearDown();
    // A sine with a soft level, as many 10 ms buffers as the tone lasts.
    const QString description =
        QStringLiteral("audiotestsrc wave=sine freq=%1 volume=0.3 samplesperbuffer=%2 num-buffers=%3 "
                       "! audio/x-raw,rate=%4,channels=2 ! audioconvert ! audioresample ! %5")
            .arg(FrequencyHz)
            .arg(SamplesPerBuffer)
            .arg(DurationMs / 10)
            .arg(Rate)
            .arg(m_outputs.audioSink.isEmpty() ? QStringLiteral("autoaudiosink") : m_outputs.audioSink);
    GError *error = nullptr;
    GstElement *pipeline = gst_parse_launch(description.toUtf8().constData(), &error);
    if (!pipeline || error) {
        // gst_parse_launch can hand back a pipeline together with an error; both are released here
        // and finished() is still emitted.
        qCWarning(lcMedia) << "beep:" << (error ? error->message : "no pipeline");
        g_clear_error(&error);
        if (pipeline)
            gst_object_unref(pipeline);
        emit finished();
        return;
    }
    // gst_object_ref_sink takes over the floating reference from gst_parse_launch; tearDown drops
    // it.
    m_pipeline = GST_ELEMENT(gst_object_ref_sink(pipeline));
    GstBus *bus = gst_element_get_bus(m_pipeline);
    gst_bus_set_sync_handler(bus, &ToneBeep::onBusMessage, this, nullptr);
    gst_object_unref(bus);
    if (gst_element_set_state(m_pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        qCWarning(lcMedia) << "beep: the audio output did not start";
        tearDown();
        emit finished();
    }
}

// Streaming thread: the end of the tone, or an error, ends the beep on the
// user-interface thread.
GstBusSyncReply ToneBeep::onBusMessage(GstBus *, GstMessage *message, gpointer self)
{
    auto *beeper = static_cast<ToneBeep *>(self);
    const GstMessageType type = GST_MESSAGE_TYPE(message);
    if (type == GST_MESSAGE_EOS || type == GST_MESSAGE_ERROR) {
        // The generation read here is that of the pipeline sending the message; a teardown before
        // the queued call runs makes it stale.
        const quint64 generation = beeper->m_generation.load();
        QMetaObject::invokeMethod(
            beeper,
            [beeper, generation] {
                if (generation != beeper->m_generation.load())
                    return;
                beeper->tearDown();
                emit beeper->finished();
            },
            Qt::QueuedConnection);
    }
    // Every message is dropped after this check, so none is queued on the bus.
    return GST_BUS_DROP;
}

void ToneBeep::tearDown()
{
    if (!m_pipeline)
        return;
    gst_element_set_state(m_pipeline, GST_STATE_NULL);
    // Raised after the state goes to NULL, so any finished call this pipeline's handler has queued
    // is ignored.
    ++m_generation;
    GstBus *bus = gst_element_get_bus(m_pipeline);
    gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
    gst_object_unref(bus);
    gst_object_unref(m_pipeline);
    m_pipeline = nullptr;
}
