/*
 * Fixed English strings for the services page, the message window and the quit dialog. Keeping
 * them in one place lets every widget that shows one of them use the same wording, and each can be
 * changed once.
 */
#pragma once
#include <QString>

// The texts a guest sees on the services page, the message window and the
// quit dialog.
namespace ServiceTexts {

inline const QString WineTab = QStringLiteral("Wine Call");
inline const QString CallTab = QStringLiteral("Call Service Desk");
// The \r\n splits the caption over two lines.
inline const QString QuantityCaption = QStringLiteral("Set\r\nQuantity");
inline const QString PriceLabel = QStringLiteral("    Price:");
inline const QString SelectRowForQuantity = QStringLiteral("Please select row for change quantity");
inline const QString OrderSent = QStringLiteral("Succeed send wine list");
inline const QString MessageSent = QStringLiteral("Succeed send information");

inline const QString MessageWindowCaption = QStringLiteral("Service desk call information display");
// This is a file name, not a caption. RoomSession resolves it against the program folder when a
// fire alarm plays.
inline const QString AlarmVideo = QStringLiteral("Fire Alarm.mpg");

inline const QString QuitCaption = QStringLiteral("ShutDown");
inline const QString QuitPrompt = QStringLiteral("Please input password");
inline const QString ExitErrorCaption = QStringLiteral("Exit Error");
inline const QString PowerOffFailedField = QStringLiteral("Error!");

} // namespace ServiceTexts
