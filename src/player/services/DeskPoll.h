#pragma once
#include "player/services/RoomIdentity.h"
#include "shared/DatabaseConfig.h"

#include <QHash>
#include <QList>
#include <QSqlQuery>
#include <QString>

#include <memory>

class Database;
class RoomStatusStore;
class VenueError;
struct RoomSnapshot;

// A message from the service desk to this room (a managerInfor row).
struct DeskMessage {
    qint64 id = 0;
    QString text;
};

// What the room reads from the service desk on every tick of its poll timer:
// the fire alarm of the settings row, then the messages addressed to the room
// that no poll has picked up yet, which it marks picked up (hjsb) as it hands
// them over. It keeps a connection of its own, opened at the first poll and
// opened again after the library went away, so a library that is gone costs
// one notice, not an error at every tick; the notice goes when the library
// is back. Its statements are prepared once per connection and kept: on a
// server, every poll is then one round trip per statement, planned once.
class DeskPoll
{
public:
    // The player's timers: TimerFireAlarm runs poll(), TimerShutDown the power-off.
    static constexpr int PollInterval = 3000;
    static constexpr int ShutDownInterval = 30000;

    struct Result {
        bool alarm = false;          // the desk has raised the fire alarm
        QString alarmText;           // FATsy
        QList<DeskMessage> messages; // for this room: now marked picked up, or shown again
        bool noticeChanged = false;  // the library went away or came back at this poll
    };

    DeskPoll(const DatabaseConfig &library, const RoomIdentity &room);
    ~DeskPoll();
    DeskPoll(const DeskPoll &) = delete;
    DeskPoll &operator=(const DeskPoll &) = delete;

    // One run of the poll. Never throws. While the alarm is raised it reads no
    // messages. Messages are marked picked up in the same transaction that
    // reads them: a message is never marked without being handed over. The
    // first run that reads messages also hands over again those this room
    // picked up before (an earlier run of the player) and no guest
    // acknowledged, ahead of the new ones.
    Result poll();

    // Marks the messages acknowledged (Viewed), in order; stops at the first
    // that fails and returns false (the rows after it stay unacknowledged).
    bool acknowledge(const QList<qint64> &ids);

    // Writes the room's status row (roomstatus) from what the screen shows,
    // through the poll's connection. Never throws: a failure is logged (the
    // first of a run of failures) and returns false. The song's code is
    // looked up once per song.
    bool writeStatus(const RoomSnapshot &snapshot);

    // True while the library cannot be reached; notice() says so in a line
    // for the screen (empty otherwise).
    bool libraryGone() const { return !m_notice.isEmpty(); }
    const QString &notice() const { return m_notice; }

    // The poll's connection, opened when it is not (throws when the library
    // cannot be reached); the plays the room kept are sent through it.
    const Database &connection();

private:
    // The statement for `sql`, prepared on the connection the first time.
    QSqlQuery &kept(const QString &sql);
    // Closes the connection with its kept statements; the next use opens it again.
    void close();
    void lost(const VenueError &error, Result &result);

    DatabaseConfig m_config;
    RoomIdentity m_room;
    std::unique_ptr<Database> m_db;
    QHash<QString, QSqlQuery> m_kept;          // on m_db
    std::unique_ptr<RoomStatusStore> m_status; // on m_db
    QString m_notice;
    bool m_showUnacknowledged = true;
    QString m_codeFile; // the file whose code m_code is
    int m_code = 0;
    int m_statusFailures = 0; // in a row
};
