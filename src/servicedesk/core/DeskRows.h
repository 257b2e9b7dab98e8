#pragma once
#include "player/services/Price.h"
#include "player/services/RoomStatus.h"

#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QString>

#include <optional>

// What the desk reads from the library at every poll.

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
    QList<RoomStatusRow> rooms; // by name
    QList<ServiceItem> waiting; // orders, then calls, each by id
    bool alarm = false;         // the fire alarm of the settings row
    QString alarmText;
};
Q_DECLARE_METATYPE(DeskSnapshot)
