#pragma once
#include <QList>
#include <QString>

class Database;

// The roles of a venue's PostgreSQL library, each with only what its
// computers do: the manager owns the tables (it rebuilds them and keeps the
// accounts), the rooms read the library and settings and write orders,
// calls, saved queues and what they did with the desk's messages, the desk
// handles orders, calls, messages, the drinks menu and the fire alarm. No
// one but the manager reads the administrators' table (czyb).
//
// The roles are made without passwords: the server's pg_hba.conf says how
// each logs in (a password set with \password, a certificate).
namespace DatabaseRoles {

inline const QString Manager = QStringLiteral("venue_manager");
inline const QString Room = QStringLiteral("venue_room");
inline const QString Desk = QStringLiteral("venue_desk");

// What the rooms and the desk may do with one table, in GRANT's words
// ("select", "update (firealarm, fatsy)"); empty: nothing. A table the
// library gains gets its line here, and running create() again grants it.
struct TableRights {
    QString table;
    QString room;
    QString desk;
};
const QList<TableRights> &tableRights();

// Creates the roles that do not exist yet, gives the manager the library's
// tables and the right to make new ones, and grants the rooms and the desk
// what tableRights() says, taking back anything else they held. May be run
// again (after an upgrade of the library, say). Run it on the library's
// database as a role that may create roles and change owners (the server's
// superuser). Throws VenueError on SQLite, SqlError when a statement fails.
void create(const Database &db);

} // namespace DatabaseRoles
