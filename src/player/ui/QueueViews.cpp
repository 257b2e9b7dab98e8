/*
 * Keeps two table views, the selected songs and the play list, in step with a PlayQueue. reopen()
 * changes which queue is followed and moves the single `changed` connection to it, then calls
 * reload(). reload() refills both QueueModels from the queue, or empties them when there is no
 * queue, and then places each grid's current row. The followed queue pointer and its connection
 * are the state shared between the two methods.
 */
#include "player/ui/QueueViews.h"

#include "player/core/PlayQueue.h"
#include "player/core/QueueModel.h"
#include "player/session/PlayerTexts.h"
#include "player/ui/PlayerUiLog.h"
#include "shared/VenueError.h"

#include <QTableView>

#include <algorithm>

QueueViews::QueueViews(QTableView *selectedGrid, QTableView *playGrid, QObject *parent)
    : QObject(parent)
    , m_selectedGrid(selectedGrid)
    , m_playGrid(playGrid)
{
    // The selected grid shows only number and song name, while the play list adds the artist
    // column. Both models are children of this object.
    m_selected = new QueueModel({QueueModel::No, QueueModel::SongName},
                                {PlayerTexts::SelectedNo, PlayerTexts::SelectedSongs}, this);
    m_selectedGrid->setModel(m_selected);
    m_playList =
        new QueueModel({QueueModel::No, QueueModel::Artist, QueueModel::SongName},
                       {PlayerTexts::SelectedNo, PlayerTexts::ArtistColumn, PlayerTexts::SongNameColumn}, this);
    m_playGrid->setModel(m_playList);
}

void QueueViews::reopen(const PlayQueue *queue, int cursorXh)
{
    // The connection is replaced only when the pointer differs, so reopening the same queue never
    // connects it twice.
    if (queue != m_queue) {
        disconnect(m_follow);
        m_queue = queue;
        if (queue)
            m_follow = connect(queue, &PlayQueue::changed, this, [this] {
                try {
                    // A change carries no cursor, so the selected grid goes to its last row and
                    // the play list keeps its row. A read error is logged here and does not leave
                    // the signal handler.
                    reload(0);
                } catch (const VenueError &e) {
                    qCWarning(lcPlayerUi).noquote() << "play list not read again:" << e.logText();
                }
            });
    }
    reload(cursorXh);
}

void QueueViews::reload(int cursorXh)
{
    // The play list's row is taken before the models are reloaded, so it can be put back
    // afterwards.
    const int playRow = m_playGrid->currentIndex().row();
    if (!m_queue) {
        m_selected->clearRows();
        m_playList->clearRows();
        return;
    }
    m_selected->reload(m_queue);
    m_playList->reload(m_queue);
    const auto place = [](QTableView *grid, const QueueModel *model, int row) {
        if (model->rowCount() == 0)
            return;
        // The clamp keeps the row inside the model, so with 5 rows a row of 7 becomes 4 and a row
        // of -1 becomes 0.
        grid->setCurrentIndex(model->index(std::clamp(row, 0, model->rowCount() - 1), 0));
    };
    // A negative row, from no cursor or an entry the play list lacks, falls back to the defaults
    // below. A row that is found is used for both grids.
    const int cursorRow = cursorXh > 0 ? m_playList->rowOfXh(cursorXh) : -1;
    place(m_selectedGrid, m_selected, cursorRow >= 0 ? cursorRow : m_selected->rowCount() - 1);
    place(m_playGrid, m_playList, cursorRow >= 0 ? cursorRow : std::max(0, playRow));
}
