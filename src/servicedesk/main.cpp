#include "servicedesk/DeskCommands.h"
#include "servicedesk/ui/DeskWindow.h"
#include "shared/Console.h"
#include "shared/DatabaseConfig.h"
#include "shared/OpenFileLimit.h"
#include "shared/ProgramFolder.h"
#include "shared/ProgramStart.h"
#include "widgets/SkinEngine.h"

#include <QApplication>
#include <QCoreApplication>

namespace {
// Without arguments the desk opens its window over the program folder's
// library; a computer without a desktop still gets the command line's usage.
int openWindow(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        QCoreApplication app(argc, argv);
        consoleErr() << "Servicedesk: no command given, and no display to open the window on\n\n"
                     << DeskCommands::usage();
        consoleErr().flush();
        return DeskCommands::BadInput;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Servicedesk"));
    SkinEngine::useCjkCapableFont(app);
    const QString folder = ProgramFolder::path();
    TFormDesk window(folder, DatabaseConfig::library(folder), {});
    window.show();
    return app.exec();
}
} // namespace

int main(int argc, char *argv[])
{
    const bool window = argc <= 1;
    // The command line runs every few seconds: a run that logs nothing leaves no start lines.
    if (const std::optional<int> done =
            ProgramStart::begin(QStringLiteral("Servicedesk"), argc, argv, {},
                                window ? ProgramStart::Header::AtOnce : ProgramStart::Header::WithFirstLine))
        return *done;
    OpenFileLimit::raiseToHardLimit();
    if (window)
        return openWindow(argc, argv);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Servicedesk"));
    return DeskCommands::run(QCoreApplication::arguments().mid(1));
}
