#include "ManagerCommands.h"

#include <QApplication>
#include <QCoreApplication>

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
    QApplication::setApplicationName(QStringLiteral("Tunekeeper"));
    ManagerCommands::applyFolderOption(arguments.mid(1));
    return ManagerCommands::run(arguments);
}
