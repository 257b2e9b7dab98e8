// Stagebox, the room player: one full-screen window per computer. A second
// start brings the running player to the front and ends; the manager's
// request to close releases the databases first and then answers.
#include "player/ui/MainWindow.h"
#include "player/ui/PlayerStartup.h"
#include "player/ui/PlayerTexts.h"
#include "shared/PlayerLink.h"
#include "shared/ProgramFolder.h"
#include "shared/ProgramStart.h"
#include "widgets/SkinEngine.h"

#include <QApplication>
#include <QMessageBox>

int main(int argc, char *argv[])
{
    if (const std::optional<int> done =
            ProgramStart::begin(QStringLiteral("Stagebox"), argc, argv, PlayerTexts::CommandLineHelp))
        return *done;
    QApplication app(argc, argv);
    QApplication::setApplicationName(PlayerTexts::Title);
    // No display name: the desktop would append it to every caption
    // (" — Stagelight"), and the captions are to read exactly as they are.
    const QStringList args = app.arguments();
    const qsizetype folderArg = args.indexOf(QStringLiteral("--folder"));
    if (folderArg > 0 && folderArg + 1 < args.size())
        ProgramFolder::setPath(args[folderArg + 1]);

    PlayerMessageServer messages;
    if (!messages.listen()) {
        if (!messages.errorString().isEmpty()) {
            // The link is not this user's own (another user's folder or socket).
            QMessageBox::critical(nullptr, PlayerTexts::Title, messages.errorString());
            return 1;
        }
        PlayerLink::bringPlayerToFront();
        return 0;
    }

    SkinEngine::useCjkCapableFont(app);
    const QString folder = ProgramFolder::path();
    TFormMain window(folder, PlayerStartup::mediaOutputs(folder));

    QObject::connect(&messages, &PlayerMessageServer::activateRequested, &window, &TFormMain::bringToFront);
    QObject::connect(&window, &TFormMain::databasesReleased, &messages, &PlayerMessageServer::confirmClosed);
    QObject::connect(&messages, &PlayerMessageServer::closeRequested, &window, &QWidget::close);
    window.showFullScreen();
    return app.exec();
}
