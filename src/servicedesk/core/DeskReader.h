#pragma once
#include "servicedesk/core/DeskRows.h"
#include "shared/DatabaseConfig.h"

#include <QSqlQuery>

class Database;

// Reads what the desk window shows, once a poll: every room's status row (as
// the rooms' own store reads it), the orders and calls nobody has handled,
// and the fire alarm. Its statements are prepared once for the connection it
// is given, not at every poll.
// Threading: the thread that owns the connection.
class DeskReader
{
public:
    // The most waiting orders (and as many calls) one poll reads: a desk
    // that handled nothing all evening still polls in the same time.
    static constexpr int MaxWaiting = 1000;

    explicit DeskReader(const Database &db);

    // Throws SqlError.
    DeskSnapshot read();

    // A time column as local time. SQLite keeps current_timestamp as UTC
    // text; PostgreSQL hands over a timestamp of the server's zone.
    static QDateTime localTime(const QVariant &value, DatabaseConfig::Engine engine);

private:
    const Database &m_db;
    QSqlQuery m_orders;
    QSqlQuery m_calls;
    QSqlQuery m_alarm;
};
