#include "manager/ManagerCommands.h"
#include "manager/report/SongBookCommand.h"
#include "manager/report/SongBookExport.h"
#include "manager/text/IMCode.h"
#include "manager/ui/MainWindow.h"
#include "manager/ui/ManagerMessages.h"
#include "manager/ui/Skins.h"
#include "shared/OpenFileLimit.h"
#include "shared/PlayerLink.h"
#include "shared/ProgramFolder.h"
#include "shared/ProgramStart.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QTextStream>

namespace {
// Qt wants a private runtime folder and warns on every start when the session
// gives none (a root shell, a service). Lend it the one the link to the player
// uses, so that both programs look for each other in the same place.
void ensureRuntimeFolder()
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    const QString folder = PlayerLink::runtimeFolder();
    if (!folder.isEmpty())
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder));
}

// A song book is painted, so it needs a graphical application, but a script
// on a computer without a desktop must still be able to print one.
int songBook(int argc, char *argv[], const QStringList &arguments)
{
    const QStringList args = ManagerCommands::applyFolderOption(arguments.mid(1));
    const QStringList words = args.mid(args.indexOf(QStringLiteral("--songbook")) + 1);
    SongBookExport::Format format;
    if (words.size() == 2 && !SongBookExport::formatForFile(words.at(1), &format)) {
        QTextStream(stderr) << QStringLiteral("%1: unknown kind of file; name it .pdf, .xlsx, .rtf, .jpg, .txt, "
                                              ".csv or .html.")
                                   .arg(words.at(1))
                            << Qt::endl;
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return runSongBookCommand(words);
}
} // namespace

int main(int argc, char *argv[])
{
    if (const std::optional<int> done = ProgramStart::begin(QStringLiteral("Tunekeep"), argc, argv))
        return *done;
    OpenFileLimit::raiseToHardLimit();
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    ensureRuntimeFolder();

    if (ManagerCommands::wantsCommandLine(arguments)) {
        const QStringList rest = arguments.mid(1);
        if (rest.contains(QStringLiteral("--songbook")) && !rest.contains(QStringLiteral("--help"))
            && !rest.contains(QStringLiteral("-h")))
            return songBook(argc, argv, arguments);
        QCoreApplication app(argc, argv);
        return ManagerCommands::run(arguments);
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(ManagerMessages::Title);
    // No display name: the desktop would append it to every caption, and the
    // captions are to read exactly as they are.
    ManagerCommands::applyFolderOption(arguments.mid(1));

    Skins::useCjkCapableFont(app);
    Skins::useIconFallback();

    LoadPolyphone(ProgramFolder::file(QStringLiteral("polyphone.db")));

    TForm_Auto window(ManagerContext::standard());
    if (!window.start())
        return 0;
    return app.exec();
}
