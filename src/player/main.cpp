// Stagebox, the room player. This first form does what the manager relies on:
// one instance per computer, the library opened from the program folder, and
// the messages of the manager answered ("activate" brings the player to the
// front; "close" releases the database before a rebuild and closes).
#include "shared/Database.h"
#include "shared/PlayerLink.h"
#include "shared/ProgramFolder.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QVBoxLayout>
#include <memory>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Stagelight"));
    const QStringList args = app.arguments();
    const qsizetype folderArg = args.indexOf(QStringLiteral("--folder"));
    if (folderArg > 0 && folderArg + 1 < args.size())
        ProgramFolder::setPath(args[folderArg + 1]);

    PlayerMessageServer messages;
    if (!messages.listen()) {
        PlayerLink::bringPlayerToFront();
        return 0;
    }

    std::unique_ptr<Database> library;
    QString venue = QStringLiteral("Stagelight");
    try {
        library = std::make_unique<Database>(DatabaseConfig::library(ProgramFolder::path()));
        const QString name = library->scalar(QStringLiteral("select dwname from dwxxb order by id limit 1")).toString();
        if (!name.trimmed().isEmpty())
            venue = name.trimmed();
    } catch (const VenueError &e) {
        QMessageBox::critical(nullptr, QStringLiteral("Stagelight"), e.userText());
        return 1;
    }

    QMainWindow window;
    window.setWindowTitle(venue);
    auto *label = new QLabel(venue);
    label->setAlignment(Qt::AlignCenter);
    label->setTextFormat(Qt::PlainText);
    window.setCentralWidget(label);
    window.resize(1280, 800);

    QObject::connect(&messages, &PlayerMessageServer::activateRequested, &window, [&window] {
        window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
        window.raise();
        window.activateWindow();
    });
    QObject::connect(&messages, &PlayerMessageServer::closeRequested, &window, [&] {
        library.reset();
        messages.confirmClosed();
        window.close();
    });
    window.show();
    return app.exec();
}
