#pragma once
#include "shared/DatabaseConfig.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QThread>

#include <optional>

// The loudness corrections of the songs in the queue, read ahead from the
// library on a thread of its own with a connection of its own, so that a
// song's start never waits on the library: a song whose measurement is not
// known by then plays as recorded. A server that does not answer holds up
// only that thread. Values are read again after a while, so a song measured
// anew while the room runs is brought to the new value.
//
// Threading: everything but the reading itself on the owner's thread.
class LoudnessReadAhead : public QObject
{
    Q_OBJECT
public:
    // How long a value read is used before it is read again.
    static constexpr int KeepMs = 120000;
    // How long after a failed read the files are asked for again.
    static constexpr int RetryMs = 5000;

    LoudnessReadAhead(const DatabaseConfig &library, double targetLufs, QObject *parent = nullptr);
    // Waits for a read under way; the connection closes on its own thread.
    ~LoudnessReadAhead() override;
    LoudnessReadAhead(const LoudnessReadAhead &) = delete;
    LoudnessReadAhead &operator=(const LoudnessReadAhead &) = delete;

    // Reads the corrections of those `files` whose value is not known, or
    // known for longer than KeepMs, and not being read already.
    void readAhead(const QStringList &files);

    // The correction in dB of `file`, 0 when none is known (as recorded).
    // Never waits.
    double gainDb(const QString &file) const;
    bool knows(const QString &file) const { return m_known.contains(file); }

signals:
    // A read ended: `known` files got their value (those without a
    // measurement count as known, at 0 dB), `unread` could not be read.
    void batchRead(int known, int unread);

private:
    class Worker;
    struct Known {
        double gainDb = 0;
        QElapsedTimer age;
    };
    void receive(const QHash<QString, double> &gains, const QStringList &unread);

    QThread m_thread;
    Worker *m_worker = nullptr;
    QHash<QString, Known> m_known;
    QSet<QString> m_asked;
};
