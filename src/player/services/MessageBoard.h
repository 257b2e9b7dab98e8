#pragma once
#include "player/services/DeskPoll.h"

#include <QList>
#include <QStringList>

// What the message window holds: one line per desk message (Memo1) and the
// identifiers of the messages to acknowledge (ListBox1), in the same order.
// Closing the window with its close box keeps both, so the next OK
// acknowledges the earlier messages together with the later ones.
class MessageBoard
{
public:
    // Appends the messages of a poll.
    void add(const QList<DeskMessage> &messages);

    // The fire alarm: its text becomes the only line. The identifiers stay.
    void showAlarm(const QString &text);

    const QStringList &lines() const { return m_lines; }
    const QList<qint64> &ids() const { return m_ids; }
    bool isEmpty() const { return m_lines.isEmpty() && m_ids.isEmpty(); }

    // OK: marks every message acknowledged, then empties the board, also
    // when marking failed. Returns whether every message was marked.
    bool acknowledge(DeskPoll &poll);

private:
    QStringList m_lines;
    QList<qint64> m_ids;
};
