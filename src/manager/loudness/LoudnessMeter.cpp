/*
 * Decodes one song file through a GStreamer pipeline into 32-bit float interleaved samples and
 * feeds them to a libebur128 meter, then turns the meter's totals into integrated loudness and
 * sample peak. measure() builds and starts the pipeline, then pulls samples in a loop that checks
 * the stop flag and both time limits before each pull. The meter is created from the first
 * sample's format and re-parameterised if the format changes mid-stream. Every failure leaves as a
 * LoudnessError carrying the path, and the pipeline and meter are released by their deleters
 * however the function ends.
 */
#include "manager/loudness/LoudnessMeter.h"

#include "manager/loudness/LoudnessLog.h"
#include "shared/DecodedAudio.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QUrl>

#include <gst/app/gstappsink.h>
#include <gst/audio/audio.h>
#include <gst/gst.h>

#include <cmath>
#include <ebur128.h>
#include <memory>

namespace {

void ensureGStreamer()
{
    // A function-local static is initialised once even when several scan workers call this at the
    // same time, so gst_init runs a single time per process.
    static const bool ready = [] {
        gst_init(nullptr, nullptr);
        return true;
    }();
    (void)ready;
}

// Setting the pipeline to the NULL state first stops its streaming threads and frees decoder
// resources before the last reference is dropped.
struct PipelineDeleter {
    void operator()(GstElement *pipeline) const
    {
        gst_element_set_state(pipeline, GST_STATE_NULL);
        gst_object_unref(pipeline);
    }
};
using Pipeline = std::unique_ptr<GstElement, PipelineDeleter>;

struct MeterDeleter {
    // ebur128_destroy takes the address of the pointer, hence &state.
    void operator()(ebur128_state *state) const { ebur128_destroy(&state); }
};
using Meter = std::unique_ptr<ebur128_state, MeterDeleter>;

// Takes only the first error waiting on the bus, without blocking; empty when there is none. The
// GError and the message are freed here.
QString busError(GstBus *bus)
{
    GstMessage *message = gst_bus_pop_filtered(bus, GST_MESSAGE_ERROR);
    if (!message)
        return {};
    GError *error = nullptr;
    gst_message_parse_error(message, &error, nullptr);
    const QString text = error ? QString::fromUtf8(error->message) : QString();
    g_clear_error(&error);
    gst_message_unref(message);
    return text;
}

// Rounds up to whole seconds: 15000 gives "15 seconds", 1500 gives "2 seconds", 1000 gives "1
// second".
QString secondsText(int ms)
{
    const int seconds = (ms + 999) / 1000;
    return seconds == 1 ? QStringLiteral("1 second") : QStringLiteral("%1 seconds").arg(seconds);
}

} // namespace

LoudnessMeter::Result LoudnessMeter::measure(const QString &path, const std::atomic<bool> *stop,
                                             const LoudnessLimits &limits)
{
    ensureGStreamer();
    // Builds the exception; every caller throws it, so the message always names the file.
    const auto fail = [&path](const QString &why) {
        return LoudnessError(QStringLiteral("The loudness of %1 cannot be measured: %2").arg(path, why), path);
    };
    if (!QFileInfo(path).isFile())
        throw fail(QStringLiteral("the file is missing."));

    Pipeline pipeline(gst_pipeline_new("loudness"));
    GstElement *decode = gst_element_factory_make("uridecodebin", nullptr);
    GstElement *convert = gst_element_factory_make("audioconvert", nullptr);
    GstElement *sink = gst_element_factory_make("appsink", nullptr);
    if (!decode || !convert || !sink)
        throw fail(QStringLiteral("GStreamer's decoders are not installed."));
    gst_bin_add_many(GST_BIN(pipeline.get()), decode, convert, sink, nullptr);
    // The sink only accepts F32LE interleaved, so audioconvert turns whatever the decoder produces
    // into what ebur128_add_frames_float reads. With sync off, samples arrive as fast as they
    // decode, not in real time. max-buffers bounds how much decoded sound waits in memory.
    GstCaps *caps = gst_caps_new_simple("audio/x-raw", "format", G_TYPE_STRING, "F32LE", "layout", G_TYPE_STRING,
                                        "interleaved", nullptr);
    g_object_set(sink, "caps", caps, "sync", FALSE, "max-buffers", 8u, nullptr);
    gst_caps_unref(caps);
    // Only convert→sink is linked here; the decoder's pads appear once it has found the streams,
    // and linkAudioPad links them to convert then.
    gst_element_link(convert, sink);
    // uridecodebin wants a URI, so the absolute path becomes an encoded file URI.
    const QByteArray uri = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toEncoded();
    // Only sound is decoded; a video stream stays as it is and unlinked.
    GstCaps *audioOnly = gst_caps_from_string("audio/x-raw");
    g_object_set(decode, "uri", uri.constData(), "caps", audioOnly, nullptr);
    gst_caps_unref(audioOnly);
    g_signal_connect(decode, "pad-added", G_CALLBACK(DecodedAudio::linkAudioPad), convert);

    // A pipeline that refuses to start usually leaves the reason on the bus.
    if (gst_element_set_state(pipeline.get(), GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        GstBus *bus = gst_element_get_bus(pipeline.get());
        const QString why = busError(bus);
        gst_object_unref(bus);
        throw fail(why.isEmpty() ? QStringLiteral("it does not open.") : why);
    }

    Meter meter;
    int channels = 0;
    int rate = 0;
    Result result;
    GstAppSink *appSink = GST_APP_SINK(sink);
    QElapsedTimer total;
    total.start();
    QElapsedTimer sinceSound;
    sinceSound.start();
    for (;;) {
        // All three checks run before each pull, and a pull waits at most 200 ms, so a stop or
        // passed limit is noticed within about that long plus one sample's work.
        if (stop && stop->load())
            throw fail(QStringLiteral("stopped."));
        if (total.hasExpired(limits.totalMs))
            throw fail(QStringLiteral("measuring it took longer than %1.").arg(secondsText(limits.totalMs)));
        if (sinceSound.hasExpired(limits.stallMs))
            throw fail(QStringLiteral("no sound came from it for %1; it may be damaged or cut short.")
                           .arg(secondsText(limits.stallMs)));
        GstSample *sample = gst_app_sink_try_pull_sample(appSink, 200 * GST_MSECOND);
        // No sample means either the stream ended, which is the normal way out, or the wait timed
        // out.
        if (!sample) {
            if (gst_app_sink_is_eos(appSink))
                break;
            GstBus *bus = gst_element_get_bus(pipeline.get());
            const QString why = busError(bus);
            gst_object_unref(bus);
            // A timeout with no error just means slow decoding; loop round to the limit checks.
            if (!why.isEmpty())
                throw fail(why);
            continue;
        }
        // Restarting here makes stallMs count only the time since the last sample, not since the
        // start.
        sinceSound.start();
        GstAudioInfo info;
        if (!gst_audio_info_from_caps(&info, gst_sample_get_caps(sample))) {
            gst_sample_unref(sample);
            throw fail(QStringLiteral("its sound has no format GStreamer can name."));
        }
        // The meter is created from the first sample's channels and rate, and reconfigured
        // whenever a later sample differs, so the frame count below always uses the current
        // layout.
        if (!meter || GST_AUDIO_INFO_CHANNELS(&info) != channels || GST_AUDIO_INFO_RATE(&info) != rate) {
            if (meter) // a format change in the middle: go on with the new one
                ebur128_change_parameters(meter.get(), unsigned(GST_AUDIO_INFO_CHANNELS(&info)),
                                          static_cast<unsigned long>(GST_AUDIO_INFO_RATE(&info)));
            else
                meter.reset(ebur128_init(unsigned(GST_AUDIO_INFO_CHANNELS(&info)),
                                         static_cast<unsigned long>(GST_AUDIO_INFO_RATE(&info)),
                                         EBUR128_MODE_I | EBUR128_MODE_SAMPLE_PEAK));
            channels = GST_AUDIO_INFO_CHANNELS(&info);
            rate = GST_AUDIO_INFO_RATE(&info);
            // ebur128_init returns null when it cannot allocate.
            if (!meter) {
                gst_sample_unref(sample);
                throw fail(QStringLiteral("out of memory."));
            }
        }
        GstBuffer *buffer = gst_sample_get_buffer(sample);
        GstMapInfo map;
        if (buffer && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
            // Bytes divide into frames of one float per channel: 8192 bytes of stereo make 1024
            // frames, adding 1024 / 44100 ≈ 0.023 s at 44.1 kHz.
            const size_t frames = map.size / (sizeof(float) * size_t(channels));
            ebur128_add_frames_float(meter.get(), reinterpret_cast<const float *>(map.data), frames);
            result.seconds += double(frames) / rate;
            gst_buffer_unmap(buffer, &map);
        }
        gst_sample_unref(sample);
    }
    // End of stream before any sample arrived: there was no audio to measure.
    if (!meter)
        throw fail(QStringLiteral("it has no sound."));

    double loudness = 0;
    // A non-finite global loudness, as for silence, leaves integratedLufs empty.
    if (ebur128_loudness_global(meter.get(), &loudness) == EBUR128_SUCCESS && std::isfinite(loudness))
        result.integratedLufs = loudness;
    double peak = 0;
    // The reported peak is the largest of the per-channel sample peaks, on the linear scale where
    // 1.0 is full scale.
    for (int c = 0; c < channels; ++c) {
        double channelPeak = 0;
        if (ebur128_sample_peak(meter.get(), unsigned(c), &channelPeak) == EBUR128_SUCCESS)
            peak = std::max(peak, channelPeak);
    }
    // 20·log10 turns the linear peak into dBFS: 0.5 gives about −6.02, 1.0 gives 0. A zero peak
    // stays empty, since its logarithm is −∞.
    if (peak > 0)
        result.peakDbfs = 20 * std::log10(peak);
    qCDebug(lcLoudness) << path << result.integratedLufs.value_or(-HUGE_VAL) << "LUFS, peak"
                        << result.peakDbfs.value_or(-HUGE_VAL) << "dBFS," << result.seconds << "s";
    return result;
}
