#pragma once
#include "player/core/PlayerSettings.h"
#include "shared/VenueError.h"

#include <QString>

#include <memory>
#include <vector>

class ArtistBrowser;
class CodePad;
class Database;
class SqlError;
class PlayQueue;
class SavedQueues;
class SongSearch;

// The player's data: the connections to the queue database and to the
// library, the settings read from the library, and the core objects that
// work on them. Either connection may fail to open; the player then goes on
// without what needs it. No widgets.
class PlayerData
{
public:
    explicit PlayerData(QString programFolder);
    ~PlayerData();
    PlayerData(const PlayerData &) = delete;
    PlayerData &operator=(const PlayerData &) = delete;

    // Opens the queue, then the library, and reads the settings. Returns the
    // failures, in that order (none when both opened). A damaged queue file
    // is set aside and a new, empty queue started: the failure returned then
    // names both files.
    std::vector<VenueError> open();

    // Empties the queue (at close); a failure is logged and otherwise ignored.
    void emptyQueue();

    // Closes everything, the objects over the connections first. Returns
    // whether the queue database had been open.
    bool release();

    const PlayerSettings &settings() const { return m_settings; }
    PlayQueue *queue() const { return m_queue.get(); }
    SongSearch *search() const { return m_search.get(); }
    SavedQueues *savedQueues() const { return m_saved.get(); }
    ArtistBrowser *artists() const { return m_artists.get(); }
    CodePad *codePad() const { return m_codePad.get(); }
    const Database *library() const { return m_library.get(); }
    const Database *queueDatabase() const { return m_queueDb.get(); }

private:
    void openQueue();
    void closeQueue();
    VenueError startNewQueue(const SqlError &damage);

    QString m_folder;
    PlayerSettings m_settings;
    std::unique_ptr<Database> m_queueDb;
    std::unique_ptr<Database> m_library;
    std::unique_ptr<PlayQueue> m_queue;
    std::unique_ptr<SongSearch> m_search;
    std::unique_ptr<SavedQueues> m_saved;
    std::unique_ptr<ArtistBrowser> m_artists;
    std::unique_ptr<CodePad> m_codePad;
};
