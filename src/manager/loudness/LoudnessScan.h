#pragma once
#include "shared/DatabaseConfig.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

// Measures the loudness of every song file of the library that has none yet,
// on several workers at once (one per core by default), each with its own
// connection to the library. Each measurement is stored the moment it is
// made, so a run that is stopped (or breaks off) loses nothing: the next run
// measures only what is still missing. Measurements of files that changed
// since are dropped first and made again.
//
// Threading: run() blocks its caller until the work is done or stopped; the
// workers are threads of their own. requestStop() may be called from any
// thread. The progress callback runs on the workers' threads, one call at a
// time.
class LoudnessScan
{
public:
    struct Result {
        int total = 0;        // files that needed measuring at the start
        int measured = 0;     // stored by this run
        int failed = 0;       // could not be decoded (named in the log and in `failures`)
        QStringList failures; // for each of those: the file and why, in the order met
        int dropped = 0;      // measurements of changed files dropped first
        bool stopped = false;
        QString error; // the library could not be read or written: the run ended
        double seconds = 0;
        bool succeeded() const { return error.isEmpty() && !stopped; }
    };
    using Progress = std::function<void(int done, int total, const QString &file)>;

    explicit LoudnessScan(DatabaseConfig library, int workers = 0);

    int workers() const { return m_workers; }
    void setProgress(Progress progress) { m_progress = std::move(progress); }
    // Ends the run after the files being measured now (those are not stored).
    void requestStop() { m_stop = true; }
    bool stopRequested() const { return m_stop; }

    Result run();

private:
    DatabaseConfig m_library;
    int m_workers;
    Progress m_progress;
    std::atomic<bool> m_stop{false};
};
