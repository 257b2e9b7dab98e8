#pragma once
#include <QList>
#include <QSqlQuery>
#include <QString>

#include <optional>

class Database;

// What a room's screen shows, as the service desk's board wants it: taken on
// the screen's thread and handed whole to the thread that writes it.
struct RoomStatus {
    int code = 0; // the song playing (vcdgqb.serial); 0: none
    QString songName;
    QString artist;
    int waiting = 0; // songs in the queue after the one playing
    bool paused = false;
    bool alarmShown = false;
    QString version; // the room's program version

    bool operator==(const RoomStatus &) const = default;
};

// One room's row as the desk reads it.
struct RoomStatusRow {
    QString room;
    RoomStatus status;
    double silentSeconds = 0; // since the room last wrote, by the database's clock
    bool online = false;
};

// The `roomstatus` table: each room writes its own row, the desk reads all.
//
// Whether a room is online is measured with the database's clock alone: the
// room stamps its row with the database's current time and the desk asks the
// database how long ago that was. The rooms' and the desk's computers then
// need not agree on the time (on PostgreSQL the server's clock decides; a
// SQLite file is stamped by the clock of the computer that writes or reads
// it, so computers sharing one file keep their clocks in step).
class RoomStatusStore
{
public:
    // A room that has not written for this long counts as offline.
    static constexpr int OfflineAfterSeconds = 30;

    explicit RoomStatusStore(const Database &db)
        : m_db(db)
    {}

    // Writes the row of `room`, made or replaced. The statement is prepared
    // once per store and kept: a room writes every few seconds. Throws SqlError.
    void write(const QString &room, const RoomStatus &status) const;

    // Every room's row by name; online when it wrote within `offlineAfter`
    // seconds. Throws SqlError.
    QList<RoomStatusRow> rows(double offlineAfter = OfflineAfterSeconds) const;

private:
    const Database &m_db;
    mutable std::optional<QSqlQuery> m_write;
};
