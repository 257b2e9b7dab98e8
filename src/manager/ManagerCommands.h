#pragma once
#include <QStringList>

#include <optional>

// Tunekeep's command-line verbs, for venues that work from a terminal or a script:
//   --rebuild [DIR ...] [--filter ".JPG|.TXT|"]       rebuild the library (no DIR: the folders listed last)
//   --create-database                                 create the tables of a new library
//   --measure-loudness [--jobs N]                     measure the songs' loudness (stoppable, resumable)
//   --songbook code|artist|language OUT.pdf          print a song book (see SongBookCommand.h)
//   --default-keys                                    write the default key map unless there is one
//   --folder DIR                                      use DIR as the program folder
//   --help, -h                                        print the usage
// Each prints its progress and ends with the status text. None needs a display.
namespace ManagerCommands {

// The usage text that --help prints.
QString usage();

// True when the arguments ask for anything but the window (a verb, --help,
// or an option we do not know), so no display is needed.
bool wantsCommandLine(const QStringList &arguments);

// Runs the verb; returns the process exit code (0 on success).
int run(const QStringList &arguments);

// Applies --folder DIR, if given, to the program folder; returns the other arguments.
QStringList applyFolderOption(const QStringList &arguments);

} // namespace ManagerCommands
