#pragma once
#include "servicedesk/core/DeskRows.h"

#include <QList>
#include <QStringList>

class Database;

// What the desk writes into the library: orders and calls marked handled,
// messages to rooms, the fire alarm. Every function throws VenueError (a
// SqlError from the library, or a refusal whose text is for the clerk).
// Threading: the thread that owns the connection.
namespace DeskActions {

// Gives the rows their handled time (the database's clock), all in one
// transaction; a row another desk handled first keeps its time. Returns
// how many rows this call marked.
int markHandled(const Database &db, const QList<ServiceKey> &keys);

// Stores `text` for each room, all or none. Refused when the text is empty
// or no room is given. Returns the new rows' ids, in the rooms' order.
QList<qint64> sendMessage(const Database &db, const QStringList &rooms, const QString &text);

// Raises the fire alarm (with `text` as its message; empty: the message
// stays as it is) or ends it.
void setAlarm(const Database &db, bool on, const QString &text = {});

} // namespace DeskActions
