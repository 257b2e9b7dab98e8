/*
 * Runs the room's regular reads and writes against the library database through one connection
 * opened on demand. poll() reads the fire alarm and hands over desk messages, acknowledge() marks
 * messages viewed, and writeStatus() writes the room status row. The statements in m_kept and the
 * status store live only as long as m_db, and close() drops all three together. Any VenueError
 * closes the connection so that the next call opens a fresh one. poll() turns the first such error
 * into m_notice, clears it at the next success, and flags each change in its Result.
 */
#include "player/services/DeskPoll.h"

#include "player/services/RoomStatus.h"
#include "player/services/RoomStatusReporter.h"
#include "player/services/ServicesLog.h"
#include "shared/Database.h"
#include "shared/ProgramStart.h"

#include <QFileInfo>

DeskPoll::DeskPoll(const DatabaseConfig &library, const RoomIdentity &room)
    : m_config(library)
    , m_room(room)
{}

DeskPoll::~DeskPoll()
{
    close();
}

void DeskPoll::close()
{
    // The status store and the kept statements are dropped before the database they were made on.
    m_status.reset();
    m_kept.clear();
    m_db.reset();
}

QSqlQuery &DeskPoll::kept(const QString &sql)
{
    const Database &db = connection();
    // Keyed by the SQL text. After each close(), a statement is prepared again on its first use.
    auto found = m_kept.find(sql);
    if (found == m_kept.end())
        found = m_kept.insert(sql, db.prepare(sql));
    return found.value();
}

const Database &DeskPoll::connection()
{
    // An open SQLite connection goes on reading a file that was deleted or
    // replaced; only the file's presence tells that it is gone.
    if (m_config.engine == DatabaseConfig::SQLite && !QFileInfo(m_config.sqliteFile).isFile()) {
        close();
        throw SqlError(QStringLiteral("Could not find file '%1'.").arg(m_config.sqliteFile));
    }
    // Opened only here, lazily, after the first use or after any close().
    if (!m_db)
        m_db = std::make_unique<Database>(m_config);
    return *m_db;
}

void DeskPoll::lost(const VenueError &error, Result &result)
{
    // The connection may be broken for good (a server restarted): open a new one next time.
    close();
    // Only the first failure of an outage sets the notice and flags noticeChanged; later failures
    // stay silent until a success clears it.
    if (!m_notice.isEmpty())
        return;
    m_notice = QStringLiteral("The service desk cannot be reached: %1 Messages will appear when it is back.")
                   .arg(error.userText());
    result.noticeChanged = true;
    qCWarning(lcServices).noquote() << "desk poll: library out of reach:" << error.logText();
}

DeskPoll::Result DeskPoll::poll()
{
    Result result;
    try {
        const Database &db = connection();
        QSqlQuery &alarm = kept(QStringLiteral("select firealarm, fatsy from systemset order by id limit 1"));
        Database::run(alarm);
        // Only the first settings row by id counts. A missing row or a false firealarm means no
        // alarm.
        if (alarm.next() && alarm.value(0).toBool()) {
            result.alarm = true;
            result.alarmText = alarm.value(1).toString();
        }
        // Finishing releases the result set, so the kept statement can run again at the next poll.
        alarm.finish();
        if (!result.alarm) {
            // True only until the first run that gets past the alarm and completes; a run that
            // throws leaves it set, so the re-show is tried again.
            if (m_showUnacknowledged) {
                // Picked up by an earlier run of this room but never
                // acknowledged: the alarm took the window, or the player
                // ended before a guest pressed OK.
                QSqlQuery earlier = db.exec(QStringLiteral("select id, sendinfor from managerinfor where hjsb = true "
                                                           "and viewed = false and roomno = ? order by id"),
                                            {m_room.current()}); // once a run: not kept
                while (earlier.next())
                    result.messages.append({earlier.value(0).toLongLong(), earlier.value(1).toString()});
                earlier.finish();
                if (!result.messages.isEmpty())
                    qCInfo(lcServices) << "desk poll:" << result.messages.size()
                                       << "messages picked up before but not acknowledged, shown again";
            }
            QList<DeskMessage> fresh;
            QSqlQuery &unread = kept(
                QStringLiteral("select id, sendinfor from managerinfor where hjsb = false and roomno = ? order by id"));
            // Bound to the room number current at this poll.
            Database::run(unread, {m_room.current()});
            while (unread.next())
                fresh.append({unread.value(0).toLongLong(), unread.value(1).toString()});
            unread.finish();
            if (!fresh.isEmpty()) {
                // A message is handed over only once it is marked, and only
                // by the poll that marked it.
                WriteTransaction transaction(db);
                QSqlQuery mark =
                    db.prepare(QStringLiteral("update managerinfor set hjsb = true where id = ? and hjsb = false"));
                QList<DeskMessage> marked;
                for (const DeskMessage &message : std::as_const(fresh)) {
                    Database::run(mark, {message.id});
                    if (mark.numRowsAffected() > 0)
                        marked.append(message);
                }
                transaction.commit();
                // Appended after any re-shown earlier messages, which keeps those ahead of the new
                // ones.
                result.messages += marked;
            }
            m_showUnacknowledged = false;
        }
    } catch (const VenueError &e) {
        lost(e, result);
        // A failed poll reports only the notice change, dropping even an alarm or messages read
        // before the failure.
        result.alarm = false;
        result.alarmText.clear();
        result.messages.clear();
        return result;
    }
    // Any poll that completes ends an outage and flags the change once.
    if (!m_notice.isEmpty()) {
        m_notice.clear();
        result.noticeChanged = true;
        qCInfo(lcServices) << "desk poll: library reachable again";
    }
    if (!result.messages.isEmpty())
        qCInfo(lcServices) << "desk poll:" << result.messages.size() << "new messages";
    if (result.alarm)
        qCWarning(lcServices) << "desk poll: fire alarm raised";
    return result;
}

bool DeskPoll::acknowledge(const QList<qint64> &ids)
{
    // An empty list succeeds without opening the connection.
    if (ids.isEmpty())
        return true;
    try {
        const Database &db = connection();
        QSqlQuery mark = db.prepare(QStringLiteral("update managerinfor set viewed = true where id = ?"));
        // A throw ends the loop. The ids already run stay acknowledged, and the rest stay
        // unacknowledged.
        for (qint64 id : ids)
            Database::run(mark, {id});
    } catch (const VenueError &e) {
        close();
        qCWarning(lcServices).noquote() << "messages not acknowledged:" << e.logText();
        return false;
    }
    return true;
}

bool DeskPoll::writeStatus(const RoomSnapshot &snapshot)
{
    try {
        const Database &db = connection();
        // The code is cached per file path, so reporting the same song paused and then playing
        // looks its code up only once.
        if (snapshot.file != m_codeFile) {
            // A file added by path, not from the library, has no code.
            m_code = 0;
            // An empty file means no song, and its code stays 0.
            if (!snapshot.file.isEmpty()) {
                QSqlQuery &code = kept(QStringLiteral("select serial from vcdgqb where filepath = ? limit 1"));
                Database::run(code, {snapshot.file});
                if (code.next())
                    m_code = code.value(0).toInt();
                code.finish();
            }
            m_codeFile = snapshot.file;
        }
        const RoomStatus status{snapshot.file.isEmpty() ? 0 : m_code,
                                snapshot.songName,
                                snapshot.artist,
                                snapshot.waiting,
                                snapshot.paused,
                                snapshot.alarmShown,
                                ProgramStart::version()};
        // Created on the current connection and dropped by close(), so after a reconnect it is
        // made again on the new connection.
        if (!m_status)
            m_status = std::make_unique<RoomStatusStore>(db);
        m_status->write(m_room.current(), status);
    } catch (const VenueError &e) {
        // The poll opens the connection again and says whether the library is gone.
        close();
        // The post-increment logs only the first failure of a run. After three failures in a row,
        // one line is logged, and the next success reports "after 3".
        if (m_statusFailures++ == 0)
            qCWarning(lcServices).noquote()
                << "room status not written (tried again at the next change):" << e.logText();
        return false;
    }
    if (m_statusFailures > 0)
        qCInfo(lcServices) << "room status written again after" << m_statusFailures << "failed writes";
    m_statusFailures = 0;
    return true;
}
