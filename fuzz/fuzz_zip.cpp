// Any bytes as a zipped CD+G song: listing the archive never fails, and
// what it accepts keeps every rule: one .cdg and one audio file of the same
// name, two different entries, names that stay inside the archive, and
// sizes within the limit. A refusal always says why and names no entry.
#include "FuzzSupport.h"
#include "shared/ZippedSong.h"

#include <cstdint>

using namespace Qt::StringLiterals;

namespace {

bool staysInside(const QString &name)
{
    if (name.startsWith(u'/') || name.startsWith(u'\\') || (name.size() >= 2 && name.at(1) == u':'))
        return false;
    const QStringList parts = QString(name).replace(u'\\', u'/').split(u'/');
    return !parts.contains(u".."_s);
}

QString baseOf(const QString &name)
{
    return name.left(name.lastIndexOf(u'.')).toLower();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const bool quiet = (FuzzSupport::quietLogs(), true);
    (void)quiet;
    const ZippedSong song = ZippedSong::inspect(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (!song.isSong()) {
        FUZZ_CHECK(!song.refusal.isEmpty());
        FUZZ_CHECK(song.cdg.index < 0 && song.audio.index < 0);
        return 0;
    }
    FUZZ_CHECK(song.cdg.name.endsWith(u".cdg"_s, Qt::CaseInsensitive));
    FUZZ_CHECK(ZippedSong::audioExtensions().contains(song.audio.name.section(u'.', -1).toLower()));
    FUZZ_CHECK(baseOf(song.cdg.name) == baseOf(song.audio.name));
    FUZZ_CHECK(song.cdg.index >= 0 && song.audio.index >= 0 && song.cdg.index != song.audio.index);
    FUZZ_CHECK(song.cdg.index < ZippedSong::MaxEntries && song.audio.index < ZippedSong::MaxEntries);
    FUZZ_CHECK(staysInside(song.cdg.name) && staysInside(song.audio.name));
    FUZZ_CHECK(song.cdg.size >= 0 && song.audio.size >= 0);
    FUZZ_CHECK(song.cdg.size + song.audio.size <= ZippedSong::MaxExpandedBytes);
    return 0;
}
