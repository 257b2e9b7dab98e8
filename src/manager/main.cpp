#include "manager/text/IMCode.h"
#include "manager/ui/MainWindow.h"
#include "manager/ManagerCommands.h"
#include "manager/ui/ManagerMessages.h"
#include "shared/ProgramFolder.h"
#include "manager/ui/Skins.h"
#include "manager/report/SongBookCommand.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>

namespace {
// A song book is painted, so it needs a graphical application, but a script
// on a computer without a desktop must still be able to print one.
int songBook(int argc, char *argv[], const QStringList &arguments)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = ManagerCommands::applyFolderOption(arguments.mid(1));
    return runSongBookCommand(args.mid(args.indexOf(QStringLiteral("--songbook")) + 1));
}
} // namespace

int main(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));

    if (arguments.contains(QStringLiteral("--songbook")))
        return songBook(argc, argv, arguments);
    if (ManagerCommands::wantsCommandLine(arguments)) {
        QCoreApplication app(argc, argv);
        return ManagerCommands::run(arguments);
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(ManagerMessages::Title);
    QApplication::setApplicationDisplayName(ManagerMessages::Title);
    ManagerCommands::applyFolderOption(arguments.mid(1));

    Skins::useCjkCapableFont(app);

    LoadPolyphone(ProgramFolder::file(QStringLiteral("polyphone.db")));

    TForm_Auto window(ManagerContext::standard());
    window.show();
    return app.exec();
}
