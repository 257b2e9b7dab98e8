/*
 * Writes the desk's changes into the library: marks orders and calls handled, stores messages for
 * rooms, and raises or ends the fire alarm. markHandled and sendMessage each work inside a
 * WriteTransaction and commit only after every row has gone through, so an exception on the way
 * leaves it uncommitted. setAlarm is a single update.
 */
#include "servicedesk/core/DeskActions.h"

#include "servicedesk/core/DeskLog.h"
#include "shared/Database.h"

namespace DeskActions {

int markHandled(const Database &db, const QList<ServiceKey> &keys)
{
    // An empty list returns 0 without opening a transaction.
    if (keys.isEmpty())
        return 0;
    WriteTransaction transaction(db);
    QSqlQuery orders =
        db.prepare(QStringLiteral("update buymenu set handled = current_timestamp where id = ? and handled is null"));
    QSqlQuery calls =
        db.prepare(QStringLiteral("update usercall set handled = current_timestamp where id = ? and handled is null"));
    int marked = 0;
    for (const ServiceKey &key : keys) {
        // Each key picks the prepared statement for its own table, so a mixed list of orders and
        // calls uses just these two statements.
        QSqlQuery &query = key.kind == ServiceItem::Order ? orders : calls;
        Database::run(query, {key.id});
        // Because of "handled is null", a row that was already handled counts 0. numRowsAffected()
        // can return -1 when the count is unknown, and max turns that into 0.
        marked += std::max(0, query.numRowsAffected());
    }
    transaction.commit();
    qCInfo(lcDesk) << "marked handled:" << marked << "of" << keys.size();
    return marked;
}

QList<qint64> sendMessage(const Database &db, const QStringList &rooms, const QString &text)
{
    if (text.trimmed().isEmpty())
        throw VenueError(QStringLiteral("The message is empty: choose or type a message first."));
    if (rooms.isEmpty())
        throw VenueError(QStringLiteral("No room is chosen: select the rooms on the board first."));
    WriteTransaction transaction(db);
    QSqlQuery insert =
        db.prepare(QStringLiteral("insert into managerinfor (roomno, sendinfor) values (?, ?) returning id"));
    QList<qint64> ids;
    for (const QString &room : rooms) {
        Database::run(insert, {room, text});
        // "returning id" gives one row per insert. It must be read and finished before the
        // statement runs again for the next room.
        if (!insert.next())
            throw SqlError(QStringLiteral("The message was not stored."), insert.lastQuery());
        ids.append(insert.value(0).toLongLong());
        insert.finish();
    }
    transaction.commit();
    qCInfo(lcDesk) << "message for" << rooms.size() << "rooms";
    return ids;
}

void setAlarm(const Database &db, bool on, const QString &text)
{
    // Targets the lowest-id row, the same row the reader's alarm query reads.
    const QString firstRow = QStringLiteral(" where id = (select min(id) from systemset)");
    // A message is stored only when the alarm is raised with non-blank text. In every other case,
    // ending the alarm included, fatsy is left as it is.
    if (on && !text.trimmed().isEmpty())
        db.exec(QStringLiteral("update systemset set firealarm = true, fatsy = ?") + firstRow, {text});
    else
        db.exec(QStringLiteral("update systemset set firealarm = %1")
                    .arg(on ? QStringLiteral("true") : QStringLiteral("false"))
                + firstRow);
    qCWarning(lcDesk) << "fire alarm" << (on ? "on" : "off");
}

} // namespace DeskActions
