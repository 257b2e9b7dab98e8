/*
 * Opens and owns the player's data objects: the queue database and its PlayQueue, and the library
 * database with the settings, song search, artist browser, code pad and saved queues. open()
 * collects each failure instead of stopping, so one database can be missing while the other still
 * works. Objects that depend on a missing database are simply not created. release() destroys
 * everything with dependents first, and the destructor calls it.
 */
#include "player/ui/PlayerData.h"

#include "player/core/ArtistBrowser.h"
#include "player/core/CodePad.h"
#include "player/core/PlayQueue.h"
#include "player/core/SavedQueues.h"
#include "player/core/SongSearch.h"
#include "player/ui/PlayerUiLog.h"
#include "shared/Database.h"

PlayerData::PlayerData(QString programFolder)
    : m_folder(std::move(programFolder))
{}

PlayerData::~PlayerData()
{
    release();
}

std::vector<VenueError> PlayerData::open()
{
    std::vector<VenueError> failures;
    try {
        m_queueDb = std::make_unique<Database>(DatabaseConfig::queue(m_folder));
        m_queue = std::make_unique<PlayQueue>(*m_queueDb);
        m_queue->open();
    } catch (const VenueError &e) {
        // Both are dropped on failure, so m_queue never stays over a half-opened database, and
        // m_queueDb is set only when the queue opened.
        m_queue.reset();
        m_queueDb.reset();
        failures.push_back(e);
    }
    try {
        m_library = std::make_unique<Database>(DatabaseConfig::library(m_folder));
        // The screen's thread uses this connection: a server that stops
        // answering is given up after a short wait, never waited for.
        m_library->setAnswerLimit(m_library->config().screenTimeout);
        PlayerSettings::load(*m_library, m_settings);
    } catch (const VenueError &e) {
        failures.push_back(e);
    }
    // This runs after the settings load, so the delete-played flag comes from the library; if the
    // library failed, m_settings keeps the values it already had.
    if (m_queue)
        m_queue->setDeletePlayed(m_settings.delbs);
    if (m_library) {
        m_search = std::make_unique<SongSearch>(*m_library);
        try {
            m_search->warmUp();
        } catch (const VenueError &e) {
            // The guest's first search tries again and says what is wrong.
            qCWarning(lcPlayerUi).noquote() << "song searches not prepared at start:" << e.logText();
        }
        m_artists = std::make_unique<ArtistBrowser>(*m_library, m_folder);
        // The code pad works through the song search, so it is created after it.
        m_codePad = std::make_unique<CodePad>(*m_search);
        if (m_queue)
            m_saved = std::make_unique<SavedQueues>(*m_library, *m_queue);
    }
    return failures;
}

void PlayerData::emptyQueue()
{
    if (!m_queue)
        return;
    try {
        m_queue->clear();
    } catch (const VenueError &e) {
        qCWarning(lcPlayerUi).noquote() << "queue not emptied at close:" << e.logText();
    }
}

bool PlayerData::release()
{
    const bool hadQueue = m_queueDb != nullptr;
    // Dependents are freed before what they use: the code pad before the search, the saved queues
    // before the library and queue, and the queue before its database.
    m_codePad.reset();
    m_saved.reset();
    m_artists.reset();
    m_search.reset();
    m_queue.reset();
    m_library.reset();
    m_queueDb.reset();
    // True only when open() had set up the queue, because a failed queue setup resets m_queueDb.
    return hadQueue;
}
