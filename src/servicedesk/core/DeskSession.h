#pragma once
#include "servicedesk/core/DeskLink.h"
#include "servicedesk/core/RoomBoardModel.h"
#include "servicedesk/core/ServiceFeedModel.h"

#include <QObject>

// What the desk window shows and does, without the window: the board of
// rooms, the feed of orders and calls, the fire alarm's state, and the
// requests the clerk makes, all through one DeskLink. The window only lays
// it out and asks the clerk.
// Threading: the window's thread.
class DeskSession : public QObject
{
    Q_OBJECT
public:
    using Done = DeskLink::Done;

    explicit DeskSession(const DatabaseConfig &library, int pollMs = DeskLink::DefaultPollMs,
                         QObject *parent = nullptr);

    void start() { m_link.start(); }
    void stop() { m_link.stop(); }

    RoomBoardModel &board() { return m_board; }
    ServiceFeedModel &feed() { return m_feed; }
    DeskLink &link() { return m_link; }

    bool alarm() const { return m_alarm; }
    const QString &alarmText() const { return m_alarmText; }
    // "Servicedesk", with the count of orders and calls not handled.
    QString title() const;
    // The rooms the alarm switches off: those online now.
    int roomsToPowerOff() const { return int(m_board.onlineRooms().size()); }
    static QString alarmQuestion(int rooms);

    // Each request answers on `context`'s thread with the problem, or empty.
    void sendMessage(const QStringList &rooms, const QString &text, QObject *context, Done done);
    void markHandled(const QList<ServiceKey> &keys, QObject *context, Done done);
    void setAlarm(bool on, const QString &text, QObject *context, Done done);

signals:
    // New orders or calls have arrived (`count` of them).
    void arrived(int count);
    void titleChanged(const QString &title);
    void alarmChanged(bool on);
    // The library went away (the notice) or came back (empty).
    void libraryChanged(const QString &notice);
    // A poll has been shown.
    void polled();

private:
    void show(const DeskSnapshot &snapshot);

    DeskLink m_link;
    RoomBoardModel m_board;
    ServiceFeedModel m_feed;
    bool m_alarm = false;
    QString m_alarmText;
};
