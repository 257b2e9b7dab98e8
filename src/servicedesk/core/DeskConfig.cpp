/*
 * Reads and writes the desk's keys in the shared configuration file under a folder. Each call
 * loads the file again, so a value saved elsewhere is seen at the next read. Each write loads the
 * file first, then changes one key and saves.
 */
#include "servicedesk/core/DeskConfig.h"

#include "shared/IniFile.h"
#include "shared/SharedConfig.h"

namespace DeskConfig {

namespace {
QString read(const QString &folder, const QString &section, const QString &key)
{
    IniFile ini(SharedConfig::path(folder));
    ini.load();
    return ini.value(section, key).trimmed();
}

void write(const QString &folder, const QString &section, const QString &key, const QString &value)
{
    IniFile ini(SharedConfig::path(folder));
    ini.load();
    ini.setValue(section, key, value);
    ini.save();
}
} // namespace

bool muted(const QString &folder)
{
    // Only the exact value "1" mutes; a missing key or any other text means not muted.
    return read(folder, Section, MutedKey) == QLatin1String("1");
}

void saveMuted(const QString &folder, bool isMuted)
{
    write(folder, Section, MutedKey, isMuted ? QStringLiteral("1") : QStringLiteral("0"));
}

QString skinName(const QString &folder)
{
    // Looks in order at the desk's own skin key, then the manager's key in the same section, then
    // the default manager skin.
    const QString own = read(folder, SharedConfig::SkinSection, SkinKey);
    if (!own.isEmpty())
        return own;
    const QString manager = read(folder, SharedConfig::SkinSection, SharedConfig::ManagerSkinKey);
    return manager.isEmpty() ? SharedConfig::DefaultManagerSkin : manager;
}

void saveSkinName(const QString &folder, const QString &name)
{
    write(folder, SharedConfig::SkinSection, SkinKey, name);
}

} // namespace DeskConfig
