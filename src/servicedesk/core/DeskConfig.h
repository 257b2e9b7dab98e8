#pragma once
#include <QString>

// The desk window's keys in the shared configuration file (ztManagercfg.dat).
namespace DeskConfig {

// [Servicedesk] Muted=1: no sound for new orders and calls.
inline const QString Section = QStringLiteral("Servicedesk");
inline const QString MutedKey = QStringLiteral("Muted");
// [Skin] Servicedesk=<skin name>: the desk's skin, apart from the manager's
// and the player's; without it the desk wears the manager's.
inline const QString SkinKey = QStringLiteral("Servicedesk");

bool muted(const QString &folder);
// Throws IniWriteError.
void saveMuted(const QString &folder, bool muted);

QString skinName(const QString &folder);
// Throws IniWriteError.
void saveSkinName(const QString &folder, const QString &skinName);

} // namespace DeskConfig
