#pragma once
#include "LoadReport.h"
#include "shared/DatabaseConfig.h"

#include <QJsonObject>
#include <QString>

#include <atomic>
#include <functional>

// How one simulated room behaves in a run.
struct RoomSettings {
    int index = 0;
    QString name;   // the room's name in the desk's tables
    QString folder; // its own program folder (queue database, photos)
    DatabaseConfig library;
    quint16 languageId = 0x0804;
    quint32 seed = 1;
    QString runTag;         // makes every tag of the run unique
    qint64 endMs = 0;       // the guests stop at this time (ms since the epoch)
    qint64 finalWaitMs = 0; // how long to wait for the desk's last word
    int thinkMinMs = 2000;  // pause between two things a guest does
    int thinkMaxMs = 10000;
    int keyMinMs = 500; // between two keys while choosing
    int keyMaxMs = 2000;

    QJsonObject toJson() const;
    static RoomSettings fromJson(const QJsonObject &json);
};

// One room of the venue, driven the way guests drive Stagebox: the code pad,
// the name pad (initials by the remote's digit pairs, or titles), the artist
// browser and the song list fill the play queue; drinks are ordered, the desk
// called, queues saved and loaded under customer codes; the desk poll runs
// every 3 s and messages are acknowledged with OK. Everything goes through
// the player's own classes, on connections opened by the calling thread.
class LoadRoom
{
public:
    // `deskDone` tells when the desk has sent its last message, after which
    // the room polls once more and acknowledges what it got.
    LoadRoom(RoomSettings settings, const LibrarySample &sample, std::function<bool()> deskDone);

    // Runs until settings.endMs, then the final poll. Never throws: whatever
    // a guest would have seen as an error is in the report.
    RoomReport run();

private:
    RoomSettings m_settings;
    const LibrarySample &m_sample;
    std::function<bool()> m_deskDone;
};
