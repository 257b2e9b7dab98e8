#pragma once
#include <QString>

class QWidget;
class VenueError;

// The manager's message boxes, all captioned with the program's title:
// wrong input with an information icon, failures with an error icon.
namespace ManagerMessages {

inline const QString Title = QStringLiteral("Tunekeeper");

void information(QWidget *parent, const QString &text);
// A refusal the user should notice (a wrong password).
void warning(QWidget *parent, const QString &text);
// A question with Yes and No; true for Yes.
bool confirm(QWidget *parent, const QString &text);
void error(QWidget *parent, const QString &text);
// A failure: the box shows its user text, the log gets the detail too.
void error(QWidget *parent, const VenueError &failure);
// A failed write: when another program holds the library, says so in plain
// words and offers to try again (true for Retry); otherwise as error().
bool offerRetry(QWidget *parent, const VenueError &failure);
// A failure to open the library or read the accounts at login.
void loginError(QWidget *parent, const VenueError &failure);

} // namespace ManagerMessages

// What the first run asks of the owner, word for word.
namespace AdminTexts {
inline const QString StillBuiltIn = QStringLiteral("The new password must not be the built-in one.");
inline const QString EmptyQuitPassword =
    QStringLiteral("The rooms' quit password is empty: any guest can close the player by pressing Enter.");
inline const QString AskQuitPassword =
    EmptyQuitPassword + QStringLiteral("\nType a quit password for the rooms (Cancel leaves it empty):");
} // namespace AdminTexts
