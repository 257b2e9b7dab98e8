#pragma once
#include <QString>

#include <optional>

// What every program does first, before it makes its application object:
// answers --version (and --help where the program has no own), then opens
// its log file in the program folder (--folder DIR, else the program's own
// folder) with the run's version, folder and library at the top, and has a
// crash leave a last line there.
namespace ProgramStart {

// When a run's first lines (version, folder, library) are written.
enum class Header {
    AtOnce,
    WithFirstLine, // a command run every few seconds would fill its log with starts
};

// `name` ("Tunekeep") names the log, logs/Tunekeep.log; `helpText` is printed
// for --help/-h (empty: the program answers it itself). Returns the exit code
// when the program is done (--version, --help), else nothing and the program
// goes on.
std::optional<int> begin(const QString &name, int argc, char *argv[], const QString &helpText = {},
                         Header header = Header::AtOnce);

// "4.0": the version the programs were built as.
QString version();

// The line --version prints after the program's name and version.
QString libraryVersionText();

} // namespace ProgramStart
