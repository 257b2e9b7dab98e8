#pragma once
// A venue whose songs all play "song.mpg" of a folder of the run, and its
// window on a scripted media engine with a short settle time: the window's
// controls drive the real sequencer, nothing is decoded.
#include "PlayerFixture.h"
#include "playback/ScriptedMediaEngine.h"
#include "player/playback/Sequencer.h"

#include <QFile>
#include <QTemporaryDir>

#include <functional>

struct Room {
    PlayerFixture venue;
    ScriptedMediaEngine *engine = nullptr;
    std::unique_ptr<TFormMain> window;

    // An empty `keyMap`: no key map file at all.
    explicit Room(const QStringList &keyMap = PlayerFixture::defaultKeys(),
                  const std::function<void(PlayerFixture &)> &settings = {})
        : venue(songFile())
    {
        if (keyMap.isEmpty())
            QFile::remove(venue.folder() + KeyMapFile::FileName);
        else
            KeyMapFile::save(venue.folder(), keyMap);
        if (settings)
            settings(venue);
        auto scripted = std::make_unique<ScriptedMediaEngine>();
        engine = scripted.get();
        window = venue.openWindow(std::move(scripted));
        SequencerTimings timings;
        timings.settleMs = 20;
        timings.missingFileMs = 20;
        window->sequencer()->setTimings(timings);
        // Every file is a plain stereo program (MediaInfo has nothing to read).
        window->sequencer()->setClassifier([](const QString &) { return MediaLayout{}; });
    }

    static QString songFile()
    {
        static QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("song.mpg"));
        QFile file(path);
        if (!file.exists() && file.open(QIODevice::WriteOnly))
            file.write("not decoded by the scripted engine");
        return path;
    }

    // Queues songs by code without starting them (PLAY is what the cases press).
    void queueQuietly(const QList<int> &serials)
    {
        PlayQueue *queue = window->playQueue();
        queue->setPlaybackControl(nullptr);
        for (int serial : serials) {
            SongRow song;
            song.serial = serial;
            song.songName = PlayerFixture::songName(serial);
            song.filePath = songFile();
            song.channel = 1;
            song.volume = 85;
            queue->addSong(song);
        }
        queue->setPlaybackControl(window->sequencer());
    }

    bool playing() const { return engine->state() == MediaEngine::State::Playing; }
};

// The default key map with `key` bound to `value`.
inline QStringList keysWith(const char *key, const QString &value)
{
    QStringList values = PlayerFixture::defaultKeys();
    for (size_t i = 0; i < KeyMapFile::Keys.size(); ++i) {
        if (qstrcmp(KeyMapFile::Keys[i].key, key) == 0)
            values[qsizetype(i)] = value;
    }
    return values;
}
