#pragma once
#include <QStringList>

// The service desk's command line: orders and calls from the rooms, messages
// to a room, the fire alarm and the drinks menu, over the library that the
// program folder's configuration names.
namespace DeskCommands {

enum ExitCode { Done = 0, Failed = 1, BadInput = 2 };

QString usage();

// Runs one command; `arguments` without the program's name. Prints results
// on standard output and problems on standard error.
int run(const QStringList &arguments);

} // namespace DeskCommands
