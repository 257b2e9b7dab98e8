#pragma once
#include <QString>

// Names of the small files both programs share, and of their sections and keys.
namespace SharedConfig {

inline const QString FileName = QStringLiteral("ztManagercfg.dat");

// [Skin]: each program's chosen skin, kept apart so neither alters the other's.
inline const QString SkinSection = QStringLiteral("Skin");
inline const QString ManagerSkinKey = QStringLiteral("data2");
inline const QString PlayerSkinKey = QStringLiteral("data1");
inline const QString PlayerHueReadKey = QStringLiteral("HUEset");
inline const QString PlayerHueWriteKey = QStringLiteral("Hueset");
inline const QString DefaultManagerSkin = QStringLiteral("Snow Leopard (internal)");
inline const QString DefaultPlayerSkin = QStringLiteral("Wood (internal)");
inline const QString InternalSkinSuffix = QStringLiteral(" (internal)");

// The bare skin name by which a skins menu entry is found ("Opus (internal)" -> "Opus").
QString bareSkinName(const QString &skinName);

// [Database]: where the library lives. Without it, the SQLite file in the
// program folder. Engine=postgresql names a server by a libpq service name or
// by host/port/name/user; passwords stay in libpq's own password file.
inline const QString DatabaseSection = QStringLiteral("Database");
inline const QString EngineKey = QStringLiteral("Engine");
inline const QString ServiceKey = QStringLiteral("Service");
inline const QString HostKey = QStringLiteral("Host");
inline const QString PortKey = QStringLiteral("Port");
inline const QString NameKey = QStringLiteral("Name");
inline const QString UserKey = QStringLiteral("User");
inline const QString SslModeKey = QStringLiteral("SslMode");

// [System]: LanguageId overrides the language identifier taken from the locale
// (decimal, or hexadecimal with 0x: 0x0404 is Chinese as used in Taiwan).
inline const QString SystemSection = QStringLiteral("System");
inline const QString LanguageIdKey = QStringLiteral("LanguageId");

// [Log]: Level is the least a message must be to reach the log file
// (debug, info, warning, critical; warning when missing).
inline const QString LogSection = QStringLiteral("Log");
inline const QString LogLevelKey = QStringLiteral("Level");

// [Phone]: the phone page of the player (off unless Enabled=1), its port,
// and how many entries one phone may have waiting in the play list.
inline const QString PhoneSection = QStringLiteral("Phone");
inline const QString PhoneEnabledKey = QStringLiteral("Enabled");
inline const QString PhonePortKey = QStringLiteral("Port");
inline const QString PhoneMaxWaitingKey = QStringLiteral("MaxWaitingPerPhone");
constexpr quint16 DefaultPhonePort = 8088;
constexpr int DefaultMaxWaitingPerPhone = 10;
struct PhonePage {
    bool enabled = false;
    quint16 port = DefaultPhonePort;
    int maxWaitingPerPhone = DefaultMaxWaitingPerPhone;
};
// Off unless Enabled is 1; a port that is missing or not from 1 to 65535 is
// the default, and so is a MaxWaitingPerPhone that is missing or below 1.
PhonePage readPhonePage(const QString &folder = {});
// Writes [Phone], creating the file when needed. Throws IniWriteError.
void writePhonePage(const QString &folder, const PhonePage &page);

// The file in `folder` (by default the program folder), its name matched
// without regard to case.
QString path(const QString &folder = {});

} // namespace SharedConfig
