#pragma once
#include "player/services/Price.h"

#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QString>

#include <optional>

// What the desk reads from the library at every poll.

// A room's own row of roomstatus, and how long ago (by the database's clock)
// the room wrote it.
struct RoomStatus {
    // A room that has not written for this long counts as offline.
    static constexpr int OfflineAfterSeconds = 30;

    QString room;
    int code = 0; // the song playing; 0: none
    QString songName;
    QString artist;
    int waiting = 0; // songs queued after it
    bool paused = false;
    bool alarmShown = false;
    QString version;
    double ageSeconds = 0;

    bool online() const { return ageSeconds <= OfflineAfterSeconds; }
    friend bool operator==(const RoomStatus &, const RoomStatus &) = default;
};

// An order line (buymenu) or a call (usercall) not handled yet.
struct ServiceItem {
    enum Kind { Order, Call };
    Kind kind = Order;
    qint64 id = 0;
    QDateTime time; // local time
    QString room;
    QString text;               // the drink's name, or the guest's message
    qint64 quantity = 0;        // orders
    std::optional<Price> price; // orders: each; nothing when the row's price is not a price

    // The amount of the line: nothing for a call or an unreadable price.
    std::optional<Price> amount() const { return price ? price->times(quantity) : std::nullopt; }
};

// Names one order or call row.
struct ServiceKey {
    ServiceItem::Kind kind = ServiceItem::Order;
    qint64 id = 0;
    friend bool operator==(const ServiceKey &, const ServiceKey &) = default;
};
inline size_t qHash(const ServiceKey &key, size_t seed = 0)
{
    return qHashMulti(seed, int(key.kind), key.id);
}

struct DeskSnapshot {
    QList<RoomStatus> rooms;    // by name
    QList<ServiceItem> waiting; // orders, then calls, each by id
    bool alarm = false;         // the fire alarm of the settings row
    QString alarmText;
};
Q_DECLARE_METATYPE(DeskSnapshot)
