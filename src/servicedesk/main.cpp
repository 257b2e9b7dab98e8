#include "servicedesk/DeskCommands.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Servicedesk"));
    return DeskCommands::run(QCoreApplication::arguments().mid(1));
}
