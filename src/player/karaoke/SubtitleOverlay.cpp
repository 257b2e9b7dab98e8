/*
 * Blends a subtitle script onto video frames from a pad probe on the video output's sink pad. The
 * engine thread swaps the script in State under the mutex through load() and clear(). The probe
 * runs on the streaming thread, keeps the latest caps and segment in State, and for each buffer
 * renders the script at the frame's stream time and blends the picture in. The probe holds its own
 * shared_ptr to State, freed when the probe goes away, so State lives as long as either side uses
 * it.
 */
#include "player/karaoke/SubtitleOverlay.h"

#include "player/karaoke/AssSubtitles.h"
#include "player/karaoke/KaraokeLog.h"
#include "player/karaoke/SongFileError.h"

#include <gst/gst.h>
#include <gst/video/video-overlay-composition.h>
#include <gst/video/video.h>

#include <mutex>

struct SubtitleOverlay::State {
    std::mutex mutex;
    std::shared_ptr<AssSubtitles> script; // set on the engine's thread
    // The stream as the probe last saw it (streaming thread only).
    GstVideoInfo info{};
    bool haveInfo = false;
    GstSegment segment{};

    // The script pointer is copied under the lock and rendering happens outside it, so load()
    // never waits on a frame and a replaced script lives until this frame is done.
    void draw(GstPadProbeInfo *probeInfo)
    {
        std::shared_ptr<AssSubtitles> current;
        {
            std::lock_guard lock(mutex);
            current = script;
        }
        if (!current || !haveInfo)
            return;
        GstBuffer *buffer = GST_PAD_PROBE_INFO_BUFFER(probeInfo);
        if (!GST_BUFFER_PTS_IS_VALID(buffer))
            return;
        // The segment maps the buffer's timestamp to stream time, the position in the media, which
        // is the time the script is rendered for.
        const guint64 streamTime = gst_segment_to_stream_time(&segment, GST_FORMAT_TIME, GST_BUFFER_PTS(buffer));
        if (streamTime == GST_CLOCK_TIME_NONE)
            return;
        const AssSubtitles::Picture picture = current->render(
            qint64(streamTime / GST_MSECOND), QSize(GST_VIDEO_INFO_WIDTH(&info), GST_VIDEO_INFO_HEIGHT(&info)));
        if (picture.image.isNull())
            return;

        // The picture's pixels are copied into a buffer of their own. The rectangle takes its own
        // reference to it, and the composition takes one to the rectangle, so each local reference
        // is dropped right away.
        GstBuffer *pixels = gst_buffer_new_memdup(picture.image.constBits(), gsize(picture.image.sizeInBytes()));
        gst_buffer_add_video_meta(pixels, GST_VIDEO_FRAME_FLAG_NONE, GST_VIDEO_OVERLAY_COMPOSITION_FORMAT_RGB,
                                  guint(picture.image.width()), guint(picture.image.height()));
        GstVideoOverlayRectangle *rectangle = gst_video_overlay_rectangle_new_raw(
            pixels, picture.at.x(), picture.at.y(), guint(picture.image.width()), guint(picture.image.height()),
            GST_VIDEO_OVERLAY_FORMAT_FLAG_PREMULTIPLIED_ALPHA);
        gst_buffer_unref(pixels);
        GstVideoOverlayComposition *composition = gst_video_overlay_composition_new(rectangle);
        gst_video_overlay_rectangle_unref(rectangle);

        // Frames the decoder still holds are copied before drawing on them.
        buffer = gst_buffer_make_writable(buffer);
        // make_writable may return a copy, so the probe's data is pointed at it and the drawn-on
        // copy is what travels downstream.
        GST_PAD_PROBE_INFO_DATA(probeInfo) = buffer;
        GstVideoFrame frame;
        // A frame that cannot be mapped passes on without subtitles.
        if (gst_video_frame_map(&frame, &info, buffer, GST_MAP_READWRITE)) {
            gst_video_overlay_composition_blend(composition, &frame);
            gst_video_frame_unmap(&frame);
        }
        gst_video_overlay_composition_unref(composition);
    }
};

namespace {

GstPadProbeReturn watchFrames(GstPad *, GstPadProbeInfo *info, gpointer user)
{
    auto *state = static_cast<std::shared_ptr<SubtitleOverlay::State> *>(user)->get();
    if (GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_BUFFER) {
        state->draw(info);
        return GST_PAD_PROBE_OK;
    }
    GstEvent *event = GST_PAD_PROBE_INFO_EVENT(info);
    if (GST_EVENT_TYPE(event) == GST_EVENT_CAPS) {
        GstCaps *caps = nullptr;
        gst_event_parse_caps(event, &caps);
        // Caps that do not parse as video clear haveInfo, and draw skips frames until usable caps
        // arrive.
        state->haveInfo = caps && gst_video_info_from_caps(&state->info, caps);
    } else if (GST_EVENT_TYPE(event) == GST_EVENT_SEGMENT) {
        const GstSegment *segment = nullptr;
        gst_event_parse_segment(event, &segment);
        gst_segment_copy_into(segment, &state->segment);
    }
    return GST_PAD_PROBE_OK;
}

} // namespace

SubtitleOverlay::SubtitleOverlay()
    : m_state(std::make_shared<State>())
{
    gst_segment_init(&m_state->segment, GST_FORMAT_TIME);
}

SubtitleOverlay::~SubtitleOverlay() = default;

void SubtitleOverlay::attach(GstElement *videoOutput)
{
    GstPad *pad = videoOutput ? gst_element_get_static_pad(videoOutput, "sink") : nullptr;
    if (!pad) {
        qCWarning(lcKaraoke) << "the video output has no input to draw subtitles on";
        return;
    }
    // The user data is a heap copy of the shared pointer, deleted by the destroy notify when the
    // probe is removed.
    gst_pad_add_probe(pad, GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM),
                      watchFrames, new std::shared_ptr<State>(m_state),
                      [](gpointer data) { delete static_cast<std::shared_ptr<State> *>(data); });
    gst_object_unref(pad);
}

void SubtitleOverlay::load(const QString &mediaPath)
{
    std::shared_ptr<AssSubtitles> script;
    const QString path = AssSubtitles::scriptFor(mediaPath);
    if (!path.isEmpty()) {
        try {
            script = std::make_shared<AssSubtitles>(AssSubtitles::readScript(path));
            qCDebug(lcKaraoke) << "subtitles" << path << script->eventCount() << "events";
        } catch (const SongFileError &error) {
            qCWarning(lcKaraoke).noquote() << "subtitles left out:" << error.logText();
        }
    }
    // Having no file, or a script that failed to read, leaves a null script that still replaces
    // the old one, so the previous file's subtitles never carry over.
    std::lock_guard lock(m_state->mutex);
    m_state->script = std::move(script);
}

void SubtitleOverlay::clear()
{
    std::lock_guard lock(m_state->mutex);
    m_state->script.reset();
}

bool SubtitleOverlay::hasScript() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->script != nullptr;
}
