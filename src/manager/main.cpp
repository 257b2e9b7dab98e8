#include "MainWindow.h"
#include "ManagerCommands.h"
#include "ManagerMessages.h"
#include "ProgramFolder.h"
#include "text/IMCode.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFont>

int main(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));

    if (ManagerCommands::wantsCommandLine(arguments)) {
        QCoreApplication app(argc, argv);
        return ManagerCommands::run(arguments);
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(ManagerMessages::Title);
    QApplication::setApplicationDisplayName(ManagerMessages::Title);
    ManagerCommands::applyFolderOption(arguments.mid(1));

    // Song and artist names are often Chinese: prefer a font that has the glyphs.
    QFont font = QApplication::font();
    font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans CJK SC")});
    QApplication::setFont(font);

    LoadPolyphone(ProgramFolder::file(QStringLiteral("polyphone.db")));

    TForm_Auto window(ManagerContext::standard());
    window.show();
    return app.exec();
}
