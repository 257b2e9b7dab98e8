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
// %1: the remembered folders that are missing, one a line.
inline const QString MissingFolders =
    QStringLiteral("These main folders are missing now:\n%1\nConnect the disk they are on, or remove them from the "
                   "list: a rebuild without them would remove their songs from the library.");
// A remembered main folder that is missing, as the list shows it; %1: the folder.
inline const QString MissingFolderEntry = QStringLiteral("%1    (missing)");
// %1: the folder; %2: the folder it repeats.
inline const QString ListedTwice = QStringLiteral("%1 is already listed (as %2).");
// After a rebuild that kept the song codes. %1: songs found; %2: new songs; %3: songs removed.
inline const QString CodesKept = QStringLiteral("%1 songs found: %2 new, %3 removed (codes kept)");
// %1: the highest code; %2: how many new songs found no code.
inline const QString CodesExhausted = QStringLiteral(
    "All song codes up to %1 have been given: %2 new songs would need a code past it. "
    "Nothing was changed. To number all songs 1, 2, 3 ... again, turn off \"Keep song codes\" "
    "in the System Setting tab ([Tunekeep] KeepSongCodes=0 in ztManagercfg.dat) for one rebuild (print the song books again afterwards), then "
    "turn it on again.");
// %1: how many; %2: the first few names.
inline const QString SkippedNames =
    QStringLiteral("%1 file or folder names are not UTF-8 and were left out: %2. "
                   "Rename them to UTF-8 (for example: convmv -f gbk -t utf-8 -r --notest FOLDER) and rebuild.");
// %1: how many; %2: the first few, each with its reason.
inline const QString RefusedArchives =
    QStringLiteral("%1 zip files are not one CD+G song (a .cdg file and its audio, nothing else) and were left out: "
                   "%2. Repack them as one song each and rebuild.");
// %1: how many; %2: the first few folders.
inline const QString SkippedDvds =
    QStringLiteral("%1 DVD folders have no VIDEO_TS/VIDEO_TS.IFO and were left out: %2. "
                   "Copy the whole disc into each (VIDEO_TS with its files) and rebuild.");
} // namespace GeneratorTexts
