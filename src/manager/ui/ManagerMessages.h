#pragma once
#include <QString>

class QWidget;
class VenueError;

// The manager's message boxes, all captioned with the program's title:
// wrong input with an information icon, failures with an error icon.
namespace ManagerMessages {

inline const QString Title = QStringLiteral("Tunekeeper");

void information(QWidget *parent, const QString &text);
void error(QWidget *parent, const QString &text);
// A failure: the box shows its user text, the log gets the detail too.
void error(QWidget *parent, const VenueError &failure);
// A failure to open the library or read the accounts at login.
void loginError(QWidget *parent, const VenueError &failure);

} // namespace ManagerMessages
