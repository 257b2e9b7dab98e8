// Any bytes as an ASS/SSA script, read and drawn as the player does (libass
// through AssSubtitles) at a few times on a small frame: nothing drawn
// outside the frame.
#include "FuzzSupport.h"
#include "player/karaoke/AssSubtitles.h"
#include "shared/LyricsEncoding.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // libass finds fonts through fontconfig; matching the mutated font names
    // against DejaVu alone keeps the runs fast and needs no font cache.
    static const bool ready = [] {
        FuzzSupport::quietLogs();
        const QString config = FuzzSupport::writeFile(
            QStringLiteral("fonts.conf"),
            "<?xml version=\"1.0\"?>\n<fontconfig><dir>/usr/share/fonts/truetype/dejavu</dir><cachedir>"
                + FuzzSupport::scratch().filePath(QStringLiteral("fontcache")).toUtf8() + "</cachedir></fontconfig>\n");
        qputenv("FONTCONFIG_FILE", config.toUtf8());
        return true;
    }();
    (void)ready;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    AssSubtitles script(LyricsEncoding::decodeText(bytes, AssSubtitles::declaredEncoding(bytes), 0x0804));
    FUZZ_CHECK(script.eventCount() >= 0);
    const QSize frame(160, 90);
    for (const qint64 ms : {0, 700, 1500, 60000}) {
        const AssSubtitles::Picture picture = script.render(ms, frame);
        if (picture.image.isNull())
            continue;
        FUZZ_CHECK(picture.at.x() >= 0 && picture.at.y() >= 0);
        FUZZ_CHECK(picture.at.x() + picture.image.width() <= frame.width());
        FUZZ_CHECK(picture.at.y() + picture.image.height() <= frame.height());
    }
    return 0;
}
