#pragma once
#include "LoadDesk.h"
#include "LoadReport.h"

#include <QJsonObject>
#include <QList>
#include <QString>

class Database;

// Rows the rooms and the desk wrote, against the rows the library holds at
// the end of a run. Every row of a run carries the run's tag.
struct LoadCheck {
    struct Rows {
        QString table;
        int written = 0;    // committed, as the writer was told
        int found = 0;      // rows of the run in the table
        int lost = 0;       // committed but not found
        int duplicated = 0; // found more than once
        int unexpected = 0; // found, but its writer was told it failed, or never wrote it
        int wrong = 0;      // found with other contents than written
    };
    QList<Rows> rows;

    int messagesSent = 0;
    int messagesLost = 0;       // sent by the desk, never handed to its room
    int messagesDuplicated = 0; // handed over more than once
    int messagesMisdelivered = 0;
    int messagesUnmarked = 0; // not marked picked up and read in the library
    int deskMissedOrders = 0; // orders the desk's "orders --after" never listed
    int deskMissedCalls = 0;
    int roomErrors = 0;
    int deskErrors = 0;

    int lost() const;
    int duplicated() const;
    int errors() const { return roomErrors + deskErrors; }
    // No row lost, doubled, unexpected or wrong, every message delivered once, no error.
    bool clean() const;

    QJsonObject toJson() const;

    static LoadCheck run(const Database &db, const QString &runTag, const QList<RoomReport> &rooms,
                         const DeskReport &desk);
};
