#include "servicedesk/DeskCommands.h"
#include "shared/OpenFileLimit.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    OpenFileLimit::raiseToHardLimit();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Servicedesk"));
    return DeskCommands::run(QCoreApplication::arguments().mid(1));
}
