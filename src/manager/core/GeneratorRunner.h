#pragma once
#include "manager/LibraryGenerator.h"

#include <QObject>
#include <QString>

class QThread;

// Runs a library rebuild on a thread of its own so the window stays
// responsive. The generator's progress callbacks run on that thread; they are
// re-emitted here as signals, which reach the window's slots queued, on the
// user-interface thread.
class GeneratorRunner : public QObject
{
    Q_OBJECT
public:
    explicit GeneratorRunner(QObject *parent = nullptr);
    ~GeneratorRunner() override; // stops a running rebuild and waits for it

    bool isRunning() const { return m_thread != nullptr; }

    // Starts a rebuild; `playerServerName` is where a running player is asked to close.
    void start(const DatabaseConfig &database, const GeneratorSettings &settings, const QString &playerServerName);
    void cancel();

signals:
    void status(const QString &text);
    void mainFolderStarted(int index, const QString &folder, const QStringList &artistFolders);
    void artistFolderStarted(int index, const QString &artistFolder);
    void songsFound(int songsSoFar);
    void finished(const GeneratorResult &result);

private:
    QThread *m_thread = nullptr;
    LibraryGenerator *m_generator = nullptr;
    GeneratorResult *m_result = nullptr;
};
