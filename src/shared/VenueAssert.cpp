#include "shared/VenueAssert.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QMutex>
#include <QSet>
#include <QThread>

namespace {
Q_LOGGING_CATEGORY(lcContracts, "venue.shared.contracts")
} // namespace

namespace Contracts {

bool enforced()
{
#ifdef VENUE_ASSERTIONS
    return true;
#else
    return false;
#endif
}

void broken(const char *condition, const char *reason, const char *file, int line)
{
    const QByteArray what = reason && *reason ? QByteArray(reason) + " (" + condition + ')' : QByteArray(condition);
    if (enforced()) {
        // qFatal goes through the log's message handler, then aborts: the
        // crash handler adds the backtrace.
        qFatal("contract broken: %s at %s:%d", what.constData(), file, line);
    }
    // Once per place: a contract broken in a loop must not fill the log.
    static QMutex mutex;
    static QSet<QByteArray> said;
    const QByteArray place = QByteArray(file) + ':' + QByteArray::number(line);
    {
        QMutexLocker lock(&mutex);
        if (said.contains(place))
            return;
        said.insert(place);
    }
    qCCritical(lcContracts, "contract broken: %s at %s", what.constData(), place.constData());
}

bool onUserInterfaceThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return !app || app->thread() == QThread::currentThread();
}

} // namespace Contracts
