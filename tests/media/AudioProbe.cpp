#include "media/AudioProbe.h"

#include <gst/audio/audio.h>

#include <cmath>
#include <cstring>

namespace {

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

AudioProbe::AudioProbe(GstElement *pipeline, const char *elementName, const char *padName)
{
    GstElement *element = gst_bin_get_by_name(GST_BIN(pipeline), elementName);
    if (!element)
        return;
    m_pad = gst_element_get_static_pad(element, padName);
    gst_object_unref(element);
    if (m_pad)
        m_probeId = gst_pad_add_probe(m_pad, GST_PAD_PROBE_TYPE_BUFFER, &AudioProbe::onBuffer, this, nullptr);
}

AudioProbe::~AudioProbe()
{
    if (m_pad) {
        gst_pad_remove_probe(m_pad, m_probeId);
        gst_object_unref(m_pad);
    }
}

void AudioProbe::restart()
{
    std::lock_guard lock(m_mutex);
    m_buffers.clear();
    m_seconds = 0;
}

std::vector<ProbedBuffer> AudioProbe::buffers() const
{
    std::lock_guard lock(m_mutex);
    return m_buffers;
}

double AudioProbe::recordedSeconds() const
{
    std::lock_guard lock(m_mutex);
    return m_seconds;
}

GstPadProbeReturn AudioProbe::onBuffer(GstPad *pad, GstPadProbeInfo *info, gpointer self)
{
    auto *probe = static_cast<AudioProbe *>(self);
    GstBuffer *buffer = GST_PAD_PROBE_INFO_BUFFER(info);
    GstCaps *caps = gst_pad_get_current_caps(pad);
    GstAudioInfo audio;
    const bool known = caps && gst_audio_info_from_caps(&audio, caps);
    if (caps)
        gst_caps_unref(caps);
    if (!known)
        return GST_PAD_PROBE_OK;

    ProbedBuffer record;
    record.pts = GST_BUFFER_PTS(buffer);
    record.format = QString::fromLatin1(gst_audio_format_to_string(GST_AUDIO_INFO_FORMAT(&audio)));
    record.channels = GST_AUDIO_INFO_CHANNELS(&audio);
    record.rate = GST_AUDIO_INFO_RATE(&audio);
    const int bps = GST_AUDIO_INFO_BPS(&audio);
    const int frameSize = GST_AUDIO_INFO_BPF(&audio);
    GstMapInfo map;
    if (!gst_buffer_map(buffer, &map, GST_MAP_READ))
        return GST_PAD_PROBE_OK;
    const gsize frames = frameSize ? map.size / frameSize : 0;
    // Decoders may hand out planar audio (one block per channel).
    const bool planar = GST_AUDIO_INFO_LAYOUT(&audio) == GST_AUDIO_LAYOUT_NON_INTERLEAVED;
    const gsize sampleStride = planar ? bps : frameSize;
    const gsize channelOffset = planar ? frames * bps : bps;
    const GstAudioFormat format = GST_AUDIO_INFO_FORMAT(&audio);
    record.halvesEqual = record.channels == 2 && frames > 0;
    for (gsize i = 0; i < frames; ++i) {
        const guint8 *first = map.data + i * sampleStride;
        const guint8 *second = record.channels > 1 ? first + channelOffset : first;
        record.left.push_back(sampleAt(first, format));
        record.right.push_back(sampleAt(second, format));
        if (record.channels == 2 && std::memcmp(first, second, bps) != 0)
            record.halvesEqual = false;
    }
    gst_buffer_unmap(buffer, &map);

    std::lock_guard lock(probe->m_mutex);
    if (record.rate > 0)
        probe->m_seconds += double(frames) / record.rate;
    probe->m_buffers.push_back(std::move(record));
    return GST_PAD_PROBE_OK;
}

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
