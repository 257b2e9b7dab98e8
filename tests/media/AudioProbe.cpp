/*
 * Records the audio that flows through one pad of a GStreamer pipeline and offers helpers to
 * analyse it. The probe callback turns each buffer into per-channel float samples in a
 * ProbedBuffer and appends it, under a mutex, to a Recording shared with the AudioProbe, so
 * restart, buffers and recordedSeconds can reset or read it from another thread while the pipeline
 * plays. joined then puts one channel of the recorded buffers together from a given time on, and
 * tonePower and strongestTone measure how strongly given frequencies sound in those samples.
 */
#include "media/AudioProbe.h"

#include <gst/audio/audio.h>

#include <cmath>
#include <cstring>

namespace {

// Reads one little-endian sample at p as a float of about -1 to 1, scaled by the format's full
// range: a U8 byte of 200 gives (200 - 128) / 128 = 0.5625. Any format not listed reads as 0.
float sampleAt(const guint8 *p, GstAudioFormat format)
{
    switch (format) {
    case GST_AUDIO_FORMAT_U8:
        return (int(p[0]) - 128) / 128.0f;
    case GST_AUDIO_FORMAT_S16LE: {
        qint16 v;
        std::memcpy(&v, p, 2);
        return v / 32768.0f;
    }
    case GST_AUDIO_FORMAT_S24LE: {
        // The three bytes are built into the low 24 bits, and bit 23 is the sign: 0xFFFFFF has it
        // set, so 0x1000000 is taken off and the sample is -1, giving -1 / 8388608.
        qint32 v = p[0] | (p[1] << 8) | (p[2] << 16);
        if (v & 0x800000)
            v -= 0x1000000;
        return v / 8388608.0f;
    }
    case GST_AUDIO_FORMAT_S32LE: {
        qint32 v;
        std::memcpy(&v, p, 4);
        return float(v / 2147483648.0);
    }
    case GST_AUDIO_FORMAT_F32LE: {
        float v;
        std::memcpy(&v, p, 4);
        return v;
    }
    default:
        return 0.0f;
    }
}

} // namespace

// The callback captures m_recording, not this, and reaches the recording only through that
// captured value, which it hands to recordBuffer on each buffer.
AudioProbe::AudioProbe(GstElement *pipeline, const char *elementName, const char *padName)
    : m_probe(pipeline, elementName, padName,
              [recording = m_recording](GstPad *pad, GstBuffer *buffer) { recordBuffer(pad, buffer, *recording); })
{}

void AudioProbe::restart()
{
    std::lock_guard lock(m_recording->mutex);
    m_recording->buffers.clear();
    m_recording->seconds = 0;
}

std::vector<ProbedBuffer> AudioProbe::buffers() const
{
    std::lock_guard lock(m_recording->mutex);
    return m_recording->buffers;
}

double AudioProbe::recordedSeconds() const
{
    std::lock_guard lock(m_recording->mutex);
    return m_recording->seconds;
}

// Buffers on a pad with no current caps, or with caps that do not describe audio, are skipped and
// nothing is recorded. For interleaved stereo S16LE (bps 2, frameSize 4) frame i is read with its
// left sample at byte 4i and its right at 4i + 2. For planar audio of 100 frames the left sample
// is at 2i and the right at 200 + 2i.
void AudioProbe::recordBuffer(GstPad *pad, GstBuffer *buffer, Recording &recording)
{
    GstCaps *caps = gst_pad_get_current_caps(pad);
    GstAudioInfo audio;
    const bool known = caps && gst_audio_info_from_caps(&audio, caps);
    if (caps)
        gst_caps_unref(caps);
    if (!known)
        return;

    ProbedBuffer record;
    record.pts = GST_BUFFER_PTS(buffer);
    record.format = QString::fromLatin1(gst_audio_format_to_string(GST_AUDIO_INFO_FORMAT(&audio)));
    record.channels = GST_AUDIO_INFO_CHANNELS(&audio);
    record.rate = GST_AUDIO_INFO_RATE(&audio);
    const int bps = GST_AUDIO_INFO_BPS(&audio);
    const int frameSize = GST_AUDIO_INFO_BPF(&audio);
    GstMapInfo map;
    if (!gst_buffer_map(buffer, &map, GST_MAP_READ))
        return;
    const gsize frames = frameSize ? map.size / frameSize : 0;
    // Decoders may hand out planar audio (one block per channel).
    const bool planar = GST_AUDIO_INFO_LAYOUT(&audio) == GST_AUDIO_LAYOUT_NON_INTERLEAVED;
    const gsize sampleStride = planar ? bps : frameSize;
    const gsize channelOffset = planar ? frames * bps : bps;
    const GstAudioFormat format = GST_AUDIO_INFO_FORMAT(&audio);
    // halvesEqual starts true only for stereo with at least one frame, and is cleared once any
    // frame's two samples differ in their bytes.
    record.halvesEqual = record.channels == 2 && frames > 0;
    for (gsize i = 0; i < frames; ++i) {
        const guint8 *first = map.data + i * sampleStride;
        // With one channel the second pointer is the first, so right repeats left.
        const guint8 *second = record.channels > 1 ? first + channelOffset : first;
        record.left.push_back(sampleAt(first, format));
        record.right.push_back(sampleAt(second, format));
        if (record.channels == 2 && std::memcmp(first, second, bps) != 0)
            record.halvesEqual = false;
    }
    gst_buffer_unmap(buffer, &map);

    // The lock is taken only for the append, after the buffer has been decoded and unmapped.
    std::lock_guard lock(recording.mutex);
    // Seconds add up frames over rate: 48000 frames at 48000 Hz add 1.0. A rate of 0 adds nothing,
    // so there is no division by zero.
    if (record.rate > 0)
        recording.seconds += double(frames) / record.rate;
    recording.buffers.push_back(std::move(record));
}

// Goertzel filter: it runs the samples through the recurrence with coefficient 2 cos(2 pi f /
// rate) and returns the power at one frequency. A tone at a quarter of the rate gives a
// coefficient of 0. The result grows with the number of samples, so powers are only comparable
// over the same samples.
double tonePower(const std::vector<float> &samples, double frequency, int rate)
{
    const double coefficient = 2.0 * std::cos(2.0 * M_PI * frequency / rate);
    double s1 = 0, s2 = 0;
    for (float x : samples) {
        const double s0 = x + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return s1 * s1 + s2 * s2 - coefficient * s1 * s2;
}

// Returns the index of the loudest frequency. It is -1 when the list is empty or every power is 0,
// as in silence, because only a power strictly above the best so far wins, and so ties keep the
// earlier frequency.
int strongestTone(const std::vector<float> &samples, const QList<double> &frequencies, int rate)
{
    int best = -1;
    double bestPower = 0;
    for (int i = 0; i < frequencies.size(); ++i) {
        const double power = tonePower(samples, frequencies[i], rate);
        if (power > bestPower) {
            bestPower = power;
            best = i;
        }
    }
    return best;
}

// Skips whole buffers whose valid pts is earlier than from, not single samples. Buffers without a
// pts are always kept.
std::vector<float> joined(const std::vector<ProbedBuffer> &buffers, bool leftChannel, GstClockTime from)
{
    std::vector<float> all;
    for (const ProbedBuffer &b : buffers) {
        if (GST_CLOCK_TIME_IS_VALID(b.pts) && b.pts < from)
            continue;
        const auto &part = leftChannel ? b.left : b.right;
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}
