#pragma once
// Rooms as the desk sees them: status rows of a given age, orders and calls
// stored with the rooms' own classes.
#include "player/services/DrinksOrder.h"
#include "player/services/RoomIdentity.h"
#include "player/services/ServiceCall.h"
#include "servicedesk/core/DeskRows.h"
#include "shared/Database.h"
#include "support/TestDatabases.h"

#include <QDateTime>

// Writes (or replaces) a room's status row as if the room had written it
// `secondsAgo` seconds ago by the database's clock.
inline void writeStatusAged(const Database &db, const RoomStatusRow &row, int secondsAgo)
{
    const QString written = db.config().engine == DatabaseConfig::SQLite
                                ? QStringLiteral("datetime('now', ?)")
                                : QStringLiteral("current_timestamp - cast(? as interval)");
    const QString age = db.config().engine == DatabaseConfig::SQLite ? QStringLiteral("-%1 seconds").arg(secondsAgo)
                                                                     : QStringLiteral("%1 seconds").arg(secondsAgo);
    WriteTransaction transaction(db);
    const RoomStatus &status = row.status;
    db.exec(QStringLiteral("delete from roomstatus where room = ?"), {row.room});
    db.exec(QStringLiteral("insert into roomstatus (room, code, songname, artist, waiting, paused, alarmshown, "
                           "version, written) values (?, ?, ?, ?, ?, ?, ?, ?, %1)")
                .arg(written),
            {row.room, status.code, status.songName, status.artist, status.waiting, status.paused, status.alarmShown,
             status.version, age});
    transaction.commit();
}

// A room's row as the board gets it: online, playing `song` (when given).
inline RoomStatusRow roomStatus(const QString &room, int code = 0, const QString &song = {}, int waiting = 0)
{
    RoomStatusRow row;
    row.room = room;
    row.online = true;
    row.status.code = code;
    row.status.songName = song;
    row.status.artist = song.isEmpty() ? QString() : QStringLiteral("The Artists");
    row.status.waiting = waiting;
    row.status.version = QStringLiteral("4.0");
    return row;
}

// One order line stored by the room's own order class; the quantity is set
// from the new line's 6 by its own buttons.
inline void orderAsRoom(const Database &db, const QString &room, const QString &drink, const QString &price,
                        int quantity)
{
    DrinksOrder order(db, RoomIdentity(room), QStringLiteral("$"));
    order.addLine({0, drink, price, QStringLiteral("Glass")});
    while (order.line(0).quantity > quantity)
        order.decrease(0);
    while (order.line(0).quantity < quantity)
        order.increase(0);
    order.send();
}

// The id of the last row of `table`.
inline qint64 lastId(const Database &db, const QString &table)
{
    return db.scalar(QStringLiteral("select max(id) from %1").arg(table)).toLongLong();
}
