/*
 * Reads one snapshot of what the desk shows, over a connection it holds by reference, so the
 * Database must outlive the reader. The constructor prepares the order, call and alarm statements
 * once. Each read() runs them in turn after the room store's rows and fills a DeskSnapshot.
 * localTime() turns each engine's time column into local time, for read() and for Bill.
 */
#include "servicedesk/core/DeskReader.h"

#include "shared/Database.h"

#include <QTimeZone>

DeskReader::DeskReader(const Database &db)
    : m_db(db)
{
    // Selects only unhandled rows, oldest id first, at most MaxWaiting of each kind. The price
    // comes back as text so it can be parsed exactly.
    m_orders = db.prepare(QStringLiteral("select id, ordertime, roomno, name, %1, quantity from buymenu "
                                         "where handled is null order by id limit %2")
                              .arg(Price::columnAsText(QStringLiteral("price")))
                              .arg(MaxWaiting));
    m_calls = db.prepare(QStringLiteral("select id, calltime, roomno, information from usercall "
                                        "where handled is null order by id limit %1")
                             .arg(MaxWaiting));
    // Reads only the first systemset row, the one setAlarm updates.
    m_alarm = db.prepare(QStringLiteral("select firealarm, fatsy from systemset order by id limit 1"));
}

QDateTime DeskReader::localTime(const QVariant &value, DatabaseConfig::Engine engine)
{
    if (value.isNull())
        return {};
    if (engine == DatabaseConfig::SQLite) {
        // SQLite text in exactly the form yyyy-MM-dd HH:mm:ss is read as UTC and converted; any
        // other form gives an invalid time.
        QDateTime time = QDateTime::fromString(value.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!time.isValid())
            return {};
        time.setTimeZone(QTimeZone::utc());
        return time.toLocalTime();
    }
    // Other engines hand over a date-time value, which is converted to local time directly.
    return value.toDateTime().toLocalTime();
}

DeskSnapshot DeskReader::read()
{
    const DatabaseConfig::Engine engine = m_db.config().engine;
    DeskSnapshot snapshot;
    snapshot.rooms = RoomStatusStore(m_db).rows();

    // Orders go into waiting before calls, so the list is orders by id followed by calls by id,
    // not a single time order.
    Database::run(m_orders);
    while (m_orders.next()) {
        ServiceItem item;
        item.kind = ServiceItem::Order;
        item.id = m_orders.value(0).toLongLong();
        item.time = localTime(m_orders.value(1), engine);
        item.room = m_orders.value(2).toString();
        item.text = m_orders.value(3).toString();
        item.price = Price::parse(m_orders.value(4).toString());
        item.quantity = m_orders.value(5).toLongLong();
        snapshot.waiting.append(item);
    }
    // finish() releases each result set so the same prepared statement can run again at the next
    // poll.
    m_orders.finish();

    Database::run(m_calls);
    while (m_calls.next()) {
        ServiceItem item;
        item.kind = ServiceItem::Call;
        item.id = m_calls.value(0).toLongLong();
        item.time = localTime(m_calls.value(1), engine);
        item.room = m_calls.value(2).toString();
        item.text = m_calls.value(3).toString();
        snapshot.waiting.append(item);
    }
    m_calls.finish();

    Database::run(m_alarm);
    // Without a systemset row the snapshot keeps its default alarm fields.
    if (m_alarm.next()) {
        snapshot.alarm = m_alarm.value(0).toBool();
        snapshot.alarmText = m_alarm.value(1).toString();
    }
    m_alarm.finish();
    return snapshot;
}
