#pragma once
#include <QString>
#include <QStringList>
#include <QtGlobal>

// The log file of a program: what the venue.* categories say (warnings and
// above unless [Log] Level asks for more), each line with its time and the
// name of the thread that said it, in "<program>.log" of the program
// folder's logs/ (or of the user's state folder when the program folder is
// not writable), kept to a few files of a limited size. A crash leaves a
// last line with the signal and a backtrace.
//
// Everything here may be called from any thread once open() has returned.
namespace LogFile {

struct Settings {
    QString program;       // the file is "<program>.log"
    QString programFolder; // its logs/ is tried first
    QtMsgType level = QtWarningMsg;
    qint64 maxBytes = 1024 * 1024; // a file is rotated before it grows past this
    int files = 5;                 // "<program>.log" and ".1" up to ".<files-1>"
    // Where the log goes when the program folder is not writable; empty:
    // $XDG_STATE_HOME/venue/logs, else ~/.local/state/venue/logs.
    QString stateFolder;
    // Lines written once, before the first line of the run: at once, or
    // only when the run has something to say (a command run every few
    // seconds would otherwise fill its log with nothing but starts).
    QStringList header;
    bool headerAtOnce = true;
};

// Opens the log and from then on writes each message of `level` and above
// to it, besides what Qt writes as before. Returns the file's path, or an
// empty text when no folder could take it (messages then go only to stderr).
QString open(const Settings &settings);

// Stops writing and closes the file (the previous message handler stays).
void close();

// The file being written, empty when none.
QString path();

// "debug", "info", "warning", "critical" (any case) as a message kind;
// `ok` false (and warnings) for anything else.
QtMsgType levelFromText(const QString &text, bool *ok = nullptr);

// Writes the signal and a backtrace to the open log when the program
// crashes (SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL), then ends it as the
// signal would have.
void catchCrashes();

// Names the calling thread as the log shows it (at most 15 characters are kept).
void nameThisThread(const char *name);

} // namespace LogFile
