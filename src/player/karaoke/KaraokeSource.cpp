/*
 * Implements a GStreamer bin element, opened through its own URI scheme, that plays one karaoke
 * file as a raw audio stream and a raw RGBA video stream. setUri checks the path's kind and build
 * makes the children right away. The audio branch is a filesrc, a giostreamsrc over in-memory
 * bytes, or an appsrc feeding midiparse and fluiddec, and it always ends in audioresample. The
 * video comes from an appsrc whose frames one FrameMaker draws. On NULL to READY the element
 * either posts the failure build kept or exposes both outputs as ghost pads. The appsrc callbacks,
 * a probe on the audio output and the state change share one SourceState.
 */
#include "player/karaoke/KaraokeSource.h"

#include "player/karaoke/AssSubtitles.h"
#include "player/karaoke/CdgDecoder.h"
#include "player/karaoke/KarLyrics.h"
#include "player/karaoke/KaraokeLog.h"
#include "player/karaoke/LrcLyrics.h"
#include "player/karaoke/LyricsRenderer.h"
#include "player/karaoke/MidiFile.h"
#include "player/karaoke/SongFileError.h"
#include "player/karaoke/UltraStarRenderer.h"
#include "player/karaoke/VideoPictures.h"
#include "shared/DecodedAudio.h"
#include "shared/LyricsEncoding.h"
#include "shared/SystemLanguage.h"
#include "shared/UltraStarSong.h"
#include "shared/ZippedSong.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QUrl>

#include <gst/app/gstappsrc.h>
#include <gst/gst.h>

#include <atomic>
#include <gio/gio.h>
#include <memory>
#include <mutex>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// At 25 frames a second this is 40 ms, i.e. 40,000,000 ns.
constexpr GstClockTime FrameDuration = GST_SECOND / KaraokeSource::FramesPerSecond;

// Makes the video frames of one file; called on the video streaming thread.
class FrameMaker
{
public:
    virtual ~FrameMaker() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;
    // Frames the file has, -1 when the video lasts as long as the audio.
    virtual qint64 frameCount() const = 0;
    // Returns a new buffer; needData stamps its time and hands it to gst_app_src_push_buffer,
    // which takes it over.
    virtual GstBuffer *frame(qint64 index) = 0;
};

// Decodes CD+G packets incrementally, keeping the decoder's screen between frames.
class CdgFrames : public FrameMaker
{
public:
    explicit CdgFrames(QByteArray data)
        : m_data(std::move(data))
    {}
    int width() const override { return CdgDecoder::Width; }
    int height() const override { return CdgDecoder::Height; }
    qint64 frameCount() const override
    {
        const qint64 packets = m_data.size() / CdgDecoder::PacketSize;
        // Rounds up so a partial last frame still shows; a trailing partial packet is dropped by
        // the division. With P packets per frame, 2P+1 packets give 3 frames.
        return (packets + PacketsPerFrame - 1) / PacketsPerFrame;
    }
    GstBuffer *frame(qint64 index) override
    {
        const qint64 packets = m_data.size() / CdgDecoder::PacketSize;
        // Frame n needs every packet up to the end of its own slot, clipped to the data: frame 0
        // needs the first PacketsPerFrame packets.
        const qint64 target = std::min(packets, (index + 1) * PacketsPerFrame);
        if (target < m_decoded) { // a seek back: the screen is built from the start
            m_decoder.reset();
            m_decoded = 0;
        }
        const auto *bytes = reinterpret_cast<const std::uint8_t *>(m_data.constData());
        // Decoding resumes at m_decoded, so consecutive frames each cost one frame's packets and a
        // forward jump decodes the skipped ones.
        for (; m_decoded < target; ++m_decoded)
            m_decoder.decodePacket(bytes + m_decoded * CdgDecoder::PacketSize);
        // Four bytes a pixel, the RGBA layout the video caps announce.
        GstBuffer *buffer = gst_buffer_new_allocate(nullptr, gsize(width()) * height() * 4, nullptr);
        GstMapInfo map;
        if (gst_buffer_map(buffer, &map, GST_MAP_WRITE)) {
            m_decoder.renderRgba(map.data);
            gst_buffer_unmap(buffer, &map);
        }
        return buffer;
    }

private:
    static constexpr qint64 PacketsPerFrame = CdgDecoder::PacketsPerSecond / KaraokeSource::FramesPerSecond;
    QByteArray m_data;
    CdgDecoder m_decoder;
    // Packets already fed to m_decoder.
    qint64 m_decoded = 0;
};

// A screen drawn by `Renderer` (Width, Height, keyAt(ms), render(ms)): the
// picture is drawn again only when its key changes, and frames of the same
// picture share its memory.
template <typename Renderer> class RenderedFrames : public FrameMaker
{
public:
    // Hands the lyrics or song straight to the renderer's constructor.
    template <typename Source> explicit RenderedFrames(Source source)
        : m_renderer(std::move(source))
    {}
    ~RenderedFrames() override
    {
        if (m_picture)
            gst_buffer_unref(m_picture);
    }
    int width() const override { return Renderer::Width; }
    int height() const override { return Renderer::Height; }
    qint64 frameCount() const override { return -1; }
    GstBuffer *frame(qint64 index) override
    {
        // Frame index to milliseconds: frame 10 is 10 × 40 ms = 400 ms.
        const qint64 ms = qint64(index * FrameDuration / GST_MSECOND);
        const auto key = m_renderer.keyAt(ms);
        // The first frame always renders, since there is no picture yet, so the initial m_key
        // never matters.
        if (!m_picture || key != m_key) {
            const QImage image = m_renderer.render(ms);
            if (m_picture)
                gst_buffer_unref(m_picture);
            m_picture = gst_buffer_new_memdup(image.constBits(), gsize(image.sizeInBytes()));
            m_key = key;
        }
        // Each frame gets its own buffer sharing the cached memory, so the timestamps needData
        // sets never touch m_picture.
        return gst_buffer_copy(m_picture);
    }

private:
    Renderer m_renderer;
    GstBuffer *m_picture = nullptr;
    // Typed after whatever keyAt returns, value-initialised.
    decltype(std::declval<const Renderer &>().keyAt(0)) m_key{};
};

using LyricFrames = RenderedFrames<LyricsRenderer>;
using UltraStarFrames = RenderedFrames<UltraStarRenderer>;

// An UltraStar song's lines and bars over its video, the video's time ahead
// of the song's by #VIDEOGAP (behind when negative). Where the video has no
// picture (not started yet, or unreadable) the song's own background shows.
class UltraStarVideoFrames : public FrameMaker
{
public:
    // m_gapMs is declared before m_renderer, so it is read from the song before the song is moved
    // away.
    UltraStarVideoFrames(UltraStarSong song, const QString &video)
        : m_gapMs(song.videoGapMs)
        , m_renderer(std::move(song))
        , m_video(video, UltraStarRenderer::Width, UltraStarRenderer::Height)
    {}
    int width() const override { return UltraStarRenderer::Width; }
    int height() const override { return UltraStarRenderer::Height; }
    qint64 frameCount() const override { return -1; }
    GstBuffer *frame(qint64 index) override
    {
        const qint64 ms = qint64(index * FrameDuration / GST_MSECOND);
        // A negative video time means the video has not started: with a gap of -2000 ms, frame 25
        // (1000 ms) asks for -1000 ms and gets no picture.
        const QImage picture = ms + m_gapMs >= 0 ? m_video.pictureAt(ms + m_gapMs) : QImage();
        const QImage image = picture.isNull() ? m_renderer.render(ms) : m_renderer.renderOver(picture, ms);
        // Nothing is cached here; every frame is drawn and copied anew.
        return gst_buffer_new_memdup(image.constBits(), gsize(image.sizeInBytes()));
    }

private:
    qint64 m_gapMs;
    UltraStarRenderer m_renderer;
    VideoPictures m_video;
};

// An audio file's ASS/SSA script over the lyric screen's background.
class AssFrames : public FrameMaker
{
public:
    explicit AssFrames(const QString &script)
        : m_subtitles(script)
    {}
    int width() const override { return LyricsRenderer::Width; }
    int height() const override { return LyricsRenderer::Height; }
    qint64 frameCount() const override { return -1; }
    GstBuffer *frame(qint64 index) override
    {
        // Background and script are drawn afresh for every frame; the painter's scope ends before
        // drawOnto so its painting is finished first.
        QImage image(width(), height(), QImage::Format_RGBA8888);
        {
            QPainter painter(&image);
            LyricsRenderer::paintBackground(painter, image.rect());
        }
        m_subtitles.drawOnto(image, qint64(index * FrameDuration / GST_MSECOND));
        return gst_buffer_new_memdup(image.constBits(), gsize(image.sizeInBytes()));
    }

private:
    AssSubtitles m_subtitles;
};

// What one source instance plays; guarded by `mutex` where the streaming
// threads meet.
struct SourceState {
    std::mutex mutex;
    QString path;
    KaraokeSource::Kind kind = KaraokeSource::Kind::None;
    // Set by build; changeState posts it as an error on NULL to READY.
    QString failure; // set when the file cannot be played
    QString failureDetail;
    std::unique_ptr<FrameMaker> frames;
    // Index of the next video frame; seekData and READY to PAUSED reset it.
    qint64 nextFrame = 0;
    // Once set, needData pushes nothing until a seek or a new playback clears it.
    bool videoEnded = false;
    // Atomic because watchAudio writes these on the audio streaming thread without taking the
    // mutex.
    std::atomic<bool> audioEnded{false};
    std::atomic<GstClockTime> audioEndNs{0}; // end of the last sound buffer
    GstElement *appsrc = nullptr;
    // The audioresample element whose source pad becomes the "audio" output.
    GstElement *audioOut = nullptr;
    // Keeps exposeOutputs to one run per instance.
    bool exposed = false;
    QByteArray midi;        // a KAR file's music, given whole to the parser
    QByteArray zippedAudio; // a zipped song's audio, unpacked in memory
    // pushMidi sends the whole file only once per playback.
    bool midiPushed = false;
};

// GObject instance layout: the GstBin must come first so casts between the two work. state is made
// in instanceInit and deleted in finalize.
struct KaraokeSrc {
    GstBin parent;
    SourceState *state;
};

struct KaraokeSrcClass {
    GstBinClass parent;
};

// Set in classInit and used to chain up change_state and finalize.
GstBinClass *parentClass = nullptr;

KaraokeSrc *asSource(gpointer p)
{
    return reinterpret_cast<KaraokeSrc *>(p);
}

// Sometimes pads, because they are added only on the way to READY.
GstStaticPadTemplate audioTemplate =
    GST_STATIC_PAD_TEMPLATE("audio", GST_PAD_SRC, GST_PAD_SOMETIMES, GST_STATIC_CAPS("audio/x-raw"));
GstStaticPadTemplate videoTemplate =
    GST_STATIC_PAD_TEMPLATE("video", GST_PAD_SRC, GST_PAD_SOMETIMES, GST_STATIC_CAPS("video/x-raw"));

// need-data callback of the video appsrc, run on its streaming thread. When the audio ends at
// 10.02 s, frame 250 (10.00 s) is still pushed and frame 251 (10.04 s) ends the stream instead.
void needData(GstAppSrc *appsrc, guint, gpointer user)
{
    auto *state = static_cast<SourceState *>(user);
    std::unique_lock lock(state->mutex);
    if (state->videoEnded)
        return;
    const qint64 count = state->frames->frameCount();
    const bool pastSound =
        state->audioEnded.load() && GstClockTime(state->nextFrame) * FrameDuration >= state->audioEndNs.load();
    if (pastSound || (count >= 0 && state->nextFrame >= count)) {
        state->videoEnded = true;
        // The mutex is released before calling into appsrc, so it is not held while appsrc handles
        // the call.
        lock.unlock();
        gst_app_src_end_of_stream(appsrc);
        return;
    }
    GstBuffer *buffer = state->frames->frame(state->nextFrame);
    GST_BUFFER_PTS(buffer) = GstClockTime(state->nextFrame) * FrameDuration;
    GST_BUFFER_DURATION(buffer) = FrameDuration;
    ++state->nextFrame;
    lock.unlock();
    gst_app_src_push_buffer(appsrc, buffer);
}

// need-data callback of the KAR appsrc: the whole steady-tempo MIDI goes out as one buffer
// followed by end of stream, and later requests do nothing.
void pushMidi(GstAppSrc *appsrc, guint, gpointer user)
{
    auto *state = static_cast<SourceState *>(user);
    std::unique_lock lock(state->mutex);
    if (state->midiPushed)
        return;
    state->midiPushed = true;
    // The buffer gets its own copy of the bytes, independent of state->midi.
    GstBuffer *buffer = gst_buffer_new_memdup(state->midi.constData(), gsize(state->midi.size()));
    lock.unlock();
    gst_app_src_push_buffer(appsrc, buffer);
    gst_app_src_end_of_stream(appsrc);
}

// The video appsrc is in TIME format, so offset is nanoseconds and rounds down to a frame: a seek
// to 1.03 s restarts at frame 25 (1.00 s). Clearing videoEnded lets frames flow again after the
// end.
gboolean seekData(GstAppSrc *, guint64 offset, gpointer user)
{
    auto *state = static_cast<SourceState *>(user);
    std::lock_guard lock(state->mutex);
    state->nextFrame = qint64(offset / FrameDuration);
    state->videoEnded = false;
    return TRUE;
}

// The audio's end ends the video too, at the time the last sound ends (the
// end of stream passes here ahead of playback); a flushing seek starts again.
GstPadProbeReturn watchAudio(GstPad *, GstPadProbeInfo *info, gpointer user)
{
    auto *state = static_cast<SourceState *>(user);
    if (GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_BUFFER) {
        GstBuffer *buffer = GST_PAD_PROBE_INFO_BUFFER(info);
        if (GST_BUFFER_PTS_IS_VALID(buffer)) {
            GstClockTime end = GST_BUFFER_PTS(buffer);
            if (GST_BUFFER_DURATION_IS_VALID(buffer))
                end += GST_BUFFER_DURATION(buffer);
            state->audioEndNs = end;
        }
        return GST_PAD_PROBE_OK;
    }
    GstEvent *event = GST_PAD_PROBE_INFO_EVENT(info);
    if (GST_EVENT_TYPE(event) == GST_EVENT_EOS) {
        state->audioEnded = true;
    } else if (GST_EVENT_TYPE(event) == GST_EVENT_FLUSH_STOP) {
        state->audioEnded = false;
        state->audioEndNs = 0;
    }
    return GST_PAD_PROBE_OK;
}

// Returns null when the factory is not installed; build checks every result.
GstElement *make(const char *factory)
{
    return gst_element_factory_make(factory, nullptr);
}

// The local reference from gst_element_get_static_pad is dropped once the ghost exists, and the
// ghost is activated before it is added to the element.
void addGhost(GstBin *bin, GstElement *element, const char *padName, GstStaticPadTemplate *templ)
{
    GstPad *target = gst_element_get_static_pad(element, "src");
    GstPad *ghost = gst_ghost_pad_new_from_template(padName, target, gst_static_pad_template_get(templ));
    gst_object_unref(target);
    gst_pad_set_active(ghost, TRUE);
    gst_element_add_pad(GST_ELEMENT(bin), ghost);
}

// Builds the children for the file: the audio branch ending in a resampler,
// and the video appsrc. Failures are kept and reported on the way to READY.
void build(KaraokeSrc *self)
{
    SourceState *state = self->state;
    GstBin *bin = GST_BIN(self);
    // Defaults to the played file itself, which is the audio for the Ass kind.
    QString audioFile = state->path;
    try {
        // For .cdg and .lrc the sound is a same-named file beside them; the error detail lists the
        // extensions tried.
        const auto beside = [&] {
            audioFile = KaraokeSource::companionAudio(state->path);
            if (audioFile.isEmpty())
                throw SongFileError(u"There is no audio file beside %1."_s.arg(state->path),
                                    u"looked for: "_s + KaraokeSource::companionExtensions().join(u' '));
        };
        switch (state->kind) {
        case KaraokeSource::Kind::Cdg:
            state->frames = std::make_unique<CdgFrames>(readSongFile(state->path));
            beside();
            break;
        case KaraokeSource::Kind::Lrc:
            state->frames = std::make_unique<LyricFrames>(LrcLyrics::read(state->path, SystemLanguage::current()));
            beside();
            break;
        case KaraokeSource::Kind::Kar: {
            const QByteArray data = readSongFile(state->path);
            // The lyric times come from the original data, while the appsrc plays the rewritten
            // steady-tempo copy.
            state->frames = std::make_unique<LyricFrames>(KarLyrics::parse(data, SystemLanguage::current()));
            state->midi = MidiFile::withSteadyTempo(data);
            break;
        }
        // Both the graphics and the audio are read from the archive into memory; audioFile is not
        // used for this kind.
        case KaraokeSource::Kind::ZippedCdg: {
            const ZippedSong song = ZippedSong::inspect(state->path);
            if (!song.isSong())
                throw SongFileError(u"%1 is not a zipped CD+G song: %2."_s.arg(state->path, song.refusal));
            state->frames = std::make_unique<CdgFrames>(song.readCdg(state->path));
            state->zippedAudio = song.readAudio(state->path);
            break;
        }
        case KaraokeSource::Kind::Ass:
            state->frames = std::make_unique<AssFrames>(AssSubtitles::readScript(AssSubtitles::scriptFor(state->path)));
            break;
        case KaraokeSource::Kind::UltraStar: {
            std::optional<UltraStarSong> song = KaraokeSource::readUltraStar(state->path);
            if (!song)
                throw SongFileError(u"%1 is not an UltraStar song."_s.arg(state->path));
            audioFile = song->soundPath(state->path);
            // The error detail names the audio file from the headers, or the video file when no
            // audio file is named.
            if (audioFile.isEmpty())
                throw SongFileError(u"The audio file of %1 is not there."_s.arg(state->path),
                                    song->audioFile.isEmpty() ? song->videoFile : song->audioFile);
            const QString video = UltraStarSong::fileBeside(state->path, song->videoFile);
            if (!video.isEmpty())
                state->frames = std::make_unique<UltraStarVideoFrames>(std::move(*song), video);
            else {
                if (!song->videoFile.isEmpty())
                    qCWarning(lcKaraoke) << "the video" << song->videoFile << "of" << state->path
                                         << "is not there: the song is shown on its background";
                state->frames = std::make_unique<UltraStarFrames>(std::move(*song));
            }
            break;
        }
        case KaraokeSource::Kind::None:
            throw SongFileError(u"%1 is not a karaoke file."_s.arg(state->path));
        }
    } catch (const VenueError &error) {
        state->failure = error.userText();
        state->failureDetail = error.detail();
        qCWarning(lcKaraoke) << error.logText();
        return;
    }

    // KAR files reach the MIDI parser from memory, at one steady tempo; a
    // zipped song's audio reaches the decoder from memory too, seekable.
    const bool zipped = state->kind == KaraokeSource::Kind::ZippedCdg;
    // appsrc for KAR, giostreamsrc for zipped audio, filesrc for everything else.
    GstElement *file = make(state->kind == KaraokeSource::Kind::Kar ? "appsrc" : zipped ? "giostreamsrc" : "filesrc");
    GstElement *convert = make("audioconvert");
    GstElement *resample = make("audioresample");
    GstElement *decoder = nullptr;
    GstElement *synth = nullptr;
    if (state->kind == KaraokeSource::Kind::Kar) {
        decoder = make("midiparse");
        synth = make("fluiddec");
    } else {
        decoder = make("decodebin");
    }
    GstElement *appsrc = make("appsrc");
    if (!file || !convert || !resample || !decoder || !appsrc || (state->kind == KaraokeSource::Kind::Kar && !synth)) {
        // Elements that were made are still floating; ref_sink takes that reference so the unref
        // frees them.
        for (GstElement *e : {file, convert, resample, decoder, synth, appsrc})
            if (e)
                gst_object_unref(gst_object_ref_sink(e));
        state->failure = u"A media component for karaoke files is not installed."_s;
        state->failureDetail =
            u"filesrc, giostreamsrc, decodebin, midiparse, fluiddec, audioconvert, audioresample, appsrc"_s;
        qCWarning(lcKaraoke) << state->failure << state->failureDetail;
        return;
    }
    if (state->kind == KaraokeSource::Kind::Kar) {
        GstCaps *midiCaps = gst_caps_new_empty_simple("audio/midi");
        // Declaring audio/midi in byte format lets midiparse link to the appsrc.
        g_object_set(file, "caps", midiCaps, "format", GST_FORMAT_BYTES, nullptr);
        gst_caps_unref(midiCaps);
        GstAppSrcCallbacks midiCallbacks = {};
        midiCallbacks.need_data = pushMidi;
        gst_app_src_set_callbacks(GST_APP_SRC(file), &midiCallbacks, state, nullptr);
    } else if (zipped) {
        // The stream keeps its own reference to the bytes, for as long as the element lives.
        auto *held = new QByteArray(std::exchange(state->zippedAudio, {}));
        GBytes *bytes = g_bytes_new_with_free_func(
            held->constData(), gsize(held->size()), [](gpointer p) { delete static_cast<QByteArray *>(p); }, held);
        GInputStream *stream = g_memory_input_stream_new_from_bytes(bytes);
        g_bytes_unref(bytes);
        g_object_set(file, "stream", stream, nullptr);
        g_object_unref(stream);
    } else {
        // QFile::encodeName gives the path in the file system's encoding.
        g_object_set(file, "location", QFile::encodeName(audioFile).constData(), nullptr);
    }
    gst_bin_add_many(bin, file, decoder, convert, resample, appsrc, nullptr);
    if (synth) {
        g_object_set(synth, "synth-gain", KaraokeSource::MidiGain, nullptr);
        // The sound font is set only when the file exists; otherwise fluiddec keeps its own
        // choice.
        if (QFileInfo::exists(QString::fromLatin1(KaraokeSource::SoundFont)))
            g_object_set(synth, "soundfont", KaraokeSource::SoundFont, nullptr);
        gst_bin_add(bin, synth);
        // The MIDI chain links statically; decodebin's pads appear only at runtime, so
        // DecodedAudio::linkAudioPad links them to convert as they are added.
        gst_element_link_many(file, decoder, synth, convert, nullptr);
    } else {
        gst_element_link(file, decoder);
        g_signal_connect(decoder, "pad-added", G_CALLBACK(DecodedAudio::linkAudioPad), convert);
    }
    gst_element_link(convert, resample);

    const int width = state->frames->width();
    const int height = state->frames->height();
    GstCaps *caps =
        gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "RGBA", "width", G_TYPE_INT, width, "height",
                            G_TYPE_INT, height, "framerate", GST_TYPE_FRACTION, KaraokeSource::FramesPerSecond, 1,
                            "pixel-aspect-ratio", GST_TYPE_FRACTION, 1, 1, nullptr);
    // max-bytes allows three queued frames: a 300×216 frame is 259,200 bytes, so up to 777,600
    // bytes. A seekable stream type makes appsrc call seekData on seeks.
    g_object_set(appsrc, "caps", caps, "format", GST_FORMAT_TIME, "is-live", FALSE, "stream-type",
                 GST_APP_STREAM_TYPE_SEEKABLE, "max-bytes", guint64(width) * height * 4 * 3, nullptr);
    gst_caps_unref(caps);
    GstAppSrcCallbacks callbacks = {};
    callbacks.need_data = needData;
    callbacks.seek_data = seekData;
    gst_app_src_set_callbacks(GST_APP_SRC(appsrc), &callbacks, state, nullptr);
    state->appsrc = appsrc;

    // The probe sits on the audio output, so it sees the audio's timestamps, end of stream and
    // flushes.
    GstPad *audioOut = gst_element_get_static_pad(resample, "src");
    gst_pad_add_probe(audioOut,
                      GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM
                                      | GST_PAD_PROBE_TYPE_EVENT_FLUSH),
                      watchAudio, state, nullptr);
    gst_object_unref(audioOut);

    state->audioOut = resample;
}

// The outputs appear on the way to READY, as a demuxer's would: playbin then
// takes both raw streams as they are.
void exposeOutputs(KaraokeSrc *self)
{
    SourceState *state = self->state;
    if (state->exposed)
        return;
    state->exposed = true;
    addGhost(GST_BIN(self), state->audioOut, "audio", &audioTemplate);
    addGhost(GST_BIN(self), state->appsrc, "video", &videoTemplate);
    gst_element_no_more_pads(GST_ELEMENT(self));
}

// A failure kept by build becomes an element error and a failed change to READY. Otherwise the
// outputs appear on NULL to READY, and every READY to PAUSED resets the frame counter, end flags
// and MIDI push so playback starts over from frame 0. The parent's change_state runs after these
// steps.
GstStateChangeReturn changeState(GstElement *element, GstStateChange transition)
{
    KaraokeSrc *self = asSource(element);
    if (transition == GST_STATE_CHANGE_NULL_TO_READY && !self->state->failure.isEmpty()) {
        const QByteArray text = self->state->failure.toUtf8();
        const QByteArray detail = self->state->failureDetail.toUtf8();
        GST_ELEMENT_ERROR(element, RESOURCE, NOT_FOUND, ("%s", text.constData()), ("%s", detail.constData()));
        return GST_STATE_CHANGE_FAILURE;
    }
    if (transition == GST_STATE_CHANGE_NULL_TO_READY)
        exposeOutputs(self);
    if (transition == GST_STATE_CHANGE_READY_TO_PAUSED) {
        std::lock_guard lock(self->state->mutex);
        self->state->nextFrame = 0;
        self->state->videoEnded = false;
        self->state->audioEnded = false;
        self->state->audioEndNs = 0;
        self->state->midiPushed = false;
    }
    return GST_ELEMENT_CLASS(parentClass)->change_state(element, transition);
}

GstURIType uriType(GType)
{
    return GST_URI_SRC;
}

const gchar *const *uriProtocols(GType)
{
    // The protocol list is null-terminated, as GStreamer expects.
    static const gchar *protocols[] = {KaraokeSource::Scheme, nullptr};
    return protocols;
}

gchar *getUri(GstURIHandler *handler)
{
    std::lock_guard lock(asSource(handler)->state->mutex);
    // uriFor also registers the element if it is not yet registered.
    const QByteArray uri = KaraokeSource::uriFor(asSource(handler)->state->path);
    return g_strdup(uri.constData());
}

gboolean setUri(GstURIHandler *handler, const gchar *uri, GError **error)
{
    KaraokeSrc *self = asSource(handler);
    // One file per instance: a URI is refused once the element has left NULL or a kind has been
    // set.
    if (GST_STATE(self) != GST_STATE_NULL || self->state->kind != KaraokeSource::Kind::None) {
        g_set_error(error, GST_URI_ERROR, GST_URI_ERROR_BAD_STATE, "the karaoke source opens one file");
        return FALSE;
    }
    const QUrl url = QUrl::fromEncoded(QByteArray(uri));
    const QString path = url.path(QUrl::FullyDecoded);
    if (url.scheme() != QLatin1String(KaraokeSource::Scheme) || path.isEmpty()
        || KaraokeSource::kindOf(path) == KaraokeSource::Kind::None) {
        g_set_error(error, GST_URI_ERROR, GST_URI_ERROR_BAD_URI, "not a karaoke file: %s", uri);
        return FALSE;
    }
    // build runs here rather than on a state change, so any failure is already stored when NULL to
    // READY comes.
    self->state->path = path;
    self->state->kind = KaraokeSource::kindOf(path);
    build(self);
    return TRUE;
}

void initUriHandler(gpointer iface, gpointer)
{
    auto *handler = static_cast<GstURIHandlerInterface *>(iface);
    handler->get_type = uriType;
    handler->get_protocols = uriProtocols;
    handler->get_uri = getUri;
    handler->set_uri = setUri;
}

void finalize(GObject *object)
{
    // Deleting the state destroys the frame maker; appsrc and audioOut were not given references
    // of their own, so the bin's children go with the bin.
    delete asSource(object)->state;
    G_OBJECT_CLASS(parentClass)->finalize(object);
}

// Installs finalize and change_state, both chaining to the GstBin class kept in parentClass, and
// the two pad templates.
void classInit(gpointer klass, gpointer)
{
    parentClass = GST_BIN_CLASS(g_type_class_peek_parent(klass));
    G_OBJECT_CLASS(klass)->finalize = finalize;
    auto *elementClass = GST_ELEMENT_CLASS(klass);
    elementClass->change_state = changeState;
    gst_element_class_add_static_pad_template(elementClass, &audioTemplate);
    gst_element_class_add_static_pad_template(elementClass, &videoTemplate);
    gst_element_class_set_static_metadata(elementClass, "Stagelight karaoke source", "Source/Audio/Video",
                                          "CD+G graphics, LRC and MIDI lyrics with their sound", "Stagebox");
}

void instanceInit(GTypeInstance *instance, gpointer)
{
    asSource(instance)->state = new SourceState;
}

GType sourceType()
{
    // The static local registers the type once, even with concurrent first calls; the URI handler
    // interface lets playbin find the element by its scheme.
    static const GType type = [] {
        const GTypeInfo info = {sizeof(KaraokeSrcClass), nullptr, nullptr,      classInit, nullptr, nullptr,
                                sizeof(KaraokeSrc),      0,       instanceInit, nullptr};
        const GType t = g_type_register_static(GST_TYPE_BIN, "StageKaraokeSource", &info, GTypeFlags(0));
        const GInterfaceInfo uriInfo = {initUriHandler, nullptr, nullptr};
        g_type_add_interface_static(t, GST_TYPE_URI_HANDLER, &uriInfo);
        return t;
    }();
    return type;
}

} // namespace

namespace KaraokeSource {

Kind kindOf(const QString &path)
{
    // The suffix is lower-cased, so "Song.CDG" counts as Cdg.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == "cdg"_L1)
        return Kind::Cdg;
    if (suffix == "lrc"_L1)
        return Kind::Lrc;
    if (suffix == "kar"_L1)
        return Kind::Kar;
    if (suffix == "zip"_L1)
        return Kind::ZippedCdg;
    if (suffix == "txt"_L1) {
        QFile file(path);
        // Only the first 4096 bytes are sniffed; a .txt that cannot be opened or does not look
        // like a song is None without trying the script rule.
        if (file.open(QIODevice::ReadOnly) && UltraStarSong::looksLikeSong(file.read(4096)))
            return Kind::UltraStar;
        return Kind::None;
    }
    // An audio suffix counts only when AssSubtitles::scriptFor finds a script beside the file.
    if (companionExtensions().contains(suffix) && !AssSubtitles::scriptFor(path).isEmpty())
        return Kind::Ass;
    return Kind::None;
}

std::optional<UltraStarSong> readUltraStar(const QString &path)
{
    // readSongFile is given a 4 MiB limit, and the text is decoded by the encoding the bytes
    // declare, with the system language as a further hint.
    const QByteArray bytes = readSongFile(path, 4 * 1024 * 1024);
    return UltraStarSong::parse(
        LyricsEncoding::decodeText(bytes, UltraStarSong::declaredEncoding(bytes), SystemLanguage::current()));
}

QStringList companionExtensions()
{
    return ZippedSong::audioExtensions(); // the same beside a .cdg as inside a zipped one
}

// Extensions form the outer loop, so the list's order decides between several matches, not the
// directory's order. completeBaseName keeps inner dots: "a.b.cdg" matches "A.B.mp3".
QString companionAudio(const QString &path)
{
    const QFileInfo info(path);
    const QString base = info.completeBaseName();
    const QFileInfoList entries = info.dir().entryInfoList(QDir::Files);
    for (const QString &extension : companionExtensions())
        for (const QFileInfo &entry : entries)
            if (entry.suffix().compare(extension, Qt::CaseInsensitive) == 0
                && entry.completeBaseName().compare(base, Qt::CaseInsensitive) == 0)
                return entry.absoluteFilePath();
    return {};
}

bool registerElement()
{
    // Registered for this process only, with no plugin; the result is cached, so a failed
    // registration is never retried.
    static const bool registered = gst_element_register(nullptr, FactoryName, GST_RANK_PRIMARY, sourceType());
    return registered;
}

QByteArray uriFor(const QString &path)
{
    if (!registerElement())
        qCWarning(lcKaraoke) << "could not register the karaoke source";
    QUrl url;
    url.setScheme(QLatin1String(Scheme));
    // The absolute path goes in the URI, and toEncoded percent-encodes it.
    url.setPath(QFileInfo(path).absoluteFilePath());
    return url.toEncoded();
}

} // namespace KaraokeSource
