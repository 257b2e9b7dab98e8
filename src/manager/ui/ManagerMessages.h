#pragma once
#include <QString>

class QWidget;

// The manager's message boxes, all captioned with the program's title:
// wrong input with an information icon, failures with an error icon.
namespace ManagerMessages {

inline const QString Title = QStringLiteral("Tunekeeper");

void information(QWidget *parent, const QString &text);
void error(QWidget *parent, const QString &text);
// A failure to open the library or read the accounts at login.
void loginError(QWidget *parent, const QString &text);

} // namespace ManagerMessages
