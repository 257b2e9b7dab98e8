/*
 * Sends Qt log messages to a per-program log file that rotates by size, and writes a crash line
 * with a backtrace from a signal handler. open() fills a shared State under its mutex and, the
 * first time only, installs handleMessage and filterCategory, both of which chain to the handler
 * or filter that was there before. Each message at or above the level rank is formatted by
 * lineText and appended by writeLine, which rotates the file when the size limit would be passed.
 * Pending header lines go out before the first message, or at once. The crash path reads only the
 * atomics crashFd and utcOffsetSeconds, which open, rotate and close keep in step with the file.
 */
#include "shared/LogFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstring>
#include <ctime>
#include <execinfo.h>
#include <fcntl.h>
#include <mutex>
#include <pthread.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace LogFile {

namespace {

// The order of importance, which QtMsgType's values do not follow.
int rank(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return 0;
    case QtInfoMsg:
        return 1;
    case QtWarningMsg:
        return 2;
    case QtCriticalMsg:
        return 3;
    case QtFatalMsg:
        return 4;
    }
    // Any value outside the five kinds ranks as a warning.
    return 2;
}

const char *kindText(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return "debug";
    case QtInfoMsg:
        return "info";
    case QtWarningMsg:
        return "warning";
    case QtCriticalMsg:
        return "critical";
    case QtFatalMsg:
        return "fatal";
    }
    return "?";
}

// The file descriptor the crash handler writes to: read without a lock.
std::atomic<int> crashFd{-1};
// Local time's distance from UTC when the log was opened, for the crash
// line, whose handler may not ask the time zone.
std::atomic<long> utcOffsetSeconds{0};

// Every field except levelRank is read and changed only with the mutex held. levelRank is atomic
// so that handleMessage and filterCategory can test the level without the lock.
struct State {
    std::mutex mutex;
    Settings settings;
    QString path;
    int fd = -1;
    qint64 size = 0;
    QStringList pendingHeader;
    QtMessageHandler previousHandler = nullptr;
    QLoggingCategory::CategoryFilter previousFilter = nullptr;
    bool handlerInstalled = false;
    std::atomic<int> levelRank{2};
};

State &state()
{
    // Because the State is allocated and never freed, its mutex and file stay valid for threads
    // that log after static objects have been destroyed.
    static State *s = new State; // never destroyed: threads may log while the program ends
    return *s;
}

QByteArray threadName()
{
    // The kernel's thread name is at most 16 bytes with its terminator, and the extra byte keeps
    // the buffer terminated.
    char name[17] = {};
    if (::prctl(PR_GET_NAME, name, 0, 0, 0) != 0)
        return QByteArrayLiteral("?");
    return QByteArray(name);
}

QByteArray lineText(const char *kind, const char *category, const QString &text)
{
    QByteArray line = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toUtf8();
    line += " [" + threadName() + "] " + kind;
    if (category && *category)
        line += QByteArray(" ") + category;
    line += ": ";
    // One message is one line: a statement or a path with a line break in it
    // would otherwise pass for lines of their own.
    QString flat = text;
    // Only '\n' is replaced. A message such as "a\nb" becomes "a | b" on a single line.
    flat.replace(QLatin1Char('\n'), QStringLiteral(" | "));
    line += flat.toUtf8();
    line += '\n';
    return line;
}

int openFile(const QString &file)
{
    // O_APPEND puts each write at the current end of the file. O_CLOEXEC keeps the descriptor from
    // passing to child programs.
    return ::open(QFile::encodeName(file).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
}

// Opens "<program>.log" in `folder`, creating the folder; -1 when it cannot.
int openIn(const QString &folder, const QString &program, QString *file)
{
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return -1;
    *file = QDir(folder).filePath(program + QStringLiteral(".log"));
    return openFile(*file);
}

QString defaultStateFolder()
{
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    // A relative XDG_STATE_HOME is ignored, the same as an unset one.
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/state");
    return base + QStringLiteral("/venue/logs");
}

void writeAll(int fd, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, size_t(left));
        // An error or a zero-length write drops the rest of the line rather than retrying forever.
        if (n <= 0)
            return;
        data += n;
        left -= n;
    }
}

// "<program>.log" becomes ".1", ".1" becomes ".2" and so on; the oldest goes.
void rotate(State &s)
{
    const QByteArray base = QFile::encodeName(s.path);
    // Example with files = 5: ".3" goes to ".4", then ".2" to ".3", ".1" to ".2" and the log to
    // ".1". Renaming onto ".4" replaces the oldest file.
    for (int i = s.settings.files - 1; i >= 1; --i) {
        const QByteArray from = i == 1 ? base : base + '.' + QByteArray::number(i - 1);
        const QByteArray to = base + '.' + QByteArray::number(i);
        ::rename(from.constData(), to.constData());
    }
    // With a single file there is nowhere to move it, so the log is deleted and started again.
    if (s.settings.files <= 1)
        ::unlink(base.constData());
    const int fd = openFile(s.path);
    // The crash handler is pointed at the new descriptor before the old one is closed, so it never
    // holds a closed descriptor.
    crashFd = fd;
    ::close(s.fd);
    s.fd = fd;
    s.size = 0;
}

// With the lock held.
void writeLine(State &s, const QByteArray &line)
{
    if (s.fd < 0)
        return;
    // The size > 0 test lets a line longer than maxBytes still go into an empty file instead of
    // rotating before every line.
    if (s.size > 0 && s.size + line.size() > s.settings.maxBytes)
        rotate(s);
    // Rotation may have failed to open a new file.
    if (s.fd < 0)
        return;
    writeAll(s.fd, line);
    s.size += line.size();
}

void writeHeader(State &s)
{
    // Taking the list out empties it, so the header is written once per open, even when a message
    // is logged in the middle of writing it.
    const QStringList header = std::exchange(s.pendingHeader, {});
    for (const QString &text : header)
        writeLine(s, lineText("start", nullptr, text));
}

void handleMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    State &s = state();
    // The level is tested before the lock, so dropped messages cost no locking. The previous
    // handler below receives every message whatever the level, so Qt's own output goes on as
    // before.
    if (rank(type) >= s.levelRank.load()) {
        std::lock_guard lock(s.mutex);
        if (s.fd >= 0) {
            writeHeader(s);
            writeLine(s, lineText(kindText(type), context.category, text));
        }
    }
    if (s.previousHandler)
        s.previousHandler(type, context, text);
}

// A level below warnings turns those kinds on for our categories, some of
// which leave them off by default.
void filterCategory(QLoggingCategory *category)
{
    State &s = state();
    // The previous filter runs first, so the kinds enabled here are not switched off again by it.
    if (s.previousFilter)
        s.previousFilter(category);
    // Only categories named "venue." and longer are changed; others keep whatever the previous
    // filter chose.
    if (!QByteArray(category->categoryName()).startsWith("venue."))
        return;
    for (QtMsgType type : {QtDebugMsg, QtInfoMsg, QtWarningMsg, QtCriticalMsg}) {
        if (rank(type) >= s.levelRank.load())
            category->setEnabled(type, true);
    }
}

// --- Crash ---------------------------------------------------------------
// What follows runs inside a signal handler: only async-signal-safe calls,
// no allocation, no locks.

void appendText(char *buffer, size_t &used, size_t capacity, const char *text)
{
    // Copying stops one byte short of capacity, so an over-long line is cut off rather than
    // overflowing.
    while (*text && used + 1 < capacity)
        buffer[used++] = *text++;
}

void appendNumber(char *buffer, size_t &used, size_t capacity, long value, int width = 0)
{
    char digits[24];
    int n = 0;
    // The magnitude is taken in unsigned arithmetic, so even the most negative long has no
    // overflow.
    unsigned long v = value < 0 ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
    // Digits are gathered lowest first and zero-padded to width, then copied out in reverse.
    // Example: 7 with width 2 becomes "07".
    do {
        digits[n++] = char('0' + v % 10);
        v /= 10;
    } while (v != 0 && n < int(sizeof digits));
    while (n < width && n < int(sizeof digits))
        digits[n++] = '0';
    if (value < 0 && used + 1 < capacity)
        buffer[used++] = '-';
    while (n > 0 && used + 1 < capacity)
        buffer[used++] = digits[--n];
}

// The civil date of a day count since 1970-01-01 (Howard Hinnant's algorithm).
void civilDate(long days, long &year, long &month, long &day)
{
    // Traced for day 0: era 4, dayOfEra 135080, yearOfEra 369, dayOfYear 306, mp 10, giving day 1,
    // month 1 and year 1970.
    days += 719468;
    const long era = (days >= 0 ? days : days - 146096) / 146097;
    const long dayOfEra = days - era * 146097;
    const long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long mp = (5 * dayOfYear + 2) / 153;
    day = dayOfYear - (153 * mp + 2) / 5 + 1;
    month = mp < 10 ? mp + 3 : mp - 9;
    year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
}

const char *signalName(int sig)
{
    switch (sig) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGABRT:
        return "SIGABRT";
    case SIGBUS:
        return "SIGBUS";
    case SIGFPE:
        return "SIGFPE";
    case SIGILL:
        return "SIGILL";
    }
    return "signal";
}

extern "C" void onCrash(int sig)
{
    // The atomic load is the only access to logging state here, since the mutex could already be
    // held by the thread that crashed.
    const int fd = crashFd.load();
    if (fd >= 0) {
        char line[256];
        size_t used = 0;
        timespec now{};
        ::clock_gettime(CLOCK_REALTIME, &now);
        const long local = long(now.tv_sec) + utcOffsetSeconds.load();
        long year = 0, month = 0, day = 0;
        // Division rounded down, so times before 1970 still fall on the right day; secondOfDay is
        // likewise kept in 0..86399.
        civilDate(local >= 0 ? local / 86400 : (local - 86399) / 86400, year, month, day);
        const long secondOfDay = ((local % 86400) + 86400) % 86400;
        appendNumber(line, used, sizeof line, year, 4);
        appendText(line, used, sizeof line, "-");
        appendNumber(line, used, sizeof line, month, 2);
        appendText(line, used, sizeof line, "-");
        appendNumber(line, used, sizeof line, day, 2);
        appendText(line, used, sizeof line, " ");
        appendNumber(line, used, sizeof line, secondOfDay / 3600, 2);
        appendText(line, used, sizeof line, ":");
        appendNumber(line, used, sizeof line, secondOfDay / 60 % 60, 2);
        appendText(line, used, sizeof line, ":");
        appendNumber(line, used, sizeof line, secondOfDay % 60, 2);
        appendText(line, used, sizeof line, ".");
        appendNumber(line, used, sizeof line, long(now.tv_nsec / 1000000), 3);
        char name[17] = {};
        ::prctl(PR_GET_NAME, name, 0, 0, 0);
        appendText(line, used, sizeof line, " [");
        appendText(line, used, sizeof line, name);
        appendText(line, used, sizeof line, "] crash: signal ");
        appendNumber(line, used, sizeof line, sig);
        appendText(line, used, sizeof line, " (");
        appendText(line, used, sizeof line, signalName(sig));
        appendText(line, used, sizeof line, "), backtrace:\n");
        [[maybe_unused]] const ssize_t written = ::write(fd, line, used);
        void *frames[64];
        // backtrace_symbols_fd writes straight to the descriptor, where backtrace_symbols would
        // allocate.
        const int count = ::backtrace(frames, 64);
        ::backtrace_symbols_fd(frames, count, fd);
    }
    // The handler was reset when it was called: the signal now ends the
    // program as it would have (a core file where the system keeps them).
    ::raise(sig);
}

} // namespace

QtMsgType levelFromText(const QString &text, bool *ok)
{
    // "fatal" is not accepted, so the level can never hide critical messages.
    const QString word = text.trimmed().toLower();
    const struct {
        const char *name;
        QtMsgType type;
    } levels[] = {{"debug", QtDebugMsg}, {"info", QtInfoMsg}, {"warning", QtWarningMsg}, {"critical", QtCriticalMsg}};
    for (const auto &level : levels) {
        if (word == QLatin1String(level.name)) {
            if (ok)
                *ok = true;
            return level.type;
        }
    }
    if (ok)
        *ok = false;
    return QtWarningMsg;
}

QString open(const Settings &settings)
{
    State &s = state();
    {
        std::lock_guard lock(s.mutex);
        if (s.fd >= 0)
            ::close(s.fd);
        s.settings = settings;
        // At least one file, which rotate needs for its renaming.
        s.settings.files = std::max(1, settings.files);
        s.fd = openIn(QDir(settings.programFolder).filePath(QStringLiteral("logs")), settings.program, &s.path);
        if (s.fd < 0) {
            const QString fallback = settings.stateFolder.isEmpty() ? defaultStateFolder() : settings.stateFolder;
            s.fd = openIn(fallback, settings.program, &s.path);
        }
        if (s.fd < 0)
            s.path.clear();
        struct stat info {};
        // Appending continues an existing file, so its current size counts toward the next
        // rotation.
        s.size = s.fd >= 0 && ::fstat(s.fd, &info) == 0 ? qint64(info.st_size) : 0;
        s.levelRank = rank(settings.level);
        s.pendingHeader = settings.header;
        crashFd = s.fd;
        // The offset is captured at open, so a crash after a daylight-saving change can be off by
        // that change.
        utcOffsetSeconds = QDateTime::currentDateTime().offsetFromUtc();
        if (settings.headerAtOnce)
            writeHeader(s);
        // Handlers are installed once only. Installing them again would make them their own
        // previous handler and filter, and every message would loop through them.
        if (!s.handlerInstalled) {
            s.handlerInstalled = true;
            s.previousHandler = qInstallMessageHandler(handleMessage);
            s.previousFilter = QLoggingCategory::installFilter(filterCategory);
            return s.path;
        }
    }
    // Apply a changed level to the categories that exist already.
    QLoggingCategory::installFilter(filterCategory);
    return s.path;
}

void close()
{
    State &s = state();
    std::lock_guard lock(s.mutex);
    // The crash handler loses the descriptor before it is closed.
    crashFd = -1;
    if (s.fd >= 0)
        ::close(s.fd);
    s.fd = -1;
    s.path.clear();
    s.pendingHeader.clear();
}

QString path()
{
    State &s = state();
    std::lock_guard lock(s.mutex);
    return s.path;
}

void catchCrashes()
{
    // The first backtrace loads the unwinder, which allocates: do it now,
    // not inside the handler.
    void *frames[4];
    ::backtrace(frames, 4);

    // A stack of the handler's own, so that a stack that overflowed can still be reported.
    static char alternateStack[64 * 1024];
    stack_t stack{};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof alternateStack;
    ::sigaltstack(&stack, nullptr);

    struct sigaction action {};
    action.sa_handler = onCrash;
    // SA_RESETHAND restores the default action before the handler runs, and SA_NODEFER leaves the
    // signal unblocked, so the raise() in onCrash ends the program. SA_ONSTACK puts the handler on
    // the alternate stack.
    action.sa_flags = SA_ONSTACK | SA_RESETHAND | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    for (int sig : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL})
        ::sigaction(sig, &action, nullptr);
}

void nameThisThread(const char *name)
{
    char shortName[16] = {};
    // pthread_setname_np fails for names over 15 characters, so the name is cut to fit and the
    // buffer stays terminated.
    std::strncpy(shortName, name, sizeof shortName - 1);
    ::pthread_setname_np(::pthread_self(), shortName);
}

} // namespace LogFile
