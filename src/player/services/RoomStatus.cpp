/*
 * Writes one status row per room with an upsert, and reads all rows back together with how long
 * ago each was written, using the database's own clock.
 */
#include "player/services/RoomStatus.h"

#include "shared/Database.h"

void RoomStatusStore::write(const QString &room, const RoomStatus &status) const
{
    // One statement, so the row is never half written and two writes of the
    // same room (an earlier run still closing) cannot both insert.
    if (!m_write)
        m_write = m_db.prepare(
            QStringLiteral("insert into roomstatus (room, code, songname, artist, waiting, paused, alarmshown, "
                           "version, written) values (?, ?, ?, ?, ?, ?, ?, ?, current_timestamp) "
                           "on conflict (room) do update set code = excluded.code, songname = excluded.songname, "
                           "artist = excluded.artist, waiting = excluded.waiting, paused = excluded.paused, "
                           "alarmshown = excluded.alarmshown, version = excluded.version, "
                           "written = excluded.written"));
    // A code of 0 is stored as a null int, which rows() reads back as 0 through toInt().
    Database::run(*m_write,
                  {room, status.code > 0 ? QVariant(status.code) : QVariant(QMetaType::fromType<int>()),
                   status.songName, status.artist, status.waiting, status.paused, status.alarmShown, status.version});
    // Releases the result so the kept statement can run again on the next write.
    m_write->finish();
}

QList<RoomStatusRow> RoomStatusStore::rows(double offlineAfter) const
{
    QSqlQuery q = m_db.exec(QStringLiteral("select room, code, songname, artist, waiting, paused, alarmshown, version, "
                                           "%1 from roomstatus order by room")
                                .arg(m_db.dialect().secondsSince(QStringLiteral("written"))));
    QList<RoomStatusRow> result;
    while (q.next()) {
        RoomStatusRow row;
        row.room = q.value(0).toString();
        row.status.code = q.value(1).toInt();
        row.status.songName = q.value(2).toString();
        row.status.artist = q.value(3).toString();
        row.status.waiting = q.value(4).toInt();
        row.status.paused = q.value(5).toBool();
        row.status.alarmShown = q.value(6).toBool();
        row.status.version = q.value(7).toString();
        row.silentSeconds = q.value(8).toDouble();
        // The limit is strict: with the default 30, a row 29.9 seconds old is online and one 30
        // seconds old is not.
        row.online = row.silentSeconds < offlineAfter;
        result.append(row);
    }
    return result;
}
