/*
 * Runs one loudness pass over the library. First, on a connection of its own, it drops stored
 * measurements of changed files and lists the files still unmeasured. A pool of threads then takes
 * files from that list through a shared atomic index, and each thread measures and stores a file
 * on its own connection. Counters, the failure list and the progress callback sit behind one
 * mutex. The shared m_stop flag ends every worker, whether it was set by requestStop or by a
 * database failure.
 */
#include "manager/loudness/LoudnessScan.h"

#include "manager/loudness/LoudnessLog.h"
#include "manager/loudness/LoudnessMeter.h"
#include "shared/Database.h"
#include "shared/LogFile.h"
#include "shared/LoudnessTable.h"

#include <QElapsedTimer>
#include <QStringList>
#include <QThread>

#include <mutex>
#include <thread>
#include <vector>

// Zero or a negative count means one worker per core that Qt reports, and never fewer than one.
LoudnessScan::LoudnessScan(DatabaseConfig library, int workers)
    : m_library(std::move(library))
    , m_workers(workers > 0 ? workers : std::max(1, QThread::idealThreadCount()))
{}

LoudnessScan::Result LoudnessScan::run()
{
    Result result;
    QElapsedTimer clock;
    clock.start();
    QStringList files;
    // Any failure while preparing ends the run before any thread starts, with nothing measured.
    try {
        Database db(m_library);
        result.dropped = LoudnessTable::dropChanged(db);
        files = LoudnessTable::unmeasured(db);
    } catch (const VenueError &e) {
        result.error = e.userText();
        qCWarning(lcLoudness).noquote() << "loudness run not started:" << e.logText();
        return result;
    }
    result.total = int(files.size());
    qCInfo(lcLoudness) << "measuring" << files.size() << "files on" << m_workers << "workers;" << result.dropped
                       << "changed files dropped";

    // fetch-add returns a distinct value to each caller, so every file is handed to exactly one
    // worker.
    std::atomic<int> next{0};
    std::mutex mutex; // guards result and the progress calls
    int done = 0;
    // Captures the locals by reference; they stay alive because every thread is joined before
    // run() returns.
    const auto worker = [&] {
        std::optional<Database> db;
        try {
            // When a worker cannot connect, it records the first error and sets m_stop so the
            // other workers end too.
            db.emplace(m_library);
        } catch (const VenueError &e) {
            std::lock_guard lock(mutex);
            if (result.error.isEmpty())
                result.error = e.userText();
            m_stop = true;
            return;
        }
        for (;;) {
            if (m_stop)
                return;
            const int index = next++;
            if (index >= files.size())
                return;
            const QString &file = files.at(index);
            LoudnessTable::Row row;
            row.filePath = file;
            // The stamp is read before measuring, and the row is stored only if the file still
            // exists.
            row.stamp = LoudnessTable::FileStamp::of(file);
            bool measured = false;
            QString failure;
            try {
                const LoudnessMeter::Result r = LoudnessMeter::measure(file, &m_stop);
                row.integratedLufs = r.integratedLufs;
                row.peakDbfs = r.peakDbfs;
                measured = true;
            } catch (const LoudnessError &e) {
                // A stop during decoding also surfaces as LoudnessError; that file is then neither
                // stored nor counted.
                if (m_stop)
                    return; // stopped in the middle: nothing stored for it
                qCWarning(lcLoudness).noquote() << e.userText();
                failure = e.userText();
                // A file that cannot be decoded is noted (without loudness: it
                // plays as recorded), so later runs do not try it again
                // until it changes.
                measured = false;
            }
            try {
                if (row.stamp.exists())
                    LoudnessTable::store(*db, row);
            } catch (const VenueError &e) {
                std::lock_guard lock(mutex);
                qCWarning(lcLoudness).noquote() << "measurement not stored:" << e.logText();
                if (result.error.isEmpty())
                    result.error = e.userText();
                m_stop = true;
                return;
            }
            // Holding the lock through the callback is what makes progress calls arrive one at a
            // time.
            std::lock_guard lock(mutex);
            ++done;
            if (measured) {
                ++result.measured;
            } else {
                ++result.failed;
                result.failures.append(failure);
            }
            if (m_progress)
                m_progress(done, result.total, file);
        }
    };
    std::vector<std::thread> threads;
    // Never more threads than files, and at least one even for an empty list; that thread finds no
    // file and returns at once.
    const int count = std::min(m_workers, std::max(1, int(files.size())));
    for (int i = 0; i < count; ++i)
        threads.emplace_back([&worker, i] {
            // Names threads "loudness 1", "loudness 2" and so on for the log file.
            LogFile::nameThisThread(QStringLiteral("loudness %1").arg(i + 1).toUtf8().constData());
            worker();
        });
    for (std::thread &t : threads)
        t.join();
    // Counts as stopped only when no error ended the run and files were left: with 10 files and a
    // stop after 7, stopped is true; a stop after the last one leaves it false.
    result.stopped = m_stop && result.error.isEmpty() && done < result.total;
    result.seconds = clock.elapsed() / 1000.0;
    qCInfo(lcLoudness) << "loudness run:" << result.measured << "measured," << result.failed << "failed of"
                       << result.total << (result.stopped ? "(stopped)" : "") << "in" << result.seconds << "s";
    return result;
}
