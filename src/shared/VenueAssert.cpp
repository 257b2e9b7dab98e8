#include "shared/VenueAssert.h"

#include <QCoreApplication>
#include <QThread>

namespace Contracts {

void fail(const char *condition, const char *reason, const char *file, int line)
{
    // qFatal goes through the log's message handler, then aborts: the crash
    // handler adds the backtrace.
    if (reason && *reason)
        qFatal("contract broken: %s (%s) at %s:%d", reason, condition, file, line);
    qFatal("contract broken: %s at %s:%d", condition, file, line);
}

bool onUserInterfaceThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return !app || app->thread() == QThread::currentThread();
}

} // namespace Contracts
