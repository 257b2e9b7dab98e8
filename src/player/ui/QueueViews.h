#pragma once
#include <QObject>

class PlayQueue;
class QTableView;
class QueueModel;

// The two views of the queue: the selected songs beside the song list and
// the play list. Both follow the queue: they are read again whenever it
// changes, from whatever source (the pads, the sequencer's removals, a
// phone), and each keeps a current row (the entry the moves and Remove act on).
class QueueViews : public QObject
{
    Q_OBJECT
public:
    QueueViews(QTableView *selectedGrid, QTableView *playGrid, QObject *parent = nullptr);

    QueueModel *selectedModel() const { return m_selected; }
    QueueModel *playListModel() const { return m_playList; }

    // Reads the queue again and follows it from now on (null: empties both
    // views). The cursor goes to the entry `cursorXh` when given, else the
    // selected songs show their last entry and the play list keeps its row.
    void reopen(const PlayQueue *queue, int cursorXh = 0);

private:
    void reload(int cursorXh);

    const PlayQueue *m_queue = nullptr;
    QMetaObject::Connection m_follow;
    QTableView *m_selectedGrid;
    QTableView *m_playGrid;
    QueueModel *m_selected;
    QueueModel *m_playList;
};
