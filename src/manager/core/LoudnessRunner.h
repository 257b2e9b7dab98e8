#pragma once
#include "manager/loudness/LoudnessScan.h"

#include <QObject>

#include <memory>
#include <thread>

// Runs a loudness measurement in the background for a window: the work on
// threads of its own, progress and the end reported on the thread that
// started it. Stopping keeps what was measured; destroying the runner stops
// the run and waits for it.
class LoudnessRunner : public QObject
{
    Q_OBJECT
public:
    explicit LoudnessRunner(QObject *parent = nullptr);
    ~LoudnessRunner() override;

    // Starts a run over the library unless one is under way.
    void start(const DatabaseConfig &library, int workers = 0);
    void stop();
    bool isRunning() const { return m_scan != nullptr; }

signals:
    void progress(int done, int total);
    void finished(const LoudnessScan::Result &result);

private:
    void join();

    std::unique_ptr<LoudnessScan> m_scan;
    std::thread m_thread;
};
