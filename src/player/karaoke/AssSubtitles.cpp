/*
 * Turns an ASS/SSA script into pictures through libass. A single process-wide library and
 * renderer, built on first use and guarded by one mutex, serve every AssSubtitles object. The
 * constructor parses the script into a track under that lock and clamps its styles. render() takes
 * the lock again, resizes the renderer only when the frame size changes, and composites libass's
 * alpha bitmaps into one premultiplied ARGB image covering their union; drawOnto() paints that
 * image over a target. The static helpers find a script beside a media file and decode its bytes,
 * preferring a character set named in its styles section.
 */
#include "player/karaoke/AssSubtitles.h"

#include "player/karaoke/KaraokeLog.h"
#include "player/karaoke/SongFileError.h"
#include "shared/LyricsEncoding.h"
#include "shared/SystemLanguage.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <mutex>

extern "C" {
#include <ass/ass.h>
}

using namespace Qt::StringLiterals;

namespace {

// libass's caches: glyphs, and bitmaps in megabytes.
constexpr int GlyphCacheEntries = 1000;
constexpr int BitmapCacheMb = 64;
// A style's scale, 1.0 = 100 %.
constexpr double MaxStyleScale = 4.0;

// The message callback libass calls for each message; the format and arguments are expanded like
// printf.
void logLibass(int level, const char *format, va_list args, void *)
{
    // Levels 0..3 are errors and warnings; the rest is libass's chatter.
    if (level > 3)
        return;
    // vsnprintf cuts a longer message at 511 characters and always ends the buffer with a
    // terminator.
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    qCDebug(lcKaraoke) << "libass:" << text;
}

// The process's libass library and renderer, built on first use (the
// renderer lists the system's fonts) and used by one caller at a time.
struct Libass {
    std::mutex mutex;
    ASS_Library *library = nullptr;
    ASS_Renderer *renderer = nullptr;
    // The size last given to the renderer, so render() sets it only on a change; a default QSize
    // is invalid, so the first render always sets it.
    QSize frame;

    static Libass &instance()
    {
        static Libass *shared = new Libass; // kept to the end: scripts may outlive statics
        return *shared;
    }

private:
    Libass()
    {
        library = ass_library_init();
        // Without a library the renderer stays null too: constructors then leave m_track null and
        // render() returns an empty picture.
        if (!library)
            return;
        ass_set_message_cb(library, logLibass, nullptr);
        // Lets libass load fonts embedded in a script's [Fonts] section.
        ass_set_extract_fonts(library, 1);
        renderer = ass_renderer_init(library);
        if (renderer) {
            // sans-serif is the fallback family; the last argument has libass build its font list
            // now rather than at the first frame.
            ass_set_fonts(renderer, nullptr, "sans-serif", ASS_FONTPROVIDER_AUTODETECT, nullptr, 1);
            // A script's glyphs and bitmaps are cached; a bounded cache keeps a
            // room's memory bounded whatever the script asks for.
            ass_set_cache_limits(renderer, GlyphCacheEntries, BitmapCacheMb);
        } else {
            qCWarning(lcKaraoke) << "libass could not make its renderer";
        }
    }
};

// 0..255 products, rounded.
inline int times(int a, int b)
{
    // Approximates a * b / 255, rounded: 255 × 255 gives p = 65153, then (65153 + 254) >> 8 = 255;
    // 128 × 255 gives 128.
    const int p = a * b + 128;
    return (p + (p >> 8)) >> 8;
}

// Adds one of libass's alpha bitmaps, in its colour, over premultiplied ARGB.
void blend(QImage &canvas, const ASS_Image *image, QPoint origin)
{
    // libass packs the colour as RRGGBBAA with AA as transparency, 0 meaning opaque, hence the
    // inverted last byte.
    const int red = int(image->color >> 24);
    const int green = int((image->color >> 16) & 0xFF);
    const int blue = int((image->color >> 8) & 0xFF);
    const int opacity = 255 - int(image->color & 0xFF);
    for (int y = 0; y < image->h; ++y) {
        // origin moves frame coordinates into the canvas; rows and columns outside the canvas are
        // skipped.
        const int cy = image->dst_y + y - origin.y();
        if (cy < 0 || cy >= canvas.height())
            continue;
        const unsigned char *alpha = image->bitmap + qsizetype(y) * image->stride;
        auto *row = reinterpret_cast<QRgb *>(canvas.scanLine(cy));
        for (int x = 0; x < image->w; ++x) {
            const int cx = image->dst_x + x - origin.x();
            if (cx < 0 || cx >= canvas.width() || alpha[x] == 0)
                continue;
            // k is the source alpha (coverage times opacity); the colour is scaled by k to
            // premultiply it, and the old pixel keeps 255 − k: coverage 255 at opacity 128 gives k
            // = 128, keep = 127.
            const int k = times(alpha[x], opacity);
            const int keep = 255 - k;
            const QRgb d = row[cx];
            row[cx] = qRgba(times(red, k) + times(qRed(d), keep), times(green, k) + times(qGreen(d), keep),
                            times(blue, k) + times(qBlue(d), keep), k + times(qAlpha(d), keep));
        }
    }
}

} // namespace

AssSubtitles::AssSubtitles(const QString &script)
{
    Libass &libass = Libass::instance();
    // The lock covers the parse because the library object is shared by every script.
    std::lock_guard lock(libass.mutex);
    if (!libass.library)
        return;
    QByteArray utf8 = script.toUtf8();
    // No code page is passed, so libass takes the bytes as the UTF-8 they already are.
    m_track = ass_read_memory(libass.library, utf8.data(), size_t(utf8.size()), nullptr);
    if (!m_track) {
        qCInfo(lcKaraoke) << "libass read no subtitles from the script";
        return;
    }
    // A style bigger than the picture shows nothing more but costs glyphs of
    // hundreds of megabytes: sizes, scales and borders are held to the picture.
    const double height = m_track->PlayResY > 0 ? m_track->PlayResY : 288;
    for (int i = 0; i < m_track->n_styles; ++i) {
        ASS_Style &style = m_track->styles[i];
        style.FontSize = std::clamp(style.FontSize, 0.0, height);
        style.ScaleX = std::clamp(style.ScaleX, 0.0, MaxStyleScale);
        style.ScaleY = std::clamp(style.ScaleY, 0.0, MaxStyleScale);
        style.Outline = std::clamp(style.Outline, 0.0, height / 8);
        style.Shadow = std::clamp(style.Shadow, 0.0, height / 8);
        style.Blur = std::clamp(style.Blur, 0.0, height / 8);
    }
}

AssSubtitles::~AssSubtitles()
{
    if (m_track)
        ass_free_track(m_track);
}

QString AssSubtitles::readScript(const QString &path)
{
    // readSongFile is given a 16 MiB limit.
    const QByteArray bytes = readSongFile(path, 16 * 1024 * 1024);
    return LyricsEncoding::decodeText(bytes, declaredEncoding(bytes), SystemLanguage::current());
}

QByteArray AssSubtitles::declaredEncoding(const QByteArray &bytes)
{
    // A style's Encoding column is a Windows character-set number; 0 and 1
    // say nothing (editors write them into UTF-8 scripts too).
    qsizetype column = -1;
    bool inStyles = false;
    for (const QByteArray &raw : bytes.split('\n')) {
        const QByteArray row = raw.trimmed();
        // A section header whose name contains "styles" (as in [V4+ Styles] or [V4 Styles]) turns
        // style parsing on; any other header turns it off.
        if (row.startsWith('[')) {
            inStyles = row.toLower().contains("styles");
            continue;
        }
        const qsizetype colon = row.indexOf(':');
        if (!inStyles || colon < 0)
            continue;
        const QByteArray key = row.left(colon).trimmed().toLower();
        const QList<QByteArray> fields = row.mid(colon + 1).split(',');
        if (key == "format") {
            // Reset first, so a Format row without an Encoding field stops a stale column from
            // being read.
            column = -1;
            for (qsizetype i = 0; i < fields.size(); ++i)
                if (fields.at(i).trimmed().toLower() == "encoding")
                    column = i;
        } else if (key == "style" && column >= 0 && column < fields.size()) {
            bool ok = false;
            const int charset = fields.at(column).trimmed().toInt(&ok);
            // The first style whose field is a number that fromWindowsCharset names wins; a
            // non-number gives ok false and that style is skipped.
            if (const QByteArray name = ok ? LyricsEncoding::fromWindowsCharset(charset) : QByteArray();
                !name.isEmpty())
                return name;
        }
    }
    return {};
}

bool AssSubtitles::isScriptName(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix();
    return suffix.compare("ass"_L1, Qt::CaseInsensitive) == 0 || suffix.compare("ssa"_L1, Qt::CaseInsensitive) == 0;
}

QString AssSubtitles::scriptFor(const QString &mediaPath)
{
    const QFileInfo info(mediaPath);
    // A script has no script of its own beside it.
    if (isScriptName(mediaPath))
        return {};
    const QString base = info.completeBaseName();
    // Entries come sorted by name, so with both song.ass and song.ssa present the .ass file is
    // returned; song.mp4 also matches Song.ASS.
    for (const QFileInfo &entry : info.dir().entryInfoList(QDir::Files, QDir::Name))
        if (isScriptName(entry.fileName()) && entry.completeBaseName().compare(base, Qt::CaseInsensitive) == 0)
            return entry.absoluteFilePath();
    return {};
}

int AssSubtitles::eventCount() const
{
    return m_track ? m_track->n_events : 0;
}

AssSubtitles::Picture AssSubtitles::render(qint64 ms, QSize frame)
{
    if (!m_track || frame.isEmpty())
        return {};
    Libass &libass = Libass::instance();
    std::lock_guard lock(libass.mutex);
    if (!libass.renderer)
        return {};
    // Two scripts rendering at different sizes in turn reset the shared renderer on each call.
    if (libass.frame != frame) {
        ass_set_frame_size(libass.renderer, frame.width(), frame.height());
        ass_set_storage_size(libass.renderer, frame.width(), frame.height());
        libass.frame = frame;
    }
    // The images belong to the renderer and stay valid only until its next frame, which is why
    // blending happens before the lock is released.
    ASS_Image *images = ass_render_frame(libass.renderer, m_track, ms, nullptr);
    QRect drawn;
    for (const ASS_Image *i = images; i; i = i->next)
        if (i->w > 0 && i->h > 0)
            drawn |= QRect(i->dst_x, i->dst_y, i->w, i->h);
    // The union of all non-empty images, cut to the frame: images at (10, 400, 100×30) and (50,
    // 420, 200×40) give a 240×60 area at (10, 400).
    drawn &= QRect(QPoint(0, 0), frame);
    if (drawn.isEmpty())
        return {};
    Picture picture{QImage(drawn.size(), QImage::Format_ARGB32_Premultiplied), drawn.topLeft()};
    // Cleared first, so pixels no image touches stay fully transparent.
    picture.image.fill(Qt::transparent);
    for (const ASS_Image *i = images; i; i = i->next)
        blend(picture.image, i, drawn.topLeft());
    return picture;
}

void AssSubtitles::drawOnto(QImage &target, qint64 ms)
{
    // Rendered at the target's own size, so the picture's position is already in target
    // coordinates.
    const Picture picture = render(ms, target.size());
    if (picture.image.isNull())
        return;
    QPainter painter(&target);
    painter.drawImage(picture.at, picture.image);
}
