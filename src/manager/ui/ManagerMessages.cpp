#include "manager/ui/ManagerMessages.h"
#include "manager/ui/UiLogging.h"
#include "shared/VenueError.h"

#include <QMessageBox>

Q_LOGGING_CATEGORY(lcManagerUi, "venue.manager.ui")

namespace ManagerMessages {

void information(QWidget *parent, const QString &text)
{
    QMessageBox::information(parent, Title, text);
}

void error(QWidget *parent, const QString &text)
{
    qCWarning(lcManagerUi).noquote() << text;
    QMessageBox::critical(parent, Title, text);
}

void error(QWidget *parent, const VenueError &failure)
{
    qCWarning(lcManagerUi).noquote() << failure.logText();
    QMessageBox::critical(parent, Title, failure.userText());
}

void loginError(QWidget *parent, const VenueError &failure)
{
    qCWarning(lcManagerUi).noquote() << "login:" << failure.logText();
    QMessageBox::critical(parent, Title + QStringLiteral("--test"), failure.userText());
}

} // namespace ManagerMessages
