#pragma once
#include <QString>

// What the generator tells the administrator, word for word.
namespace GeneratorTexts {
inline const QString NoMainFolder =
    QStringLiteral("Please choose your media main folder. You can have multiple media main folders!");
inline const QString Generating = QStringLiteral("Generating media library... Please wait...");
inline const QString Success = QStringLiteral("Media library is setup successfully!");
inline const QString NoSongs =
    QStringLiteral("The main folder is not correct or the program can not find songs in the folder.");
inline const QString Cancelled = QStringLiteral("The rebuild was stopped; the library is as it was before.");
inline const QString Failed = QStringLiteral("Error");
} // namespace GeneratorTexts
