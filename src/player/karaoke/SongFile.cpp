#include "player/karaoke/KaraokeText.h"
#include "player/karaoke/SongFileError.h"

#include <QFile>
#include <QStringDecoder>

using namespace Qt::StringLiterals;

QByteArray readSongFile(const QString &path, qint64 limit)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw SongFileError(u"Could not open the song file %1."_s.arg(path), file.errorString());
    if (file.size() > limit)
        throw SongFileError(u"The song file %1 is too large."_s.arg(path), u"%1 bytes"_s.arg(file.size()));
    const QByteArray data = file.read(limit);
    if (file.error() != QFileDevice::NoError)
        throw SongFileError(u"Could not read the song file %1."_s.arg(path), file.errorString());
    return data;
}

QString decodeKaraokeText(const QByteArray &bytes)
{
    thread_local QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    utf8.resetState();
    QString text = utf8.decode(bytes);
    if (!utf8.hasError()) {
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        return text;
    }
    // Made once a thread: opening the converter costs more than a lyric.
    thread_local QStringDecoder gb("GB18030", QStringDecoder::Flag::Stateless);
    if (gb.isValid()) {
        gb.resetState();
        return gb.decode(bytes);
    }
    return QString::fromLatin1(bytes);
}
