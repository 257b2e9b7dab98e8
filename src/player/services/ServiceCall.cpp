/*
 * Checks a guest's message and stores it as one usercall row under the room's current name. Blank
 * text returns false, and text that is too long throws before the database is touched.
 */
#include "player/services/ServiceCall.h"

#include "player/services/ServicesLog.h"
#include "shared/Database.h"

ServiceCall::ServiceCall(const Database &library, const RoomIdentity &room)
    : m_db(library)
    , m_room(room)
{}

bool ServiceCall::send(const QString &text) const
{
    if (text.trimmed().isEmpty())
        return false;
    // The length is that of the untrimmed text in UTF-16 units, so surrounding spaces count: 254
    // passes and 255 throws.
    if (text.size() > MaxLength)
        throw VenueError(QStringLiteral("The message is longer than %1 characters; please shorten it.").arg(MaxLength));
    m_db.exec(QStringLiteral("insert into usercall (roomno, information) values (?, ?)"), {m_room.current(), text});
    qCInfo(lcServices) << "service call sent";
    return true;
}
