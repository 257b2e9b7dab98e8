/*
 * Reads and writes single keys of the shared settings file, loading the whole file on every call,
 * so each call sees the latest contents and a write keeps the other keys. Reads fall back to a
 * default when the file cannot be loaded or the value is blank. The folder list is stored as
 * compact JSON and the keep flag as 1 or 0.
 */
#include "manager/core/ManagerConfig.h"

#include "shared/IniFile.h"
#include "shared/SharedConfig.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace ManagerConfig {

namespace {
QString read(const QString &folder, const QString &section, const QString &key, const QString &fallback)
{
    IniFile file(SharedConfig::path(folder));
    if (!file.load())
        return fallback;
    // A value that is empty or only whitespace counts as missing, so the fallback also wins when
    // the key is present but empty.
    const QString value = file.value(section, key, fallback).trimmed();
    return value.isEmpty() ? fallback : value;
}
void write(const QString &folder, const QString &key, const QString &value)
{
    IniFile file(SharedConfig::path(folder));
    // The load result is not checked, so a file that cannot be loaded does not stop the write.
    file.load();
    file.setValue(Section, key, value);
    file.save();
}
} // namespace

QString skinName(const QString &folder, bool *fileExists)
{
    IniFile file(SharedConfig::path(folder));
    // The file's existence is tested before loading, and a file that exists but fails to load is
    // also reported through fileExists as false.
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

QStringList mainFolders(const QString &folder)
{
    const QString text = read(folder, Section, MainFoldersKey, QString());
    QStringList folders;
    // Text that is not a JSON array yields an empty array, so an unreadable list gives no folders
    // rather than an error. Entries that are not strings, or are empty, are dropped.
    for (const QJsonValue &entry : QJsonDocument::fromJson(text.toUtf8()).array()) {
        if (entry.isString() && !entry.toString().isEmpty())
            folders << entry.toString();
    }
    return folders;
}

void saveMainFolders(const QString &folder, const QStringList &folders)
{
    const QString text =
        QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(folders)).toJson(QJsonDocument::Compact));
    // A longer value would be cut short when read back, and the list lost.
    if (text.size() > IniFile::MaxValueLength)
        throw VenueError(QStringLiteral("The main folder list is too long to be kept (%1 of at most %2 characters); "
                                        "it is used as listed but will have to be chosen again next time.")
                             .arg(text.size())
                             .arg(IniFile::MaxValueLength));
    // Only reached when the text fits, so an oversized list leaves the stored one untouched.
    write(folder, MainFoldersKey, text);
}

std::optional<bool> keepSongCodes(const QString &folder)
{
    // Lowercased so that True or YES count; any other word, or a missing key, leaves the choice
    // open.
    const QString text = read(folder, Section, KeepSongCodesKey, QString()).toLower();
    if (text == QLatin1String("1") || text == QLatin1String("true") || text == QLatin1String("yes"))
        return true;
    if (text == QLatin1String("0") || text == QLatin1String("false") || text == QLatin1String("no"))
        return false;
    return std::nullopt;
}

void saveKeepSongCodes(const QString &folder, bool keep)
{
    write(folder, KeepSongCodesKey, keep ? QStringLiteral("1") : QStringLiteral("0"));
}

} // namespace ManagerConfig
