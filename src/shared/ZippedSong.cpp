/*
 * Checks that a zip archive holds exactly one CD+G song, a .cdg file and one audio file of the
 * same base name, and reads those two entries. inspect() opens the archive from a file or from
 * memory with libzip's consistency checks. inspectArchive() then either fills cdg and audio or
 * sets refusal to the reason. readCdg() and readAudio() reopen the file at the given path and read
 * the chosen entry by the index recorded during inspection.
 */
#include "shared/ZippedSong.h"

#include <QFile>
#include <QFileInfo>

#include <memory>
#include <zip.h>

using namespace Qt::StringLiterals;

namespace {

struct ArchiveCloser {
    // zip_discard closes without writing, which suits archives that are only ever opened
    // read-only.
    void operator()(zip_t *archive) const { zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;

QString errorText(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

// Opens with the consistency checks on: a central directory that disagrees
// with the entries is damage, not a song. `why` gets libzip's reason.
Archive openFile(const QString &path, QString *why)
{
    int code = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!archive)
        *why = code == ZIP_ER_NOZIP ? QString() : errorText(code);
    return Archive(archive);
}

Archive openMemory(const QByteArray &bytes, QString *why)
{
    zip_error_t error;
    zip_error_init(&error);
    // The source reads the bytes in place (the 0 leaves them the caller's), so archiveBytes must
    // outlive the archive, as it does inside inspect().
    zip_source_t *source = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
    zip_t *archive = source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error) : nullptr;
    if (!archive) {
        // After a failed open the source still belongs to this code and is freed here; after a
        // successful one the archive owns it.
        if (source)
            zip_source_free(source);
        const int code = zip_error_code_zip(&error);
        *why = code == ZIP_ER_NOZIP ? QString() : QString::fromUtf8(zip_error_strerror(&error));
    }
    zip_error_fini(&error);
    return Archive(archive);
}

// A name that stays inside the folder the archive would unpack into: not
// absolute, no drive, no ".." part, no control characters. Backslashes
// count as separators, as archivers on Windows write them.
bool safeName(const QString &name)
{
    // The colon test at index 1 catches drive names such as "C:song.cdg".
    if (name.isEmpty() || name.startsWith(u'/') || name.startsWith(u'\\') || (name.size() >= 2 && name.at(1) == u':'))
        return false;
    for (const QChar c : name)
        if (c.category() == QChar::Other_Control)
            return false;
    // Both separators split the name, so "a\..\b.cdg" is caught as well as "a/../b.cdg".
    for (const QStringView part : QStringView(name).split(u'/'))
        for (const QStringView piece : part.split(u'\\'))
            if (piece == u"..")
                return false;
    return true;
}

QString withoutExtension(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    const qsizetype slash = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    // A dot before the last separator belongs to a folder, so "dir.x/song" keeps its name whole.
    return dot > slash ? name.left(dot) : name;
}

QString extensionOf(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    const qsizetype slash = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    return dot > slash ? name.mid(dot + 1).toLower() : QString();
}

ZippedSong inspectArchive(zip_t *archive)
{
    ZippedSong song;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    // The count is checked before any entry is read, so a huge directory is refused at once.
    if (count > ZippedSong::MaxEntries) {
        song.refusal = u"it holds %1 entries; a song has two"_s.arg(count);
        return song;
    }
    QList<ZippedSong::Entry> cdgs, audios;
    qint64 total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive, zip_uint64_t(i), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME)
            || !(stat.valid & ZIP_STAT_SIZE)) {
            song.refusal = u"entry %1 cannot be read"_s.arg(i + 1);
            return song;
        }
        const QString name = QString::fromUtf8(stat.name);
        if (!safeName(name)) {
            song.refusal = u"the name %1 leads outside the archive"_s.arg(name);
            return song;
        }
        if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE) {
            song.refusal = u"%1 is encrypted"_s.arg(name);
            return song;
        }
        if ((stat.valid & ZIP_STAT_COMP_METHOD) && !zip_compression_method_supported(stat.comp_method, 0)) {
            song.refusal = u"%1 is compressed in a way that cannot be read"_s.arg(name);
            return song;
        }
        // Sizes up to 2^64 are declared; the sum stays exact while below the limit.
        if (stat.size > zip_uint64_t(ZippedSong::MaxExpandedBytes - total)) {
            song.refusal = u"it would expand to more than %1 MB"_s.arg(ZippedSong::MaxExpandedBytes / (1024 * 1024));
            return song;
        }
        total += qint64(stat.size);
        // Folders pass the checks and count toward the total, but go into neither list.
        if (name.endsWith(u'/') && stat.size == 0)
            continue; // a folder
        const QString extension = extensionOf(name);
        const ZippedSong::Entry entry{name, qint64(i), qint64(stat.size)};
        if (extension == "cdg"_L1) {
            cdgs << entry;
        } else if (ZippedSong::audioExtensions().contains(extension)) {
            audios << entry;
        } else {
            song.refusal = u"it holds %1, which is not part of a CD+G song"_s.arg(name);
            return song;
        }
    }
    if (cdgs.size() != 1) {
        song.refusal = cdgs.isEmpty() ? u"it holds no .cdg file"_s : u"it holds %1 .cdg files"_s.arg(cdgs.size());
        return song;
    }
    if (audios.size() != 1) {
        song.refusal = audios.isEmpty() ? u"it holds no audio file"_s : u"it holds %1 audio files"_s.arg(audios.size());
        return song;
    }
    // The base names must match, letter case aside: "Song.CDG" and "song.mp3" pair, while
    // "Song.cdg" and "Other.mp3" do not.
    if (withoutExtension(cdgs.first().name).compare(withoutExtension(audios.first().name), Qt::CaseInsensitive) != 0) {
        song.refusal = u"%1 is not the audio of %2"_s.arg(audios.first().name, cdgs.first().name);
        return song;
    }
    song.cdg = cdgs.first();
    song.audio = audios.first();
    return song;
}

QByteArray readEntry(const QString &path, const ZippedSong::Entry &entry)
{
    const qint64 size = entry.size;
    const auto fail = [&](const QString &detail) {
        return VenueError(u"The zipped song %1 cannot be read."_s.arg(path), u"%1: %2"_s.arg(entry.name, detail));
    };
    QString why;
    const Archive archive = openFile(path, &why);
    if (!archive)
        throw fail(why.isEmpty() ? u"not a zip archive"_s : why);
    // The entry is found by the index recorded at inspection, not by its name.
    zip_file_t *file = zip_fopen_index(archive.get(), zip_uint64_t(entry.index), 0);
    if (!file)
        throw fail(QString::fromUtf8(zip_error_strerror(zip_get_error(archive.get()))));
    // One byte more than declared tells an entry that lies about its size.
    QByteArray data(size + 1, Qt::Uninitialized);
    qint64 got = 0;
    while (got < data.size()) {
        const zip_int64_t n = zip_fread(file, data.data() + got, zip_uint64_t(data.size() - got));
        if (n < 0) {
            const QString detail = QString::fromUtf8(zip_error_strerror(zip_file_get_error(file)));
            zip_fclose(file);
            throw fail(detail);
        }
        // A return of 0 from zip_fread is the end of the entry; a short read before that just
        // loops for the rest.
        if (n == 0)
            break;
        got += n;
    }
    zip_fclose(file);
    if (got != size)
        throw fail(
            u"%1 bytes where the archive says %2"_s.arg(got > size ? u"more"_s : QString::number(got)).arg(size));
    // The spare byte is dropped only after the size has been confirmed.
    data.truncate(size);
    return data;
}

ZippedSong refused(const QString &why)
{
    ZippedSong song;
    // The empty reason from openFile or openMemory is what tells a non-zip file apart from a
    // damaged archive.
    song.refusal = why.isEmpty() ? u"it is not a zip archive"_s : u"the archive is damaged (%1)"_s.arg(why);
    return song;
}

} // namespace

ZippedSong ZippedSong::inspect(const QString &path)
{
    QString why;
    const Archive archive = openFile(path, &why);
    return archive ? inspectArchive(archive.get()) : refused(why);
}

ZippedSong ZippedSong::inspect(const QByteArray &archiveBytes)
{
    QString why;
    const Archive archive = openMemory(archiveBytes, &why);
    return archive ? inspectArchive(archive.get()) : refused(why);
}

QByteArray ZippedSong::readCdg(const QString &path) const
{
    if (!isSong())
        throw VenueError(u"%1 is not a zipped CD+G song: %2."_s.arg(path, refusal));
    return readEntry(path, cdg);
}

QByteArray ZippedSong::readAudio(const QString &path) const
{
    if (!isSong())
        throw VenueError(u"%1 is not a zipped CD+G song: %2."_s.arg(path, refusal));
    return readEntry(path, audio);
}

QStringList ZippedSong::audioExtensions()
{
    // Lower case, to match extensionOf(), which lowers what it returns.
    return {u"mp3"_s, u"ogg"_s, u"wav"_s, u"flac"_s, u"m4a"_s, u"aac"_s, u"opus"_s, u"wma"_s};
}

bool ZippedSong::isZipName(const QString &path)
{
    // Only the suffix after the last dot is compared, so "song.ZIP" matches and "song.zip.bak"
    // does not.
    return QFileInfo(path).suffix().compare("zip"_L1, Qt::CaseInsensitive) == 0;
}
