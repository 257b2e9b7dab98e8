#pragma once
#include <QString>

// Tunekeep's own keys in the shared configuration file "ztManagercfg.dat".
// The skin key is shared knowledge (SharedConfig); the rest live in [Tunekeep].
namespace ManagerConfig {

inline const QString Section = QStringLiteral("Tunekeep");
inline const QString HomePageKey = QStringLiteral("HomePage");
inline const QString DefaultAdminPasswordKey = QStringLiteral("DefaultAdminPassword");

inline const QString DefaultHomePage = QStringLiteral("https://tunekeeper.example.org/");
inline const QString DefaultAdminPassword = QStringLiteral("862");

// The manager's skin name; nothing when the file does not exist.
QString skinName(const QString &folder, bool *fileExists);
// Writes the skin name, creating the file when needed. Throws IniWriteError.
void saveSkinName(const QString &folder, const QString &skinName);

QString homePage(const QString &folder);
QString defaultAdminPassword(const QString &folder);

} // namespace ManagerConfig
