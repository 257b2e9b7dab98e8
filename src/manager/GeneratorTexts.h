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
inline const QString Starting = QStringLiteral("Waiting for the library...");
// %1: the folder as listed.
inline const QString NotAFolder = QStringLiteral("%1 is not a folder.");
// %1: the folder; %2: the folder it repeats.
inline const QString ListedTwice = QStringLiteral("%1 is already listed (as %2).");
// %1: how many; %2: the first few names.
inline const QString SkippedNames =
    QStringLiteral("%1 file or folder names are not UTF-8 and were left out: %2. "
                   "Rename them to UTF-8 (for example: convmv -f gbk -t utf-8 -r --notest FOLDER) and rebuild.");
// %1: how many; %2: the first few folders.
inline const QString SkippedDvds =
    QStringLiteral("%1 DVD folders have no VIDEO_TS/VIDEO_TS.IFO and were left out: %2. "
                   "Copy the whole disc into each (VIDEO_TS with its files) and rebuild.");
} // namespace GeneratorTexts
