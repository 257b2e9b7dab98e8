#include "manager/core/ManagerConfig.h"

#include "shared/IniFile.h"
#include "shared/SharedConfig.h"

namespace ManagerConfig {

namespace {
QString read(const QString &folder, const QString &section, const QString &key, const QString &fallback)
{
    IniFile file(SharedConfig::path(folder));
    if (!file.load())
        return fallback;
    const QString value = file.value(section, key, fallback).trimmed();
    return value.isEmpty() ? fallback : value;
}
} // namespace

QString skinName(const QString &folder, bool *fileExists)
{
    IniFile file(SharedConfig::path(folder));
    const bool present = file.exists() && file.load();
    if (fileExists)
        *fileExists = present;
    if (!present)
        return {};
    return file.value(SharedConfig::SkinSection, SharedConfig::ManagerSkinKey, SharedConfig::DefaultManagerSkin);
}

void saveSkinName(const QString &folder, const QString &skinName)
{
    IniFile file(SharedConfig::path(folder));
    file.load();
    file.setValue(SharedConfig::SkinSection, SharedConfig::ManagerSkinKey, skinName);
    file.save();
}

QString homePage(const QString &folder)
{
    return read(folder, Section, HomePageKey, DefaultHomePage);
}

QString defaultAdminPassword(const QString &folder)
{
    return read(folder, Section, DefaultAdminPasswordKey, DefaultAdminPassword);
}

} // namespace ManagerConfig
