// Stagebox, the room player: one full-screen window per computer. A second
// start brings the running player to the front and ends (saying so when that
// player runs on another program folder); the manager's request to close
// releases the databases first and then answers.
#include "player/session/PlayerStartup.h"
#include "player/session/PlayerTexts.h"
#include "player/ui/MainWindow.h"
#include "shared/OpenFileLimit.h"
#include "shared/PlayerLink.h"
#include "shared/ProgramFolder.h"
#include "shared/ProgramStart.h"
#include "widgets/SkinEngine.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QTextStream>

namespace {
// The display this player shows on, as the user would name it.
QString displayName()
{
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("xcb"))
        return qEnvironmentVariable("DISPLAY");
    if (platform.startsWith(QLatin1String("wayland")))
        return qEnvironmentVariable("WAYLAND_DISPLAY", QStringLiteral("wayland-0"));
    return platform;
}

bool sameFolder(const QString &a, const QString &b)
{
    const QString first = QFileInfo(a).canonicalFilePath();
    return first.isEmpty() ? QDir::cleanPath(a) == QDir::cleanPath(b) : first == QFileInfo(b).canonicalFilePath();
}
} // namespace

int main(int argc, char *argv[])
{
    if (const std::optional<int> done =
            ProgramStart::begin(QStringLiteral("Stagebox"), argc, argv, PlayerTexts::CommandLineHelp))
        return *done;
    OpenFileLimit::raiseToHardLimit();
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
        PlayerLink::RunningPlayer running;
        if (PlayerLink::bringPlayerToFront(PlayerLink::defaultServerName(), &running) && !running.folder.isEmpty()
            && !sameFolder(running.folder, ProgramFolder::path())) {
            QTextStream(stderr) << QStringLiteral("%1 already runs on display %2 with the program folder %3; this "
                                                  "start with the program folder %4 ends.")
                                       .arg(PlayerTexts::Title, running.display, running.folder, ProgramFolder::path())
                                << Qt::endl;
        }
        return 0;
    }
    messages.setIdentity({ProgramFolder::path(), displayName()});

    SkinEngine::useCjkCapableFont(app);
    const QString folder = ProgramFolder::path();
    TFormMain window(RoomSession::gstreamer(folder, PlayerStartup::mediaOutputs(folder)));

    QObject::connect(&messages, &PlayerMessageServer::activateRequested, &window, &TFormMain::bringToFront);
    QObject::connect(&window, &TFormMain::databasesReleased, &messages, &PlayerMessageServer::confirmClosed);
    QObject::connect(&messages, &PlayerMessageServer::closeRequested, &window, &QWidget::close);
    window.showFullScreen();
    return app.exec();
}
