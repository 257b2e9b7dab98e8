/*
 * Fixed English strings for the player's windows and the text that --help prints. Keeping them
 * here means each wording is written once and shared by every window that shows it.
 */
#pragma once
#include <QString>

// The fixed texts of the player's windows.
namespace PlayerTexts {

inline const QString Title = QStringLiteral("Stagelight");
inline const QString NoSong = QStringLiteral("No Song");
inline const QString NextSongLabel = QStringLiteral("Next Song:");
inline const QString CodeColumn = QStringLiteral("Code");
inline const QString SongNameColumn = QStringLiteral("Song Name");
inline const QString SelectedNo = QStringLiteral("No.");
inline const QString SelectedSongs = QStringLiteral("Selected Songs");
inline const QString ArtistColumn = QStringLiteral("Artist");
inline const QString ArtistSongsCaption = QStringLiteral("- Songs");
inline const QString CodePrompt = QStringLiteral("Please Enter Code");
inline const QString SaveCaption = QStringLiteral("Save");
inline const QString LoadCaption = QStringLiteral("Load");
// The number 5 is only text here; nothing in this file checks a code's length, so the message has
// to be kept in step by hand.
inline const QString CodeTooShort = QStringLiteral("The code is too short: at least 5 characters");
inline const QString KeepModeRepeat = QStringLiteral("REPLAY");

// What --help prints.
inline const QString CommandLineHelp =
    QStringLiteral("Usage: Stagebox [--folder DIR]   play in this room, full screen\n"
                   "       Stagebox --version        print the version and the library version\n"
                   "       Stagebox --help | -h      print this text\n"
                   "--folder DIR uses DIR as the program folder (the library, queue, configuration and key map;\n"
                   "default: this program's folder). The log is DIR/logs/Stagebox.log.");

} // namespace PlayerTexts
