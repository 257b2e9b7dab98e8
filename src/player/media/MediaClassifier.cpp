/*
 * Classifies a media file so the player can choose its pipeline. classifyMedia maps a DVD's IFO
 * file to its first VOB, reads three MediaInfo fields through field(), and hands them to
 * layoutFrom, which derives the two flags. field() trims and upper-cases every value, so
 * layoutFrom can compare against exact upper-case names.
 */
#include "player/media/MediaClassifier.h"

#include "player/media/MediaLog.h"

#include <QDir>
#include <QFileInfo>

#include <MediaInfo/MediaInfo.h>

namespace MI = MediaInfoLib;

namespace {

// Reads only the first stream of the given kind (index 0).
QString field(MI::MediaInfo &info, MI::stream_t stream, const wchar_t *name)
{
    return QString::fromStdWString(info.Get(stream, 0, name)).trimmed().toUpper();
}

} // namespace

QString examinedFileFor(const QString &path)
{
    const QFileInfo file(path);
    if (file.fileName().toUpper() != QLatin1String("VIDEO_TS.IFO"))
        return path;
    // File names in a DVD folder are matched without regard to case.
    const QDir folder = file.dir();
    for (const QString &entry : folder.entryList(QDir::Files))
        if (entry.compare(QLatin1String("VTS_01_1.VOB"), Qt::CaseInsensitive) == 0)
            return folder.filePath(entry);
    // When no VOB matches, the expected name is still returned, so classifyMedia's isFile check
    // fails and the layout stays unexamined.
    return folder.filePath(QStringLiteral("VTS_01_1.VOB"));
}

MediaLayout layoutFrom(const QString &format, int audioCount, const QString &videoCodec)
{
    MediaLayout layout;
    layout.examined = true;
    layout.format = format;
    layout.audioCount = audioCount;
    layout.videoCodec = videoCodec;
    layout.multiStream =
        format == QLatin1String("AVI") || format == QLatin1String("MATROSKA") || format == QLatin1String("MPEG-TS");
    // Example: MPEG-PS with one audio stream and an MPEG-1 video codec sets no flag. The same file
    // with two audio streams sets programStream, and so does any format whose video codec begins
    // with "MPEG-2".
    layout.programStream = (format == QLatin1String("MPEG-PS") && audioCount >= 2) || format == QLatin1String("MPEG-2")
                           || videoCodec.left(6) == QLatin1String("MPEG-2");
    return layout;
}

MediaLayout classifyMedia(const QString &path)
{
    const QString examined = examinedFileFor(path);
    if (!QFileInfo(examined).isFile())
        return {};
    MI::MediaInfo info;
    // Without "Legacy" the old "Codec/String" field stays empty (MediaInfo 23).
    info.Option(L"Legacy", L"1");
    // A failed open is only logged. The reads below then give empty fields, so the layout comes
    // back examined but with no flags.
    if (info.Open(QFileInfo(examined).absoluteFilePath().toStdWString()) == 0)
        qCInfo(lcMedia) << "MediaInfo could not open" << examined;
    info.Option(L"Complete", L"");
    const QString format = field(info, MI::Stream_General, L"Format/String");
    // toInt gives 0 for an empty or non-numeric count.
    const int audioCount = field(info, MI::Stream_General, L"AudioCount").toInt();
    const QString videoCodec = field(info, MI::Stream_Video, L"Codec/String");
    info.Close();
    return layoutFrom(format, audioCount, videoCodec);
}
