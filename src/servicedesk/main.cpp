#include "servicedesk/DeskCommands.h"
#include "shared/OpenFileLimit.h"
#include "shared/ProgramStart.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    // The desk asks every few seconds: a run that logs nothing leaves no start lines.
    if (const std::optional<int> done =
            ProgramStart::begin(QStringLiteral("Servicedesk"), argc, argv, {}, ProgramStart::Header::WithFirstLine))
        return *done;
    OpenFileLimit::raiseToHardLimit();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Servicedesk"));
    return DeskCommands::run(QCoreApplication::arguments().mid(1));
}
