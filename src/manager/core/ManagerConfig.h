#pragma once
#include <QString>
#include <QStringList>

#include <optional>

// Tunekeep's own keys in the shared configuration file "ztManagercfg.dat".
// The skin key is shared knowledge (SharedConfig); the rest live in [Tunekeep].
namespace ManagerConfig {

inline const QString Section = QStringLiteral("Tunekeep");
inline const QString HomePageKey = QStringLiteral("HomePage");
inline const QString DefaultAdminPasswordKey = QStringLiteral("DefaultAdminPassword");
inline const QString MainFoldersKey = QStringLiteral("MainFolders");
inline const QString KeepSongCodesKey = QStringLiteral("KeepSongCodes");

inline const QString DefaultHomePage = QStringLiteral("https://tunekeeper.example.org/");
inline const QString DefaultAdminPassword = QStringLiteral("862");

// The manager's skin name; nothing when the file does not exist.
QString skinName(const QString &folder, bool *fileExists);
// Writes the skin name, creating the file when needed. Throws IniWriteError.
void saveSkinName(const QString &folder, const QString &skinName);

QString homePage(const QString &folder);
QString defaultAdminPassword(const QString &folder);

// The main folders of the rebuild, in order, as last listed (a JSON array of
// paths, so that any character a path may hold survives); empty when none.
QStringList mainFolders(const QString &folder);
// Throws IniWriteError, and VenueError when the list is too long for the file.
void saveMainFolders(const QString &folder, const QStringList &folders);

// Whether a rebuild keeps the codes of songs already in the library; nothing
// when the file does not say (the owner has not chosen yet).
std::optional<bool> keepSongCodes(const QString &folder);
// Throws IniWriteError.
void saveKeepSongCodes(const QString &folder, bool keep);

} // namespace ManagerConfig
