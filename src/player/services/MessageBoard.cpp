/*
 * Keeps desk message texts and their identifiers in step until OK acknowledges all of them through
 * the poll.
 */
#include "player/services/MessageBoard.h"

void MessageBoard::add(const QList<DeskMessage> &messages)
{
    for (const DeskMessage &message : messages) {
        m_lines.append(message.text);
        m_ids.append(message.id);
    }
}

void MessageBoard::showAlarm(const QString &text)
{
    m_lines = QStringList{text};
}

bool MessageBoard::acknowledge(DeskPoll &poll)
{
    const bool marked = poll.acknowledge(m_ids);
    // Both lists are emptied even when marking failed.
    m_lines.clear();
    m_ids.clear();
    return marked;
}
