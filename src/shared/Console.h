#pragma once
#include <QTextStream>

// Standard output and error as text streams for the command-line verbs of the
// programs; one of each for the whole program, so their buffers never mix.
inline QTextStream &consoleOut()
{
    static QTextStream stream(stdout);
    return stream;
}

inline QTextStream &consoleErr()
{
    static QTextStream stream(stderr);
    return stream;
}
