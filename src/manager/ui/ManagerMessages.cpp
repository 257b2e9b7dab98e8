#include "ManagerMessages.h"
#include "UiLogging.h"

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

void loginError(QWidget *parent, const QString &text)
{
    qCWarning(lcManagerUi).noquote() << "login:" << text;
    QMessageBox::critical(parent, Title + QStringLiteral("--test"), text);
}

} // namespace ManagerMessages
