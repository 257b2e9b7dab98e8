#pragma once
#include <QStringList>

// The song books without a window, for venues that print from a script:
//   Tunekeep --songbook code|artist|language OUT.pdf
// `args` are the words after "--songbook". The book is made with the template
// of the program folder and the library the folder's configuration names;
// the file's suffix may also ask for xlsx, rtf, jpg, txt, csv or html.
// Prints what went wrong on stderr and returns non-zero on failure.
// Needs a QGuiApplication (fonts and painting); QT_QPA_PLATFORM=offscreen will do.
int runSongBookCommand(const QStringList &args);
