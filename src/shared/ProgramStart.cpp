/*
 * Runs before an application object exists. It turns argv into strings and answers --version or
 * --help when that is the only word left besides --folder DIR; otherwise it opens the log. The
 * folder comes from the arguments or from /proc/self/exe, and the log level comes from the shared
 * configuration file in that folder. LogFile::open() comes before LogFile::catchCrashes(), and
 * both come before crashIfAsked(), so a test crash lands in an open log with its handler already
 * installed.
 */
#include "shared/ProgramStart.h"

#include "shared/Console.h"
#include "shared/DatabaseConfig.h"
#include "shared/IniFile.h"
#include "shared/LogFile.h"
#include "shared/SchemaVersion.h"
#include "shared/SharedConfig.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <cstdlib>
#include <unistd.h>

namespace ProgramStart {

namespace {

// The program folder as the program will take it: --folder DIR, else the
// folder of the program file (what QCoreApplication::applicationDirPath()
// says, known here before there is an application).
QString programFolder(const QStringList &args)
{
    // Only the first --folder counts, and only when a value follows it; a trailing --folder on its
    // own falls back to the program file's folder.
    const qsizetype at = args.indexOf(QStringLiteral("--folder"));
    if (at >= 0 && at + 1 < args.size())
        return QDir(args[at + 1]).absolutePath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
}

// The arguments other than --folder DIR.
QStringList withoutFolder(QStringList args)
{
    const qsizetype at = args.indexOf(QStringLiteral("--folder"));
    // Removes --folder and its value, or just --folder when it is last, so ["--folder", "/srv/v",
    // "--version"] leaves ["--version"].
    if (at >= 0)
        args.remove(at, std::min<qsizetype>(2, args.size() - at));
    return args;
}

// Only for the tests of the crash line: a program that crashes on purpose.
void crashIfAsked()
{
    const QByteArray how = qgetenv("VENUE_TEST_CRASH");
    if (how == "segv") {
        volatile int *volatile nowhere = nullptr;
        *nowhere = 1;
    } else if (how == "abort") {
        std::abort();
    }
}

} // namespace

QString version()
{
    return QStringLiteral(VENUE_VERSION);
}

QString libraryVersionText()
{
    // Equal versions give "library version 3"; SQLite at 3 and PostgreSQL at 2 give "library
    // version 3 (SQLite), 2 (PostgreSQL)".
    const int sqlite = SchemaVersion::latest(DatabaseConfig::SQLite);
    const int postgres = SchemaVersion::latest(DatabaseConfig::PostgreSQL);
    if (sqlite == postgres)
        return QStringLiteral("library version %1").arg(sqlite);
    return QStringLiteral("library version %1 (SQLite), %2 (PostgreSQL)").arg(sqlite).arg(postgres);
}

std::optional<int> begin(const QString &name, int argc, char *argv[], const QString &helpText, Header header)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    const QStringList words = withoutFolder(args);
    if (words == QStringList{QStringLiteral("--version")}) {
        consoleOut() << name << ' ' << version() << '\n' << libraryVersionText() << Qt::endl;
        // Exit code 0 ends the program before any log file is opened.
        return 0;
    }
    if (!helpText.isEmpty() && words.size() == 1
        && (words[0] == QLatin1String("--help") || words[0] == QLatin1String("-h"))) {
        consoleOut() << helpText << Qt::endl;
        return 0;
    }

    const QString folder = programFolder(args);
    IniFile config(SharedConfig::path(folder));
    config.load();
    bool known = true;
    const QString levelText = config.value(SharedConfig::LogSection, SharedConfig::LogLevelKey);
    LogFile::Settings settings;
    settings.program = name;
    settings.programFolder = folder;
    // No level set means warnings are logged. Text that levelFromText() does not know clears
    // `known`, and the header then gets a line saying so.
    settings.level = levelText.isEmpty() ? QtWarningMsg : LogFile::levelFromText(levelText, &known);
    settings.headerAtOnce = header == Header::AtOnce;
    settings.header = {
        QStringLiteral("%1 %2 (%3), process %4").arg(name, version(), libraryVersionText()).arg(::getpid()),
        QStringLiteral("program folder: %1").arg(QDir::toNativeSeparators(folder)),
        QStringLiteral("library: %1").arg(DatabaseConfig::library(folder + QLatin1Char('/')).describe()),
    };
    if (!known)
        settings.header.append(
            QStringLiteral("[Log] Level \"%1\" is not debug, info, warning or critical: warnings are logged")
                .arg(levelText));
    LogFile::open(settings);
    LogFile::catchCrashes();
    crashIfAsked();
    return std::nullopt;
}

} // namespace ProgramStart
