/*
 * Keeps the desk's state between polls and turns the clerk's requests into work for the DeskLink.
 * Each poll reaches show, which updates the room board, then the feed, then the alarm, and only
 * after that signals what changed. A new library notice greys or ungreys the board, and each
 * change of the feed's waiting count re-sends the title. markHandled and setAlarm answer on this
 * object first, so the feed or a fresh poll is dealt with before the caller's done runs.
 */
#include "servicedesk/core/DeskSession.h"

#include "player/services/DeskPoll.h"
#include "servicedesk/core/DeskActions.h"

DeskSession::DeskSession(const DatabaseConfig &library, int pollMs, QObject *parent)
    : QObject(parent)
    , m_link(library, pollMs)
{
    connect(&m_link, &DeskLink::polled, this, &DeskSession::show);
    // An empty notice means the library is back, so the board is grey only while a notice stands.
    connect(&m_link, &DeskLink::libraryChanged, this, [this](const QString &notice) {
        m_board.setStale(!notice.isEmpty());
        emit libraryChanged(notice);
    });
    connect(&m_feed, &ServiceFeedModel::waitingCountChanged, this, [this] { emit titleChanged(title()); });
}

QString DeskSession::title() const
{
    const int waiting = m_feed.waitingCount();
    return waiting > 0 ? QStringLiteral("Servicedesk - %1 new").arg(waiting) : QStringLiteral("Servicedesk");
}

QString DeskSession::alarmQuestion(int rooms)
{
    // With rooms == 1 this reads "1 room is online"; the seconds are the whole part of
    // ShutDownInterval / 1000.
    return QStringLiteral("Raise the fire alarm?\n\n%1 %2 online: each stops its song, shows the alarm and "
                          "switches its computer off %3 seconds later, even if the alarm is ended before that.")
        .arg(rooms)
        .arg(rooms == 1 ? QStringLiteral("room is") : QStringLiteral("rooms are"))
        .arg(DeskPoll::ShutDownInterval / 1000);
}

void DeskSession::show(const DeskSnapshot &snapshot)
{
    m_board.setRooms(snapshot.rooms);
    const int fresh = m_feed.setWaiting(snapshot.waiting);
    // Only an on/off change is signalled; a new text alone is stored quietly for alarmText.
    if (snapshot.alarm != m_alarm || snapshot.alarmText != m_alarmText) {
        const bool changed = snapshot.alarm != m_alarm;
        m_alarm = snapshot.alarm;
        m_alarmText = snapshot.alarmText;
        if (changed)
            emit alarmChanged(m_alarm);
    }
    if (fresh > 0)
        emit arrived(fresh);
    emit polled();
}

void DeskSession::sendMessage(const QStringList &rooms, const QString &text, QObject *context, Done done)
{
    m_link.submit([rooms, text](const Database &db) { DeskActions::sendMessage(db, rooms, text); }, context,
                  std::move(done));
}

void DeskSession::markHandled(const QList<ServiceKey> &keys, QObject *context, Done done)
{
    // The feed's rows are marked only when the write reports no problem, and the caller's done
    // runs only while its context still exists.
    m_link.submit([keys](const Database &db) { DeskActions::markHandled(db, keys); }, this,
                  [this, keys, answerTo = QPointer<QObject>(context), done = std::move(done)](const QString &problem) {
                      if (problem.isEmpty())
                          m_feed.markHandled(keys);
                      if (answerTo && done)
                          done(problem);
                  });
}

void DeskSession::setAlarm(bool on, const QString &text, QObject *context, Done done)
{
    m_link.submit([on, text](const Database &db) { DeskActions::setAlarm(db, on, text); }, this,
                  [this, answerTo = QPointer<QObject>(context), done = std::move(done)](const QString &problem) {
                      m_link.pollSoon(); // the board shows the new state at once
                      if (answerTo && done)
                          done(problem);
                  });
}
