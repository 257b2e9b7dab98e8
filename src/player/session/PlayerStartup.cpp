/*
 * Reads and writes what the player keeps in the shared configuration file: its skin and hue, and
 * its media sinks. It also compacts the queue database file at close. Each function opens the file
 * again and keeps no state between calls. Compaction opens a throwaway Qt SQL connection with a
 * unique name and vacuums the queue into a work file beside it. That copy then replaces the queue
 * file through a temporary ".part" file.
 */
#include "player/session/PlayerStartup.h"

#include "player/session/SessionLog.h"
#include "shared/AudioOutputs.h"
#include "shared/DatabaseConfig.h"
#include "shared/IniFile.h"
#include "shared/ProgramFolder.h"
#include "shared/SharedConfig.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace PlayerStartup {

namespace {
const QString MediaSection = QStringLiteral("Media");
const QString VideoSinkKey = QStringLiteral("VideoSink");
const QString AudioSinkKey = QStringLiteral("AudioSink");
} // namespace

SkinChoice readSkin(const QString &folder)
{
    // Returned unchanged when the file is missing; fromFile false tells the caller that the
    // defaults were not read.
    SkinChoice choice{SharedConfig::DefaultPlayerSkin, 0, false};
    IniFile file(SharedConfig::path(folder));
    if (!file.exists())
        return choice;
    file.load();
    choice.fromFile = true;
    choice.skinName =
        file.value(SharedConfig::SkinSection, SharedConfig::PlayerSkinKey, SharedConfig::DefaultPlayerSkin).trimmed();
    bool ok = false;
    // Reading and writing use two separate key constants. " 12 " gives 12, while "abc" or an empty
    // value gives 0.
    const int hue = file.value(SharedConfig::SkinSection, SharedConfig::PlayerHueReadKey).trimmed().toInt(&ok);
    choice.hue = ok ? hue : 0;
    return choice;
}

void writeSkin(const QString &folder, const QString &skinName, int hue)
{
    IniFile file(SharedConfig::path(folder));
    // Loading first keeps every other section and key of the file when it is saved.
    file.load();
    file.setValue(SharedConfig::SkinSection, SharedConfig::PlayerSkinKey, skinName);
    file.setValue(SharedConfig::SkinSection, SharedConfig::PlayerHueWriteKey, QString::number(hue));
    file.save();
}

MediaOutputSettings mediaOutputs(const QString &folder)
{
    IniFile file(SharedConfig::path(folder));
    file.load();
    MediaOutputSettings outputs =
        MediaOutputSettings::resolved(file.value(MediaSection, VideoSinkKey), file.value(MediaSection, AudioSinkKey));
    // A stored output that is gone (a USB interface unplugged, a sound card
    // renamed): the default output, and one message.
    const QString device = AudioOutputs::deviceOf(outputs.audioSink);
    // An empty device name skips the check; otherwise the sink must appear in the current list of
    // outputs.
    if (!device.isEmpty() && !AudioOutputs::isAvailable(outputs.audioSink, AudioOutputs::list())) {
        outputs.audioNotice = QStringLiteral("The sound output \"%1\" is not connected. The songs play on the "
                                             "computer's default output until it is back or another one is "
                                             "chosen in Tunekeeper's settings.")
                                  .arg(device);
        qCWarning(lcPlayerSession).noquote() << "audio output" << outputs.audioSink << "not found; default output used";
        // Only the audio sink falls back; the video sink is kept as resolved.
        outputs.audioSink = MediaOutputSettings::platformDefault().audioSink;
    }
    return outputs;
}

bool compactQueueFile(const QString &folder)
{
    const DatabaseConfig config = DatabaseConfig::queue(folder);
    const QString queueFile = config.sqliteFile;
    // The work file sits in the queue file's folder and is named "New" followed by QueueFileName.
    const QString workFile = QFileInfo(queueFile).absolutePath() + QStringLiteral("/New") + QueueFileName;
    if (!QFileInfo::exists(queueFile)) {
        qCWarning(lcPlayerSession) << "queue file not compacted: missing" << queueFile;
        return false;
    }
    // SQLite's vacuum into refuses a target that already exists, so a leftover from an earlier run
    // is removed first.
    QFile::remove(workFile);
    bool ok = false;
    // A fresh UUID in the name keeps this connection apart from any other that the program holds.
    const QString connection = QStringLiteral("compact-") + QUuid::createUuid().toString(QUuid::Id128);
    {
        // The block ends the QSqlDatabase and QSqlQuery objects before removeDatabase, which Qt
        // needs to drop the connection without a warning.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(queueFile);
        if (db.open()) {
            QSqlQuery query(db);
            ok = query.prepare(QStringLiteral("vacuum into ?"));
            if (ok) {
                query.addBindValue(workFile);
                ok = query.exec();
            }
            if (!ok)
                qCWarning(lcPlayerSession) << "queue file not compacted:" << query.lastError().text();
        } else {
            qCWarning(lcPlayerSession) << "queue file not compacted:" << db.lastError().text();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    if (!ok)
        return false;
    // Copy over the queue file; the work file stays beside it.
    const QString temporary = queueFile + QStringLiteral(".part");
    QFile::remove(temporary);
    // The steps run in order and stop at the first failure: copy to ".part", remove the queue
    // file, rename ".part" to it. Any failure removes ".part"; the work file is left either way.
    if (!QFile::copy(workFile, temporary) || !QFile::remove(queueFile) || !QFile::rename(temporary, queueFile)) {
        QFile::remove(temporary);
        qCWarning(lcPlayerSession) << "queue file not replaced by its compacted copy" << workFile;
        return false;
    }
    return true;
}

} // namespace PlayerStartup
