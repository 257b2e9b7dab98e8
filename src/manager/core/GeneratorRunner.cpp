#include "manager/core/GeneratorRunner.h"

#include "manager/RebuildTables.h"
#include "manager/core/CoreLogging.h"
#include "shared/PlayerLink.h"

#include <QThread>

#include <cerrno>
#include <sys/resource.h>
#include <unistd.h>

namespace {
constexpr int RebuildNice = 10;

// On Linux a nice value belongs to the thread that sets it.
void lowerThisThreadsPriority()
{
    const id_t self = id_t(::gettid());
    errno = 0;
    const int nice = ::getpriority(PRIO_PROCESS, self);
    if (errno == 0 && nice < RebuildNice && ::setpriority(PRIO_PROCESS, self, RebuildNice) != 0)
        qCWarning(lcManagerCore) << "the rebuild keeps its priority:" << qt_error_string(errno);
}
} // namespace

GeneratorRunner::GeneratorRunner(QObject *parent)
    : QObject(parent)
{
    qRegisterMetaType<GeneratorResult>();
}

GeneratorRunner::~GeneratorRunner()
{
    if (m_thread) {
        cancel();
        m_thread->wait();
        delete m_thread;
        delete m_generator;
        delete m_result;
    }
}

void GeneratorRunner::cancel()
{
    if (m_generator)
        m_generator->requestCancel();
}

void GeneratorRunner::start(const DatabaseConfig &database, const GeneratorSettings &settings,
                            const QString &playerServerName)
{
    if (m_thread)
        return;
    auto *generator = new LibraryGenerator(database, settings);
    generator->setPlayerCloser(
        [playerServerName](QString *error) { return PlayerLink::askPlayerToClose(15000, error, playerServerName); });
    // Emitting from the worker thread is safe; receivers on the UI thread get the calls queued.
    generator->setProgress({
        [this](const QString &text) { emit status(text); },
        [this](int index, const QString &folder, const QStringList &artists) {
            emit mainFolderStarted(index, folder, artists);
        },
        [this](int index, const QString &artist) { emit artistFolderStarted(index, artist); },
        [this](int songs) { emit songsFound(songs); },
    });
    m_generator = generator;
    auto *result = new GeneratorResult;
    m_result = result;
    // A rebuild that holds nothing the rooms wait for is background work: on
    // a computer that also runs rooms, the desk or the server, their work
    // comes first. One that holds their writes back (SQLite's file lock)
    // runs at full speed, so that it lets go sooner.
    const bool background = RebuildTables::writesBesideLiveTables(database.engine);
    m_thread = QThread::create([generator, result, background] {
        if (background)
            lowerThisThreadsPriority();
        *result = generator->run();
    });
    connect(m_thread, &QThread::finished, this, [this] {
        const GeneratorResult done = *m_result;
        delete m_result;
        m_result = nullptr;
        delete m_generator;
        m_generator = nullptr;
        m_thread->deleteLater();
        m_thread = nullptr;
        emit finished(done);
    });
    m_thread->setObjectName(QStringLiteral("rebuild"));
    m_thread->start();
}
