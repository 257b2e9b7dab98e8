/*
 * Reads and writes the manager's entries in the shared ini file that ProgramFolder::resolve
 * locates for the given folder. Each call opens the file afresh, so nothing is cached between
 * calls.
 */
#include "ManagerConfig.h"
#include "IniFile.h"
#include "ProgramFolder.h"
#include "SharedConfig.h"

#include <QFileInfo>

namespace ManagerConfig {

QString fileIn(const QString &folder)
{
    return ProgramFolder::resolve(folder, SharedConfig::FileName);
}

bool exists(const QString &folder)
{
    return QFileInfo::exists(fileIn(folder));
}

namespace {
// A file that fails to load, or a value that is empty after trimming, yields the fallback, so
// callers never get blank text; a key holding "   " returns the fallback.
QString read(const QString &folder, const QString &section, const QString &key, const QString &fallback)
{
    IniFile file(fileIn(folder));
    if (!file.load())
        return fallback;
    const QString value = file.value(section, key, fallback).trimmed();
    return value.isEmpty() ? fallback : value;
}
} // namespace

QString skinName(const QString &folder, bool *fileExists)
{
    IniFile file(fileIn(folder));
    // The file counts as present only when it exists and also loads; fileExists may be null when
    // the caller does not need to know.
    const bool present = file.exists() && file.load();
    if (fileExists)
        *fileExists = present;
    if (!present)
        return {};
    // A readable file without the key gives the default skin; unlike read(), the value is not
    // trimmed.
    return file.value(SharedConfig::SkinSection, SharedConfig::ManagerSkinKey, SharedConfig::DefaultManagerSkin);
}

void saveSkinName(const QString &folder, const QString &skinName)
{
    IniFile file(fileIn(folder));
    // The existing entries are loaded before the skin key is set and the file saved.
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
