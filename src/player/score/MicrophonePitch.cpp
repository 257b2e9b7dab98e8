/*
 * Listens to a sound source on its own GStreamer pipeline and turns it into pitch frames. Each
 * appsink sample goes to takeSample on the streaming thread, where the Listener's PitchTracker
 * turns it into frames. The frames, errors and end of stream are then sent to the object's thread
 * as queued calls. The object owns the Listener, and stop sets the pipeline to NULL before freeing
 * it. The streaming side reaches the object only through a QPointer.
 */
#include "player/score/MicrophonePitch.h"

#include "player/score/PitchContour.h"
#include "player/score/PitchTracker.h"
#include "player/score/ScoreLog.h"
#include "shared/VenueError.h"

#include <QPointer>

#include <gst/app/gstappsink.h>
#include <gst/gst.h>

using namespace Qt::StringLiterals;

struct MicrophonePitch::Listener {
    QPointer<MicrophonePitch> owner;
    PitchTracker tracker;
    // The first buffer's timestamp in ms; -1 until a buffer arrives.
    qint64 firstMs = -1;
    qint64 frames = 0; // delivered so far
};

namespace {

GstFlowReturn takeSample(GstAppSink *sink, gpointer data)
{
    auto *state = static_cast<MicrophonePitch::Listener *>(data);
    GstSample *sample = gst_app_sink_pull_sample(sink);
    if (!sample)
        return GST_FLOW_EOS;
    GstBuffer *buffer = gst_sample_get_buffer(sample);
    GstMapInfo map;
    QList<float> midi;
    if (buffer && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
        if (state->firstMs < 0)
            state->firstMs = GST_BUFFER_PTS_IS_VALID(buffer) ? qint64(GST_BUFFER_PTS(buffer) / GST_MSECOND) : 0;
        // The bytes are read as mono 32-bit floats, as the caps in pipelineFor require; a partial
        // hop stays in the tracker until the next buffer completes it.
        state->tracker.feed(reinterpret_cast<const float *>(map.data), map.size / sizeof(float), midi);
        gst_buffer_unmap(buffer, &map);
    }
    gst_sample_unref(sample);
    if (!midi.isEmpty()) {
        // Frame times come from the frame count, not from each buffer's timestamp: with the first
        // buffer at 2000 ms and 10 frames already delivered, the next batch starts at 2000 + 10 ×
        // 16 = 2160.
        const qint64 at = state->firstMs + state->frames * PitchContour::HopMs;
        state->frames += midi.size();
        // The lambda keeps its own copy of the frames and runs on the owner's thread; with the
        // owner as the context object, Qt drops the call if the owner is gone.
        if (MicrophonePitch *owner = state->owner.data())
            QMetaObject::invokeMethod(
                owner, [owner, at, midi] { emit owner->heard(at, midi); }, Qt::QueuedConnection);
    }
    return GST_FLOW_OK;
}

} // namespace

MicrophonePitch::MicrophonePitch(QObject *parent)
    : QObject(parent)
{}

MicrophonePitch::~MicrophonePitch()
{
    stop();
}

QString MicrophonePitch::pipelineFor(const QString &source)
{
    // An empty or blank source falls back to the desktop's default input.
    const QString from = source.trimmed().isEmpty() ? u"autoaudiosrc"_s : source.trimmed();
    return from
           + u" ! queue ! audioconvert ! audioresample quality=0 ! audio/x-raw,format=F32LE,layout=interleaved,channels=1,rate=%1"
             u" ! appsink name=heard sync=false"_s.arg(PitchTracker::SampleRate);
}

void MicrophonePitch::start(const QString &source)
{
    // A running pipeline is torn down first, so each call starts afresh.
    stop();
    if (!gst_is_initialized())
        gst_init(nullptr, nullptr);
    const QString description = pipelineFor(source);
    GError *error = nullptr;
    GstElement *pipeline = gst_parse_launch(description.toUtf8().constData(), &error);
    // A pipeline can come back together with an error; either way it is released before throwing.
    if (error || !pipeline) {
        const QString why = error ? QString::fromUtf8(error->message) : QString();
        g_clear_error(&error);
        if (pipeline)
            gst_object_unref(pipeline);
        throw VenueError(u"The singer's sound input cannot be opened."_s, description + u": "_s + why);
    }
    // The listener must exist before the callbacks are set, because the sink gets its raw pointer
    // as user data.
    m_listener = std::make_unique<Listener>();
    m_listener->owner = this;
    GstElement *sink = gst_bin_get_by_name(GST_BIN(pipeline), "heard");
    GstAppSinkCallbacks callbacks{};
    callbacks.new_sample = takeSample;
    gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, m_listener.get(), nullptr);
    gst_object_unref(sink);

    GstBus *bus = gst_element_get_bus(pipeline);
    // The bus handler runs on the thread that posts the message, so it holds its own heap
    // QPointer, freed by the destroy notify, and reaches the object only through queued calls.
    QPointer<MicrophonePitch> self(this);
    gst_bus_set_sync_handler(
        bus,
        [](GstBus *, GstMessage *message, gpointer data) -> GstBusSyncReply {
            auto *owner = static_cast<QPointer<MicrophonePitch> *>(data);
            MicrophonePitch *target = owner->data();
            if (!target)
                return GST_BUS_DROP;
            if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS) {
                QMetaObject::invokeMethod(
                    target, [target] { emit target->ended(); }, Qt::QueuedConnection);
            } else if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
                GError *e = nullptr;
                gst_message_parse_error(message, &e, nullptr);
                const QString text = e ? QString::fromUtf8(e->message) : QString();
                g_clear_error(&e);
                QMetaObject::invokeMethod(
                    target, [target, text] { emit target->failed(text); }, Qt::QueuedConnection);
            }
            // Every message is dropped once seen, so nothing queues up on the bus.
            return GST_BUS_DROP;
        },
        new QPointer<MicrophonePitch>(self),
        [](gpointer data) { delete static_cast<QPointer<MicrophonePitch> *>(data); });
    gst_object_unref(bus);

    // Set before the state change so that stop can tear down a pipeline that fails to start.
    m_pipeline = pipeline;
    if (gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        stop();
        throw VenueError(u"The singer's sound input cannot be opened."_s, description);
    }
    qCDebug(lcScore) << "listening:" << description;
}

void MicrophonePitch::stop()
{
    if (!m_pipeline)
        return;
    // Setting NULL waits for the streaming threads, so nothing touches the
    // listener after this.
    gst_element_set_state(m_pipeline, GST_STATE_NULL);
    gst_object_unref(m_pipeline);
    m_pipeline = nullptr;
    // Freed only after the streaming threads have stopped, because takeSample holds its raw
    // pointer.
    m_listener.reset();
}
