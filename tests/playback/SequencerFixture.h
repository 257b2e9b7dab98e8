#pragma once
// A room for the sequencer's tests: a fresh queue database, song files in
// a temporary folder, the sequencer over the scripted engine with short
// timings. File names: "missing.*" is never created, an empty name queues an
// entry without a file.
#include "playback/ScriptedMediaEngine.h"
#include "player/QueueTestDatabase.h"
#include "player/core/PlayQueue.h"
#include "player/media/Balancer.h"
#include "player/playback/Sequencer.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// A component the scripted engine can be given, known by its name.
class NamedComponent : public ComponentFilter
{
public:
    explicit NamedComponent(QString name)
        : m_name(std::move(name))
    {}
    QString componentName() const override { return m_name; }

private:
    QString m_name;
};

inline SequencerTimings fastTimings()
{
    SequencerTimings t;
    t.advanceMs = 5;
    t.watchdogMs = 150;
    t.settleMs = 60;
    t.missingFileMs = 200;
    t.loadLimitMs = 600;
    t.stallTicks = 3;
    t.overrunMs = 300;
    return t;
}

struct SequencerRoom {
    QueueTestDatabase databases;
    QTemporaryDir folder;
    ScriptedMediaEngine engine;
    Balancer balancer;
    NamedComponent ftest{QStringLiteral("Ftest")};
    NamedComponent filter1{QStringLiteral("Filter1")};
    NamedComponent filter2{QStringLiteral("Filter2")};
    NamedComponent filter3{QStringLiteral("Filter3")};
    PlayQueue queue{databases.queueDb()};
    Sequencer sequencer{engine, queue, {&balancer, &ftest, &filter1, &filter2, &filter3}};
    QSignalSpy beeps{&sequencer, &Sequencer::beepRequested};

    explicit SequencerRoom(bool deletePlayed, bool startByQueue = true)
    {
        queue.open();
        queue.setDeletePlayed(deletePlayed);
        if (startByQueue)
            queue.setPlaybackControl(&sequencer);
        sequencer.setTimings(fastTimings());
        sequencer.setTitleBase(QStringLiteral("Room 7  "));
    }

    QString path(const QString &name) const { return name.isEmpty() ? QString() : QDir(folder.path()).filePath(name); }

    // Queues a song named after its file (volume and channel as given).
    void add(const QString &name, int volume = 85, int channel = 1)
    {
        if (!name.isEmpty() && !name.startsWith(QLatin1String("missing"))) {
            QFile file(path(name));
            if (!file.open(QIODevice::WriteOnly))
                throw std::runtime_error("cannot write a song file");
        }
        SongRow song;
        song.songName = name.isEmpty() ? QStringLiteral("no file") : name;
        song.filePath = path(name);
        song.volume = volume;
        song.channel = channel;
        queue.addSong(song);
    }

    void connectQueue() { queue.setPlaybackControl(&sequencer); }

    // Until no advance is asked for, under way or loading.
    bool settle(int timeoutMs = 5000)
    {
        return QTest::qWaitFor([this] { return !sequencer.isAdvancing(); }, timeoutMs);
    }

    QStringList queued() const
    {
        QStringList names;
        for (const QueueEntry &entry : queue.entries())
            names.append(entry.songName);
        return names;
    }
};
