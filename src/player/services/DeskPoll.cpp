#include "player/services/DeskPoll.h"

#include "player/services/ServicesLog.h"
#include "shared/Database.h"

#include <QFileInfo>

DeskPoll::DeskPoll(const DatabaseConfig &library, const RoomIdentity &room)
    : m_config(library)
    , m_room(room)
{}

DeskPoll::~DeskPoll() = default;

const Database &DeskPoll::connection()
{
    // An open SQLite connection goes on reading a file that was deleted or
    // replaced; only the file's presence tells that it is gone.
    if (m_config.engine == DatabaseConfig::SQLite && !QFileInfo(m_config.sqliteFile).isFile()) {
        m_db.reset();
        throw SqlError(QStringLiteral("Could not find file '%1'.").arg(m_config.sqliteFile));
    }
    if (!m_db)
        m_db = std::make_unique<Database>(m_config);
    return *m_db;
}

void DeskPoll::lost(const VenueError &error, Result &result)
{
    // The connection may be broken for good (a server restarted): open a new one next time.
    m_db.reset();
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
        QSqlQuery alarm = db.exec(QStringLiteral("select firealarm, fatsy from systemset order by id limit 1"));
        if (alarm.next() && alarm.value(0).toBool()) {
            result.alarm = true;
            result.alarmText = alarm.value(1).toString();
        }
        alarm.finish();
        if (!result.alarm) {
            if (m_showUnacknowledged) {
                // Picked up by an earlier run of this room but never
                // acknowledged: the alarm took the window, or the player
                // ended before a guest pressed OK.
                QSqlQuery earlier = db.exec(QStringLiteral("select id, sendinfor from managerinfor where hjsb = true "
                                                           "and viewed = false and roomno = ? order by id"),
                                            {m_room.current()});
                while (earlier.next())
                    result.messages.append({earlier.value(0).toLongLong(), earlier.value(1).toString()});
                earlier.finish();
                if (!result.messages.isEmpty())
                    qCInfo(lcServices) << "desk poll:" << result.messages.size()
                                       << "messages picked up before but not acknowledged, shown again";
            }
            QList<DeskMessage> fresh;
            QSqlQuery unread = db.exec(
                QStringLiteral("select id, sendinfor from managerinfor where hjsb = false and roomno = ? order by id"),
                {m_room.current()});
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
                result.messages += marked;
            }
            m_showUnacknowledged = false;
        }
    } catch (const VenueError &e) {
        lost(e, result);
        result.alarm = false;
        result.alarmText.clear();
        result.messages.clear();
        return result;
    }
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
    if (ids.isEmpty())
        return true;
    try {
        const Database &db = connection();
        QSqlQuery mark = db.prepare(QStringLiteral("update managerinfor set viewed = true where id = ?"));
        for (qint64 id : ids)
            Database::run(mark, {id});
    } catch (const VenueError &e) {
        m_db.reset();
        qCWarning(lcServices).noquote() << "messages not acknowledged:" << e.logText();
        return false;
    }
    return true;
}
