/*
 * Resolves the room's name, preferring the configured one over the host name.
 */
#include "player/services/RoomIdentity.h"

#include "player/services/ServicesConfig.h"

#include <QHostInfo>

RoomIdentity RoomIdentity::fromConfig(const QString &folder)
{
    return RoomIdentity(ServicesConfig::playerValue(ServicesConfig::RoomNameKey, folder));
}

QString RoomIdentity::current() const
{
    return m_fixedName.isEmpty() ? QHostInfo::localHostName() : m_fixedName;
}
