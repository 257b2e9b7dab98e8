#include "player/karaoke/SongFileError.h"

#include <QFile>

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
