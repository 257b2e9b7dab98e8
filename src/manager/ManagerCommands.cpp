/*
 * Runs the program's command-line mode. run strips each --folder DIR pair, which sets the program
 * folder, and hands the first remaining argument to one command; each command returns the process
 * exit code. rebuild resolves the main folders, the filter and the code-keeping choice, then
 * drives LibraryGenerator on the calling thread with console progress and turns its outcome into
 * exit codes 0 to 3. measureLoudness runs a LoudnessScan with SIGINT and SIGTERM routed to its
 * stop request through the runningScan pointer. wantsCommandLine lets the caller decide beforehand
 * whether a window is needed at all.
 */
#include "manager/ManagerCommands.h"

#include "manager/DatabaseRoles.h"
#include "manager/GeneratorTexts.h"
#include "manager/LibraryGenerator.h"
#include "manager/core/ManagerConfig.h"
#include "manager/loudness/LoudnessScan.h"
#include "manager/text/IMCode.h"
#include "shared/Console.h"
#include "shared/Database.h"
#include "shared/FilterList.h"
#include "shared/KeyMapFile.h"
#include "shared/ProgramFolder.h"
#include "shared/SchemaInstaller.h"
#include "shared/SystemLanguage.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include <csignal>

namespace ManagerCommands {

namespace {

// Prints the message on standard error and returns the exit code, 1 unless another is given, so
// each command can report a failure and end in one statement.
int fail(const QString &message, int code = 1)
{
    consoleErr() << message << Qt::endl;
    return code;
}

// Each argument is either --filter with its list or a main folder. Folders are made absolute and
// cleaned at once, so a relative path or a trailing separator names the same folder as its full
// form. A non-folder ends the command with code 1 before anything is saved.
int rebuild(const QStringList &args)
{
    QStringList folders;
    std::optional<QStringList> filter;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--filter")) {
            // A --filter as the last argument has no list to read and is refused.
            if (i + 1 >= args.size())
                return fail(QStringLiteral("--filter needs a list such as \".JPG|.TXT|\"."));
            // A later --filter replaces an earlier one, and the parsed list is used instead of the
            // filter saved in the program folder.
            filter = FilterList::parse(args[++i]);
        } else {
            QString folder = QDir::cleanPath(QFileInfo(args[i]).absoluteFilePath());
            if (!QFileInfo(folder).isDir())
                return fail(QStringLiteral("%1 is not a folder.").arg(args[i]));
            folders.append(folder);
        }
    }
    const QString programFolder = ProgramFolder::path();
    // With no folders on the command line, the saved list must exist and every folder in it must
    // be there.
    if (folders.isEmpty()) {
        // The folders the window or an earlier --rebuild listed last.
        folders = ManagerConfig::mainFolders(programFolder);
        if (folders.isEmpty())
            return fail(GeneratorTexts::NoMainFolder);
        // Every missing folder is gathered first, so one message names them all, for example two
        // unmounted disks on two lines.
        QStringList missing;
        for (const QString &folder : std::as_const(folders)) {
            if (!QFileInfo(folder).isDir())
                missing << folder;
        }
        if (!missing.isEmpty())
            return fail(GeneratorTexts::MissingFolders.arg(missing.join(QLatin1Char('\n'))));
        consoleOut() << QStringLiteral("The main folders listed last: %1").arg(folders.join(QStringLiteral(", ")))
                     << Qt::endl;
    }
    // This also refuses a folder listed twice, which cleaning alone cannot catch when the same
    // folder is reached through a symbolic link.
    const QString folderProblem = LibraryGenerator::checkMainFolders(folders);
    if (!folderProblem.isEmpty())
        return fail(folderProblem);

    GeneratorSettings settings;
    settings.mainFolders = folders;
    settings.filterList = filter ? *filter : FilterList::load(programFolder);
    settings.languageId = SystemLanguage::current();
    const DatabaseConfig library = DatabaseConfig::library(programFolder);
    try {
        // The list is saved before the rebuild runs, so it is remembered even when the rebuild
        // fails or finds no songs. A failure to save only prints its text.
        ManagerConfig::saveMainFolders(programFolder, folders);
    } catch (const VenueError &e) {
        consoleErr() << e.userText() << Qt::endl; // the rebuild goes on with the folders given
    }
    try {
        // A temporary connection is opened just for this question. When it throws, keepSongCodes
        // keeps its default of false.
        settings.keepSongCodes = LibraryGenerator::resolveKeepSongCodes(programFolder, Database(library));
    } catch (const VenueError &) {
        // The rebuild itself opens the library next and says what is wrong with it.
    }
    LoadPolyphone(ProgramFolder::file(QStringLiteral("polyphone.db")));

    LibraryGenerator generator(library, settings);
    GeneratorProgress progress;
    progress.status = [](const QString &text) { consoleOut() << text << Qt::endl; };
    // folders is captured by reference and outlives the run; index counts from zero, so the first
    // main folder prints as 1 of N.
    progress.mainFolderStarted = [&folders](int index, const QString &folder, const QStringList &artists) {
        consoleOut() << QStringLiteral("Main folder %1 of %2: %3 (%4 artist folders)")
                            .arg(index + 1)
                            .arg(folders.size())
                            .arg(folder)
                            .arg(artists.size())
                     << Qt::endl;
    };
    // songsFound prints only after at least 1000 more songs since the last line. For example, 999
    // prints nothing, 1000 prints, and the next line comes at 2000 or more. The counter can live
    // on this stack because run() calls back on this thread before it returns.
    int reported = 0;
    progress.songsFound = [&reported](int songs) {
        if (songs - reported >= 1000) {
            reported = songs;
            consoleOut() << QStringLiteral("  %1 songs found").arg(songs) << Qt::endl;
        }
    };
    generator.setProgress(progress);

    // Blocks until the rebuild ends; every progress callback above runs inside this call.
    const GeneratorResult result = generator.run();
    // Any outcome may carry a message box text; on the console it goes to standard error.
    if (!result.message.isEmpty())
        consoleErr() << result.message << Qt::endl;
    if (result.outcome == GeneratorResult::Success) {
        consoleOut() << QStringLiteral("%1 songs, %2 artists").arg(result.songs).arg(result.artists) << Qt::endl;
        if (result.codesKept)
            consoleOut() << GeneratorTexts::CodesKept.arg(result.songs).arg(result.newSongs).arg(result.removedSongs)
                         << Qt::endl;
    } else if (result.outcome == GeneratorResult::NoSongs) {
        consoleOut() << QStringLiteral("No songs found; the library was left as it was.") << Qt::endl;
    }
    if (!result.statusText.isEmpty())
        consoleOut() << result.statusText << Qt::endl;
    // The skipped and refused lists are printed whatever the outcome, after the summary lines.
    for (const QString &skipped : result.skippedNames)
        consoleErr() << QStringLiteral("left out (name not UTF-8): %1").arg(skipped) << Qt::endl;
    for (const QString &refused : result.refusedArchives)
        consoleErr() << QStringLiteral("left out (not a zipped CD+G song): %1").arg(refused) << Qt::endl;
    if (!result.dvdReport.isEmpty())
        consoleErr() << result.dvdReport << Qt::endl;
    for (const QString &skipped : result.skippedDvds)
        consoleErr() << QStringLiteral("left out (DVD folder without VIDEO_TS/VIDEO_TS.IFO): %1").arg(skipped)
                     << Qt::endl;
    // Success gives 0, or 3 when a name or an archive was left out; skipped DVD folders do not
    // change the code. NoSongs gives 2, and every other outcome, Cancelled and PlayerDidNotClose
    // included, gives 1.
    switch (result.outcome) {
    case GeneratorResult::Success:
        return result.skippedNames.isEmpty() && result.refusedArchives.isEmpty() ? 0 : 3;
    case GeneratorResult::NoSongs:
        return 2;
    default:
        return 1;
    }
}

// Ctrl+C (or a service stop) ends a measuring run cleanly: what is measured stays.
std::atomic<LoudnessScan *> runningScan{nullptr};

// The signal handler only loads the atomic pointer and asks the scan to stop; with no scan running
// it does nothing.
extern "C" void stopMeasuring(int)
{
    if (LoudnessScan *scan = runningScan.load())
        scan->requestStop();
}

// Accepts only --jobs N. Without it, jobs stays 0 and the scan picks its own number, which
// scan.workers() reports below.
int measureLoudness(const QStringList &args)
{
    int jobs = 0;
    for (qsizetype i = 0; i < args.size(); ++i) {
        bool ok = false;
        // The comma expression parses the number and then tests ok, so "--jobs x", "--jobs 0" and
        // a trailing "--jobs" all fail. With --jobs given twice, the last one counts.
        if (args[i] == QLatin1String("--jobs") && i + 1 < args.size() && (jobs = args[i + 1].toInt(&ok), ok)
            && jobs > 0)
            ++i;
        else
            return fail(QStringLiteral("--measure-loudness takes only --jobs N (N workers, 1 or more)."));
    }
    LoudnessScan scan(DatabaseConfig::library(ProgramFolder::path()), jobs);
    int reported = -1;
    scan.setProgress([&reported](int done, int total, const QString &) {
        // An empty scan counts as 100% rather than dividing by zero.
        const int percent = total > 0 ? done * 100 / total : 100;
        // Prints when the percentage enters a new step of five, or at the end. For example, after
        // 42% (step 8), 43% stays quiet and 45% (step 9) prints.
        if (percent / 5 != reported / 5 || done == total) {
            reported = percent;
            consoleOut() << QStringLiteral("  %1 of %2 songs measured (%3%)").arg(done).arg(total).arg(percent)
                         << Qt::endl;
        }
    });
    consoleOut() << QStringLiteral(
                        "Measuring the loudness of the songs on %1 workers (Ctrl+C stops; run again to go on).")
                        .arg(scan.workers())
                 << Qt::endl;
    // The pointer is set before the handlers are installed and cleared only after the old ones are
    // back, so a signal in between never finds a dangling scan.
    runningScan = &scan;
    auto previousInt = std::signal(SIGINT, stopMeasuring);
    auto previousTerm = std::signal(SIGTERM, stopMeasuring);
    const LoudnessScan::Result result = scan.run();
    std::signal(SIGINT, previousInt);
    std::signal(SIGTERM, previousTerm);
    runningScan = nullptr;
    // The handlers are already restored when an error ends the command with code 1.
    if (!result.error.isEmpty())
        return fail(result.error);
    consoleOut() << QStringLiteral("%1 songs measured, %2 could not be read, %3 changed files measured anew, in %4 s.")
                        .arg(result.measured)
                        .arg(result.failed)
                        .arg(result.dropped)
                        .arg(result.seconds, 0, 'f', 1)
                 << Qt::endl;
    for (const QString &failure : result.failures)
        consoleOut() << QStringLiteral("  ") << failure << Qt::endl;
    if (result.stopped) {
        // Songs neither measured nor failed are what a later run picks up; a stopped run exits
        // with 4, as the usage states.
        consoleOut() << QStringLiteral("Stopped; %1 songs are left for the next run.")
                            .arg(result.total - result.measured - result.failed)
                     << Qt::endl;
        return 4;
    }
    return 0;
}

// Creates the library file where the backend needs one, then installs the library tables; any
// error ends with its user text and code 1.
int createDatabase()
{
    const DatabaseConfig config = DatabaseConfig::library(ProgramFolder::path());
    try {
        Database db(config, Database::CreateFile);
        SchemaInstaller::install(db, SchemaInstaller::Library);
    } catch (const VenueError &e) {
        return fail(e.userText());
    }
    consoleOut() << QStringLiteral("Created the library tables in %1.").arg(config.describe()) << Qt::endl;
    return 0;
}
// The remote's default keys for a program folder without a key map: the
// install and the demo venue run it, so that a remote works at the first start.
int defaultKeys()
{
    // writeDefaultsIfMissing returns false when the key map exists, and that case also ends with
    // code 0 and leaves the file as it was.
    const QString file = KeyMapFile::path(ProgramFolder::path());
    try {
        if (!KeyMapFile::writeDefaultsIfMissing(ProgramFolder::path())) {
            consoleOut() << QStringLiteral("%1 is there already; it was left as it is.").arg(file) << Qt::endl;
            return 0;
        }
    } catch (const VenueError &e) {
        return fail(e.userText());
    }
    consoleOut() << QStringLiteral("Wrote the default remote-control keys to %1.").arg(file) << Qt::endl;
    return 0;
}

// Opens the existing library, without creating a file, and adds the three roles; the success text
// names them and the library.
int createRoles()
{
    const DatabaseConfig config = DatabaseConfig::library(ProgramFolder::path());
    try {
        Database db(config);
        DatabaseRoles::create(db);
    } catch (const VenueError &e) {
        return fail(e.userText());
    }
    consoleOut() << QStringLiteral("The roles %1 (owns the library), %2 (the rooms) and %3 (the desk) may use %4.")
                        .arg(DatabaseRoles::Manager, DatabaseRoles::Room, DatabaseRoles::Desk, config.describe())
                 << Qt::endl;
    return 0;
}
} // namespace

// Removes each --folder DIR pair and sets the program folder from it; with several pairs, the last
// one wins. A --folder with nothing after it stays in the returned list.
QStringList applyFolderOption(const QStringList &arguments)
{
    QStringList rest;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--folder") && i + 1 < arguments.size())
            ProgramFolder::setPath(arguments[++i]);
        else
            rest.append(arguments[i]);
    }
    return rest;
}

QString usage()
{
    return QStringLiteral(
        "Usage: Tunekeep [--folder DIR]                     open the window\n"
        "       Tunekeep [--folder DIR] --rebuild DIR [DIR ...] [--filter \".JPG|.TXT|\"]\n"
        "                                                   rebuild the library from main folders; without\n"
        "                                                   DIR, from the ones listed last (here or in the window)\n"
        "       Tunekeep [--folder DIR] --create-database   create the tables of a new library\n"
        "       Tunekeep [--folder DIR] --create-roles      PostgreSQL, run as its superuser: the roles\n"
        "                                                   venue_manager, venue_room and venue_desk and their rights\n"
        "       Tunekeep [--folder DIR] --songbook code|artist|language OUT.pdf\n"
        "                                                   print a song book (.pdf .xlsx .rtf .jpg .txt .csv .html)\n"
        "       Tunekeep [--folder DIR] --measure-loudness [--jobs N]\n"
        "                                                   measure the loudness of songs not measured yet\n"
        "       Tunekeep [--folder DIR] --default-keys      write the default remote-control keys, unless\n"
        "                                                   the folder has a key map already\n"
        "       Tunekeep --version                          print the version and the library version\n"
        "       Tunekeep --help | -h                        print this text\n"
        "--folder DIR uses DIR as the program folder (the library, configuration and key map).\n"
        "Exit codes of --rebuild: 0 done; 1 failed (nothing changed); 2 no songs found (library kept);\n"
        "3 done, but names that are not UTF-8 were left out (convert them with convmv).\n"
        "DVD folders without VIDEO_TS/VIDEO_TS.IFO give no song; they are named on the standard error.\n"
        "Exit codes of --measure-loudness: 0 done; 1 failed; 4 stopped (run again to go on).");
}

// Skips the program name, and skips --folder together with its value, so "--folder DIR" alone
// still opens the window, while "-h" or any "--x" means the command line.
bool wantsCommandLine(const QStringList &arguments)
{
    const QStringList args = arguments.mid(1);
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--folder")) {
            ++i;
            continue;
        }
        // Anything else that looks like an option of ours is for the command line
        // (an unknown one gets the usage there, without needing a display).
        if (args[i].startsWith(QLatin1String("--")) || args[i] == QLatin1String("-h"))
            return true;
    }
    return false;
}

int run(const QStringList &arguments)
{
    // --help or -h anywhere wins over every command.
    const QStringList args = applyFolderOption(arguments.mid(1));
    if (args.contains(QLatin1String("--help")) || args.contains(QLatin1String("-h"))) {
        consoleOut() << usage() << Qt::endl;
        return 0;
    }
    // rebuild and measure-loudness read further arguments; the other commands must stand alone, so
    // "--create-database x" falls through to the checks below.
    if (args.value(0) == QLatin1String("--rebuild"))
        return rebuild(args.mid(1));
    if (args.value(0) == QLatin1String("--create-database") && args.size() == 1)
        return createDatabase();
    if (args.value(0) == QLatin1String("--create-roles") && args.size() == 1)
        return createRoles();
    if (args.value(0) == QLatin1String("--measure-loudness"))
        return measureLoudness(args.mid(1));
    if (args.value(0) == QLatin1String("--default-keys") && args.size() == 1)
        return defaultKeys();
    // Reached by an unknown option or a command with arguments it does not take. The first "--"
    // option other than the three named here is reported by name before the usage.
    for (const QString &arg : args) {
        if (arg.startsWith(QLatin1String("--")) && arg != QLatin1String("--rebuild")
            && arg != QLatin1String("--create-database") && arg != QLatin1String("--create-roles"))
            return fail(QStringLiteral("Unknown option %1.\n").arg(arg) + usage());
    }
    // Anything else, a bare word for example, prints the usage on standard error with code 1.
    return fail(usage());
}

} // namespace ManagerCommands
