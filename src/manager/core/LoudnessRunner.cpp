/*
 * Owns one scan and the std::thread that runs it. Progress and the end are posted back as queued
 * calls on this object, so the signals fire on the thread the runner lives on.
 */
#include "manager/core/LoudnessRunner.h"

#include "shared/LogFile.h"

LoudnessRunner::LoudnessRunner(QObject *parent)
    : QObject(parent)
{}

LoudnessRunner::~LoudnessRunner()
{
    stop();
    join();
}

void LoudnessRunner::start(const DatabaseConfig &library, int workers)
{
    // A second start while a scan exists is ignored.
    if (m_scan)
        return;
    // Joins a thread whose scan ended but whose queued cleanup has not yet run, since assigning to
    // a joinable std::thread terminates the program.
    join();
    m_scan = std::make_unique<LoudnessScan>(library, workers);
    m_scan->setProgress([this](int done, int total, const QString &) {
        QMetaObject::invokeMethod(
            this, [this, done, total] { emit progress(done, total); }, Qt::QueuedConnection);
    });
    LoudnessScan *scan = m_scan.get();
    m_thread = std::thread([this, scan] {
        LogFile::nameThisThread("loudness run");
        const LoudnessScan::Result result = scan->run();
        QMetaObject::invokeMethod(
            this,
            [this, result] {
                // Runs after run() has returned, so the join waits only for the thread to exit.
                // The scan is reset before finished is emitted, so isRunning is already false in
                // the slots.
                join();
                m_scan.reset();
                emit finished(result);
            },
            Qt::QueuedConnection);
    });
}

void LoudnessRunner::stop()
{
    if (m_scan)
        m_scan->requestStop();
}

void LoudnessRunner::join()
{
    if (m_thread.joinable())
        m_thread.join();
}
