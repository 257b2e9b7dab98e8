/*
 * Reads the room services' entries from the shared configuration file. Each call loads the file
 * again, so an edit made while the player runs is seen at the next call.
 */
#include "player/services/ServicesConfig.h"

#include "shared/IniFile.h"
#include "shared/SharedConfig.h"

namespace ServicesConfig {

QStringList callMessages(const QString &folder)
{
    IniFile ini(SharedConfig::path(folder));
    ini.load();
    QStringList messages;
    // Keys are read in number order, and blank or missing ones are dropped: Message1 and Message3
    // give a list of two.
    for (int n = 1; n <= MaxCallMessages; ++n) {
        const QString text = ini.value(CallMessagesSection, CallMessageKeyPrefix + QString::number(n));
        if (!text.trimmed().isEmpty())
            messages.append(text);
    }
    return messages;
}

QString playerValue(const QString &key, const QString &folder)
{
    IniFile ini(SharedConfig::path(folder));
    ini.load();
    return ini.value(PlayerSection, key).trimmed();
}

} // namespace ServicesConfig
