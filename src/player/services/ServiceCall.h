#pragma once
#include "player/services/RoomIdentity.h"

#include <QString>

class Database;

// A guest's message to the service desk (UserCall).
class ServiceCall
{
public:
    static constexpr int MaxLength = 254;

    ServiceCall(const Database &library, const RoomIdentity &room);

    // Stores the text as typed, with the room's name. False, and nothing
    // stored, when the text is blank. Throws VenueError for a text longer than
    // MaxLength and SqlError when it cannot be stored.
    bool send(const QString &text) const;

private:
    const Database &m_db;
    RoomIdentity m_room;
};
