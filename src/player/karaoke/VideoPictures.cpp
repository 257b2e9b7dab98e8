#include "player/karaoke/VideoPictures.h"

#include "player/karaoke/KaraokeLog.h"

#include <QFile>

#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/video.h>

#include <atomic>
#include <mutex>

struct VideoPictures::BusNote {
    std::atomic<bool> error{false};
    std::mutex mutex;
    QString detail; // the first error's text
};

namespace {

// Time the decoder may take for one picture before the file counts as
// unreadable (a loaded machine decodes a picture in far less).
constexpr qint64 PullLimitMs = 10000;
// A jump ahead further than this seeks instead of decoding the pictures between.
constexpr qint64 SeekAheadMs = 3000;

// Every message is dropped here: nobody runs a main loop for this pipeline.
// An error is noted for the puller, which stops waiting and logs it.
GstBusSyncReply watchBus(GstBus *, GstMessage *message, gpointer user)
{
    auto *note = static_cast<VideoPictures::BusNote *>(user);
    if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR && !note->error) {
        GError *error = nullptr;
        gst_message_parse_error(message, &error, nullptr);
        {
            std::lock_guard lock(note->mutex);
            note->detail = QString::fromUtf8(error ? error->message : "");
        }
        note->error = true;
        g_clear_error(&error);
    }
    return GST_BUS_DROP;
}

// Sound is left encoded: only the pictures are wanted.
gboolean decodeUnlessAudio(GstElement *, GstPad *, GstCaps *caps, gpointer)
{
    const GstStructure *s = gst_caps_get_size(caps) > 0 ? gst_caps_get_structure(caps, 0) : nullptr;
    return !(s && g_str_has_prefix(gst_structure_get_name(s), "audio/"));
}

// The first video stream goes to the scaler; any other stream (the sound,
// still encoded) to a sink that discards it, so that a demuxer never stops
// on a stream nobody takes, as it would once the pictures end before the sound.
void linkVideoPad(GstElement *decoder, GstPad *pad, gpointer scale)
{
    GstCaps *caps = gst_pad_get_current_caps(pad);
    if (!caps)
        caps = gst_pad_query_caps(pad, nullptr);
    const bool video = caps && gst_caps_get_size(caps) > 0
                       && g_str_has_prefix(gst_structure_get_name(gst_caps_get_structure(caps, 0)), "video/x-raw");
    if (caps)
        gst_caps_unref(caps);
    GstPad *sink = gst_element_get_static_pad(GST_ELEMENT(scale), "sink");
    if (video && !gst_pad_is_linked(sink)) {
        gst_pad_link(pad, sink);
    } else if (GstObject *bin = gst_element_get_parent(decoder)) {
        GstElement *discard = gst_element_factory_make("fakesink", nullptr);
        if (discard) {
            g_object_set(discard, "sync", FALSE, "async", FALSE, nullptr);
            gst_bin_add(GST_BIN(bin), discard);
            gst_element_sync_state_with_parent(discard);
            GstPad *discardPad = gst_element_get_static_pad(discard, "sink");
            gst_pad_link(pad, discardPad);
            gst_object_unref(discardPad);
        }
        gst_object_unref(bin);
    }
    gst_object_unref(sink);
}

// A file without pictures (sound only, or a track the demuxer passes over)
// would never fill the sink: said at once, as an error.
void checkForPictures(GstElement *decoder, gpointer scale)
{
    GstPad *sink = gst_element_get_static_pad(GST_ELEMENT(scale), "sink");
    if (!gst_pad_is_linked(sink))
        GST_ELEMENT_ERROR(decoder, STREAM, WRONG_TYPE, ("the file holds no pictures"), (nullptr));
    gst_object_unref(sink);
}

} // namespace

VideoPictures::VideoPictures(QString path, int width, int height)
    : m_path(std::move(path))
    , m_width(width)
    , m_height(height)
{}

VideoPictures::~VideoPictures()
{
    close();
}

void VideoPictures::fail(const QString &why)
{
    if (!m_failed) {
        QString detail;
        if (m_watch) {
            std::lock_guard lock(m_watch->mutex);
            detail = m_watch->detail;
        }
        qCWarning(lcKaraoke).noquote() << "the video" << m_path << why << detail
                                       << "- the song is shown on its background";
    }
    m_failed = true;
    close();
}

bool VideoPictures::open()
{
    m_opened = true;
    GstElement *file = gst_element_factory_make("filesrc", nullptr);
    GstElement *decoder = gst_element_factory_make("decodebin", nullptr);
    GstElement *scale = gst_element_factory_make("videoscale", nullptr);
    GstElement *convert = gst_element_factory_make("videoconvert", nullptr);
    GstElement *sink = gst_element_factory_make("appsink", nullptr);
    if (!file || !decoder || !scale || !convert || !sink) {
        for (GstElement *e : {file, decoder, scale, convert, sink})
            if (e)
                gst_object_unref(gst_object_ref_sink(e));
        fail(QStringLiteral("cannot be shown: a media component is not installed"));
        return false;
    }
    m_pipeline = gst_pipeline_new(nullptr);
    auto *watch = new BusNote;
    GstBus *bus = gst_element_get_bus(m_pipeline);
    gst_bus_set_sync_handler(bus, watchBus, watch, [](gpointer p) { delete static_cast<BusNote *>(p); });
    gst_object_unref(bus);
    m_watch = watch;

    g_object_set(file, "location", QFile::encodeName(m_path).constData(), nullptr);
    g_signal_connect(decoder, "autoplug-continue", G_CALLBACK(decodeUnlessAudio), nullptr);
    g_signal_connect(decoder, "pad-added", G_CALLBACK(linkVideoPad), scale);
    g_signal_connect(decoder, "no-more-pads", G_CALLBACK(checkForPictures), scale);
    GstCaps *caps =
        gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "RGBA", "width", G_TYPE_INT, m_width, "height",
                            G_TYPE_INT, m_height, "pixel-aspect-ratio", GST_TYPE_FRACTION, 1, 1, nullptr);
    // Decoded only as far ahead as asked: two pictures waiting at most.
    g_object_set(sink, "caps", caps, "sync", FALSE, "max-buffers", 2u, "drop", FALSE, nullptr);
    gst_caps_unref(caps);
    gst_bin_add_many(GST_BIN(m_pipeline), file, decoder, scale, convert, sink, nullptr);
    if (!gst_element_link(file, decoder) || !gst_element_link_many(scale, convert, sink, nullptr)) {
        fail(QStringLiteral("cannot be shown: the decoder cannot be built"));
        return false;
    }
    m_sink = sink;
    GstStateChangeReturn state = gst_element_set_state(m_pipeline, GST_STATE_PLAYING);
    for (qint64 waited = 0; state == GST_STATE_CHANGE_ASYNC && waited < PullLimitMs && !m_watch->error; waited += 100)
        state = gst_element_get_state(m_pipeline, nullptr, nullptr, 100 * GST_MSECOND);
    if (state != GST_STATE_CHANGE_SUCCESS || m_watch->error) {
        fail(QStringLiteral("cannot be decoded:"));
        return false;
    }
    return true;
}

void VideoPictures::close()
{
    if (m_pipeline) {
        gst_element_set_state(m_pipeline, GST_STATE_NULL);
        gst_object_unref(m_pipeline); // also frees the bus watch's note
    }
    m_pipeline = nullptr;
    m_sink = nullptr;
    m_watch = nullptr;
}

bool VideoPictures::seek(qint64 ms)
{
    m_current = {};
    m_next = {};
    m_ended = false;
    if (!gst_element_seek_simple(m_pipeline, GST_FORMAT_TIME,
                                 GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
                                 std::max<qint64>(0, ms) * GST_MSECOND)) {
        fail(QStringLiteral("cannot be sought"));
        return false;
    }
    return true;
}

VideoPictures::Picture VideoPictures::pull()
{
    GstSample *sample = nullptr;
    for (qint64 waited = 0; !sample && waited < PullLimitMs && !m_watch->error; waited += 100) {
        sample = gst_app_sink_try_pull_sample(GST_APP_SINK(m_sink), 100 * GST_MSECOND);
        if (!sample && gst_app_sink_is_eos(GST_APP_SINK(m_sink)))
            break;
    }
    if (!sample) {
        if (m_watch->error)
            fail(QStringLiteral("cannot be decoded:"));
        return {};
    }
    Picture picture;
    GstBuffer *buffer = gst_sample_get_buffer(sample);
    GstVideoInfo info;
    GstMapInfo map;
    if (buffer && gst_video_info_from_caps(&info, gst_sample_get_caps(sample))
        && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
        const GstSegment *segment = gst_sample_get_segment(sample);
        GstClockTime pts = GST_BUFFER_PTS(buffer);
        if (segment && GST_CLOCK_TIME_IS_VALID(pts))
            pts = gst_segment_to_stream_time(segment, GST_FORMAT_TIME, pts);
        picture.ms = GST_CLOCK_TIME_IS_VALID(pts) ? qint64(pts / GST_MSECOND) : std::max<qint64>(0, m_current.ms);
        picture.image = QImage(map.data, GST_VIDEO_INFO_WIDTH(&info), GST_VIDEO_INFO_HEIGHT(&info),
                               GST_VIDEO_INFO_PLANE_STRIDE(&info, 0), QImage::Format_RGBA8888)
                            .copy();
        gst_buffer_unmap(buffer, &map);
    }
    gst_sample_unref(sample);
    return picture;
}

QImage VideoPictures::pictureAt(qint64 ms)
{
    if (m_failed || (!m_opened && !open()))
        return {};
    // Back, or far ahead of what is decoded; past the end the last picture stays.
    const qint64 reached = m_next.ms >= 0 ? m_next.ms : m_current.ms;
    if ((m_current.ms >= 0 && ms < m_current.ms) || (!m_ended && ms > std::max<qint64>(0, reached) + SeekAheadMs)) {
        if (!seek(ms))
            return {};
    }
    while (!m_ended && (m_next.ms < 0 || m_next.ms <= ms)) {
        if (m_next.ms >= 0)
            m_current = std::move(m_next);
        m_next = pull();
        if (m_failed)
            return {};
        m_ended = m_next.ms < 0;
    }
    return m_current.image;
}
