/*
 * Wraps QMessageBox so every box carries ManagerMessages::Title, and error-type boxes also write
 * to the lcManagerUi log category. The VenueError overloads show LibraryLock::explain's wording to
 * the user and log the failure's logText. offerRetry decides between a plain error and a
 * Retry/Cancel prompt from the failure's user text.
 */
#include "manager/ui/ManagerMessages.h"

#include "manager/core/LibraryLock.h"
#include "manager/ui/UiLogging.h"
#include "shared/VenueError.h"

#include <QMessageBox>

// Log lines from these boxes can be filtered by the "venue.manager.ui" category.
Q_LOGGING_CATEGORY(lcManagerUi, "venue.manager.ui")

namespace ManagerMessages {

void information(QWidget *parent, const QString &text)
{
    QMessageBox::information(parent, Title, text);
}

void warning(QWidget *parent, const QString &text)
{
    QMessageBox::warning(parent, Title, text);
}

bool confirm(QWidget *parent, const QString &text)
{
    // No is the default button, so pressing Enter declines.
    return QMessageBox::question(parent, Title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
           == QMessageBox::Yes;
}

void error(QWidget *parent, const QString &text)
{
    qCWarning(lcManagerUi).noquote() << text;
    QMessageBox::critical(parent, Title, text);
}

void error(QWidget *parent, const VenueError &failure)
{
    qCWarning(lcManagerUi).noquote() << failure.logText();
    QMessageBox::critical(parent, Title, LibraryLock::explain(failure));
}

bool offerRetry(QWidget *parent, const VenueError &failure)
{
    // Only a busy library is offered a retry; any other failure shows as error() and returns
    // false, so the caller stops.
    if (!LibraryLock::isBusy(failure.userText())) {
        error(parent, failure);
        return false;
    }
    qCWarning(lcManagerUi).noquote() << "library busy:" << failure.logText();
    // Retry is the default button; Cancel or closing the box gives false.
    return QMessageBox::warning(parent, Title, LibraryLock::explain(failure), QMessageBox::Retry | QMessageBox::Cancel,
                                QMessageBox::Retry)
           == QMessageBox::Retry;
}

void loginError(QWidget *parent, const VenueError &failure)
{
    // The "login:" prefix separates login failures from others in the log.
    qCWarning(lcManagerUi).noquote() << "login:" << failure.logText();
    QMessageBox::critical(parent, Title + QStringLiteral("--test"), LibraryLock::explain(failure));
}

} // namespace ManagerMessages
