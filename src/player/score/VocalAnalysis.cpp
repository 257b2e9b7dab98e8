/*
 * Decodes a song file with a GStreamer pipeline into stereo float buffers, one per audio stream,
 * at the pitch tracker's rate, then tracks the pitch of a difference signal. analyse() builds a
 * uridecodebin, and its pad-added handler addBranch() attaches a convert, resample and appsink
 * chain to each of up to two audio pads. takeSample() appends each buffer's frames to its branch
 * on streaming threads. analyse() waits on the bus for end of stream or an error, checking the
 * stop flag every 100 ms. It then subtracts the second stream from the first, or one side of a
 * lone stream from the other, and passes the two signals to analyseDifference().
 */
#include "player/score/VocalAnalysis.h"

#include "player/score/PitchTracker.h"
#include "player/score/ScoreLog.h"
#include "shared/DecodedAudio.h"
#include "shared/VenueError.h"

#include <QFileInfo>
#include <QUrl>

#include <gst/app/gstappsink.h>
#include <gst/gst.h>

#include <memory>
#include <mutex>
#include <vector>

namespace VocalAnalysis {

namespace {

// One decoded audio stream, as two channels at the tracker's rate. Filled on
// its own streaming thread, read after the end of the stream.
struct Branch {
    // left and right always grow together, one sample each per frame, so they stay the same
    // length.
    std::vector<float> left;
    std::vector<float> right;
};

// Shared by analyse() and the pad-added handler. The mutex guards branches, which pads add to from
// streaming threads and analyse() reads after stopping the pipeline.
struct Decoding {
    GstElement *pipeline = nullptr;
    std::mutex mutex;
    std::vector<std::unique_ptr<Branch>> branches; // in the order the streams came
};

GstFlowReturn takeSample(GstAppSink *sink, gpointer data)
{
    auto *branch = static_cast<Branch *>(data);
    GstSample *sample = gst_app_sink_pull_sample(sink);
    // Without a sample, the sink is stopping or at its end, so this branch's stream ends.
    if (!sample)
        return GST_FLOW_EOS;
    GstBuffer *buffer = gst_sample_get_buffer(sample);
    GstMapInfo map;
    // A buffer that cannot be mapped adds nothing, and the stream goes on.
    if (buffer && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
        const auto *samples = reinterpret_cast<const float *>(map.data);
        // The sink's caps fix interleaved two-channel F32LE, so one frame is two floats. A
        // 4096-byte buffer, for example, holds 512 frames.
        const std::size_t frames = map.size / (2 * sizeof(float));
        for (std::size_t i = 0; i < frames; ++i) {
            branch->left.push_back(samples[2 * i]);
            branch->right.push_back(samples[2 * i + 1]);
        }
        gst_buffer_unmap(buffer, &map);
    }
    gst_sample_unref(sample);
    return GST_FLOW_OK;
}

// Every audio stream the decoder offers gets a branch of its own: the
// converter, the resampler and a sink that keeps the samples.
void addBranch(GstElement *, GstPad *pad, gpointer data)
{
    auto *decoding = static_cast<Decoding *>(data);
    // Pads that carry no audio get no branch.
    if (!DecodedAudio::isAudioPad(pad))
        return;
    Branch *branch = nullptr;
    {
        const std::lock_guard lock(decoding->mutex);
        // A third or later stream gets no branch, and its pad is left unlinked.
        if (decoding->branches.size() >= 2) // the vocal and the karaoke stream are enough
            return;
        // Each branch is heap-held, so its address stays stable when the vector grows. The sink
        // callback keeps that raw pointer.
        decoding->branches.push_back(std::make_unique<Branch>());
        branch = decoding->branches.back().get();
    }
    GstElement *convert = gst_element_factory_make("audioconvert", nullptr);
    GstElement *resample = gst_element_factory_make("audioresample", nullptr);
    GstElement *sink = gst_element_factory_make("appsink", nullptr);
    // The shortest filter: a pitch tracker needs no studio resampling.
    g_object_set(resample, "quality", 0, nullptr);
    GstCaps *wanted =
        gst_caps_new_simple("audio/x-raw", "format", G_TYPE_STRING, "F32LE", "layout", G_TYPE_STRING, "interleaved",
                            "channels", G_TYPE_INT, 2, "rate", G_TYPE_INT, PitchTracker::SampleRate, nullptr);
    // With sync off, the sink takes samples as fast as decoding produces them, not at playback
    // speed.
    g_object_set(sink, "caps", wanted, "sync", FALSE, nullptr);
    gst_caps_unref(wanted);
    GstAppSinkCallbacks callbacks{};
    callbacks.new_sample = takeSample;
    // The branch is the callback's user data with no destroy function, so it stays owned by
    // decoding.
    gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, branch, nullptr);
    gst_bin_add_many(GST_BIN(decoding->pipeline), convert, resample, sink, nullptr);
    gst_element_link_many(convert, resample, sink, nullptr);
    // The elements are brought to the pipeline's state from the sink upstream, so each one is
    // running before the one that feeds it. The decoder's pad is linked only after that.
    for (GstElement *element : {sink, resample, convert})
        gst_element_sync_state_with_parent(element);
    GstPad *target = gst_element_get_static_pad(convert, "sink");
    gst_pad_link(pad, target);
    gst_object_unref(target);
}

// Averages the two sides frame by frame; the sides have equal length by construction.
std::vector<float> mono(const Branch &branch)
{
    std::vector<float> sum(branch.left.size());
    for (std::size_t i = 0; i < sum.size(); ++i)
        sum[i] = 0.5f * (branch.left[i] + branch.right[i]);
    return sum;
}

// Returns the error's text, or an empty string when the message carries none.
QString messageText(GstMessage *message)
{
    GError *error = nullptr;
    gst_message_parse_error(message, &error, nullptr);
    const QString text = error ? QString::fromUtf8(error->message) : QString();
    g_clear_error(&error);
    return text;
}

} // namespace

PitchContour analyseDifference(const std::vector<float> &withSinger, const std::vector<float> &withoutSinger)
{
    // The difference covers only the shorter signal: 48000 and 47990 samples give 47990.
    const std::size_t length = std::min(withSinger.size(), withoutSinger.size());
    std::vector<float> singer(length);
    for (std::size_t i = 0; i < length; ++i)
        singer[i] = withSinger[i] - withoutSinger[i];
    PitchTracker tracker;
    QList<float> frames;
    // About one pitch frame for every hop of samples.
    frames.reserve(qsizetype(length / PitchTracker::Hop + 1));
    tracker.feed(singer.data(), singer.size(), frames);
    PitchContour contour;
    contour.midi.assign(frames.cbegin(), frames.cend());
    return contour;
}

PitchContour analyse(const QString &path, bool vocalOnLeft, const std::atomic<bool> *stop)
{
    // GStreamer is initialised here too, for callers that did not do it themselves.
    if (!gst_is_initialized())
        gst_init(nullptr, nullptr);
    const auto fail = [&path](const QString &why) {
        return VenueError(QStringLiteral("The song's own singer cannot be heard: %1").arg(why), path);
    };
    // A missing file fails before any pipeline is built.
    if (!QFileInfo(path).isFile())
        throw fail(QStringLiteral("the file is missing."));
    Decoding decoding;
    decoding.pipeline = gst_pipeline_new("score-reference");
    // Declared after decoding, so on every exit, throws included, the pipeline is stopped and
    // released before decoding is destroyed. Releasing the bin also frees decode and every branch
    // added to it.
    const std::unique_ptr<GstElement, void (*)(GstElement *)> pipeline(decoding.pipeline, [](GstElement *p) {
        gst_element_set_state(p, GST_STATE_NULL);
        gst_object_unref(p);
    });
    GstElement *decode = gst_element_factory_make("uridecodebin", nullptr);
    if (!decode)
        throw fail(QStringLiteral("GStreamer's decoders are not installed."));
    gst_bin_add(GST_BIN(decoding.pipeline), decode);
    const QByteArray uri = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toEncoded();
    // Only sound is decoded; a video stream stays as it is and unlinked.
    GstCaps *audioOnly = gst_caps_from_string("audio/x-raw");
    // The caps limit decodebin's output pads to raw audio.
    g_object_set(decode, "uri", uri.constData(), "caps", audioOnly, nullptr);
    gst_caps_unref(audioOnly);
    g_signal_connect(decode, "pad-added", G_CALLBACK(addBranch), &decoding);

    GstBus *bus = gst_element_get_bus(decoding.pipeline);
    const std::unique_ptr<GstBus, void (*)(GstBus *)> busOwner(bus, [](GstBus *b) { gst_object_unref(b); });
    gst_element_set_state(decoding.pipeline, GST_STATE_PLAYING);
    for (;;) {
        // The stop flag is checked at least every 100 ms, the timeout of each wait on the bus.
        if (stop && stop->load())
            throw fail(QStringLiteral("stopped."));
        GstMessage *message =
            gst_bus_timed_pop_filtered(bus, 100 * GST_MSECOND, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
        if (!message)
            continue;
        const bool error = GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR;
        const QString why = error ? messageText(message) : QString();
        gst_message_unref(message);
        if (error)
            throw fail(why);
        // End of stream: every branch has received all of its samples.
        break;
    }
    // Stopping the pipeline first means no streaming thread is still appending when the branches
    // are read under the lock.
    gst_element_set_state(decoding.pipeline, GST_STATE_NULL);
    const std::lock_guard lock(decoding.mutex);
    if (decoding.branches.empty())
        throw fail(QStringLiteral("it has no sound."));
    // Branches are in the order their pads appeared, so the first stream is taken as the one with
    // the singer.
    if (decoding.branches.size() >= 2) {
        qCDebug(lcScore) << path << "reference: the first audio stream less the second";
        return analyseDifference(mono(*decoding.branches[0]), mono(*decoding.branches[1]));
    }
    // Exactly one stream: its two sides are subtracted from each other.
    const Branch &only = *decoding.branches.front();
    qCDebug(lcScore) << path << "reference: the" << (vocalOnLeft ? "left" : "right") << "side less the other";
    return vocalOnLeft ? analyseDifference(only.left, only.right) : analyseDifference(only.right, only.left);
}

} // namespace VocalAnalysis
