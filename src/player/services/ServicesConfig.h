#pragma once
#include <QString>
#include <QStringList>

// The room services' keys in the shared configuration file (ztManagercfg.dat).
namespace ServicesConfig {

// [Stagebox]
inline const QString PlayerSection = QStringLiteral("Stagebox");
// The room's name in every row it writes and reads, for venues whose host
// names are not room names. Empty: the computer's host name.
inline const QString RoomNameKey = QStringLiteral("RoomName");
// The command that switches the room computer off. Empty: logind.
inline const QString PowerOffCommandKey = QStringLiteral("PowerOffCommand");
// The small display of what plays now over the picture: "0" turns it off.
inline const QString ShowOsdKey = QStringLiteral("ShowOSD");

// [Call Messages]: the ready-made messages of the service-desk call tab,
// Message1=..., Message2=..., in that order; a missing number is skipped.
inline const QString CallMessagesSection = QStringLiteral("Call Messages");
inline const QString CallMessageKeyPrefix = QStringLiteral("Message");
constexpr int MaxCallMessages = 99;

// The ready-made messages of the shared configuration file in `folder`
// (by default the program folder).
QStringList callMessages(const QString &folder = {});

// A value of [Stagebox] in the shared configuration file of `folder`.
QString playerValue(const QString &key, const QString &folder = {});

} // namespace ServicesConfig
