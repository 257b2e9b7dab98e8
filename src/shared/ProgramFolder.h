#pragma once
#include <QString>

// The program folder: where both programs and every data file they share live.
// File names in it are matched without regard to letter case, because the
// files were named inconsistently over the years ("Remote control key.ini",
// "remote control key.ini") and Linux file systems tell the two apart.
namespace ProgramFolder {

// The folder, always with a trailing '/'. Defaults to the running program's folder.
QString path();

// Points every later lookup at another folder (the --folder option, tests).
void setPath(const QString &folder);

// `name` inside `folder`, matching each path segment without regard to case.
// When nothing matches, the name is returned as given (for creating the file).
QString resolve(const QString &folder, const QString &relativeName);

// `name` inside the program folder, as resolve() does.
QString file(const QString &relativeName);

} // namespace ProgramFolder
