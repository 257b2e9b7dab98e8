/*
 * Opens and owns the player's two database connections and the core objects built over them.
 * open() tries the queue first and then the library with its settings, collecting each failure
 * instead of stopping. An object that needs a connection which did not open is never made, so its
 * getter returns null. A damaged queue file is moved aside and replaced by an empty one.
 * release(), also run by the destructor, frees the objects before the connections they use.
 */
#include "player/session/PlayerData.h"

#include "player/core/ArtistBrowser.h"
#include "player/core/CodePad.h"
#include "player/core/PlayQueue.h"
#include "player/core/SavedQueues.h"
#include "player/core/SongSearch.h"
#include "player/session/SessionLog.h"
#include "shared/Database.h"
#include "shared/DatabaseFile.h"
#include "shared/SchemaInstaller.h"

#include <QDir>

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
        openQueue();
    } catch (const SqlError &e) {
        // Drops a half-opened queue, so m_queue is set only when open() succeeded; the damaged
        // case then tries a fresh file.
        closeQueue();
        if (e.kind() == SqlError::Damaged)
            failures.push_back(startNewQueue(e));
        else
            failures.push_back(e);
    } catch (const VenueError &e) {
        closeQueue();
        failures.push_back(e);
    }
    try {
        m_library = std::make_unique<Database>(DatabaseConfig::library(m_folder));
        // The screen's thread uses this connection: a server that stops
        // answering is given up after a short wait, never waited for.
        m_library->setAnswerLimit(m_library->config().screenTimeout);
        // If setAnswerLimit or the settings load throws, m_library stays set, and the objects
        // below are still built over it.
        PlayerSettings::load(*m_library, m_settings);
    } catch (const VenueError &e) {
        failures.push_back(e);
    }
    // This comes after the library block because delbs is read from the settings; with no library
    // it keeps the PlayerSettings default.
    if (m_queue)
        m_queue->setDeletePlayed(m_settings.delbs);
    if (m_library) {
        m_search = std::make_unique<SongSearch>(*m_library);
        try {
            m_search->warmUp();
        } catch (const VenueError &e) {
            // The guest's first search tries again and says what is wrong.
            qCWarning(lcPlayerSession).noquote() << "song searches not prepared at start:" << e.logText();
        }
        m_artists = std::make_unique<ArtistBrowser>(*m_library, m_folder);
        m_codePad = std::make_unique<CodePad>(*m_search);
        // SavedQueues needs both connections, so it exists only when the queue opened too.
        if (m_queue)
            m_saved = std::make_unique<SavedQueues>(*m_library, *m_queue);
    }
    return failures;
}

void PlayerData::openQueue()
{
    m_queueDb = std::make_unique<Database>(DatabaseConfig::queue(m_folder));
    m_queue = std::make_unique<PlayQueue>(*m_queueDb);
    m_queue->open();
}

void PlayerData::closeQueue()
{
    m_queue.reset();
    m_queueDb.reset();
}

VenueError PlayerData::startNewQueue(const SqlError &damage)
{
    // The play list is the room's scratch pad: a damaged one is kept for a
    // look but never stops the room; what it held is gone either way.
    const DatabaseConfig config = DatabaseConfig::queue(m_folder);
    try {
        // The damaged file is moved first, so the creation below starts from a free path.
        const QString aside = DatabaseFile::setAside(config.sqliteFile);
        {
            // The block closes the creating connection before openQueue opens the same file with
            // its own.
            Database fresh(config, Database::CreateFile);
            SchemaInstaller::install(fresh, SchemaInstaller::Queue);
        }
        openQueue();
        qCWarning(lcPlayerSession).noquote()
            << "damaged play list file set aside as" << aside << "-" << damage.logText();
        // Success still returns an error so the guest is told; the text names the set-aside file
        // and the new one.
        return VenueError(
            QStringLiteral("%1 It was set aside as %2, and a new, empty play list was started in %3.")
                .arg(damage.userText(), QDir::toNativeSeparators(aside), QDir::toNativeSeparators(config.sqliteFile)),
            damage.detail());
    } catch (const VenueError &e) {
        // If any step fails there is no queue at all, and the message joins the damage with the
        // new failure.
        closeQueue();
        return VenueError(damage.userText() + QLatin1Char(' ') + e.userText(), e.logText());
    }
}

void PlayerData::emptyQueue()
{
    if (!m_queue)
        return;
    try {
        m_queue->clear();
    } catch (const VenueError &e) {
        qCWarning(lcPlayerSession).noquote() << "queue not emptied at close:" << e.logText();
    }
}

bool PlayerData::release()
{
    const bool hadQueue = m_queueDb != nullptr;
    // The objects go first, since they refer to the connections. m_queueDb goes last because
    // PlayQueue holds it. Resetting null pointers does nothing, so a second call after close is
    // harmless.
    m_codePad.reset();
    m_saved.reset();
    m_artists.reset();
    m_search.reset();
    m_queue.reset();
    m_library.reset();
    m_queueDb.reset();
    return hadQueue;
}
