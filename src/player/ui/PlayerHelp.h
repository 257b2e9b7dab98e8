#pragma once
#include <QString>

class QWidget;

// The player's help page, "Index.htm" in the program folder, opened with
// whatever the desktop opens such pages with.
namespace PlayerHelp {

inline const QString FileName = QStringLiteral("Index.htm");

// Opens the page; says so in a box over `parent` when the page is missing or
// nothing opens it. True when the desktop took it.
bool open(const QString &folder, QWidget *parent);

} // namespace PlayerHelp
