#pragma once
#include "player/services/Price.h"
#include "player/services/RoomIdentity.h"
#include "shared/VenueError.h"

#include <QList>
#include <QString>

class Database;

// One row of the drinks menu (UserMenu). `priceText` is the price as the
// row gives it, in its shortest form ("12.5"); a row whose price is not an
// amount keeps what it holds (empty when it has none).
struct MenuItem {
    qint64 id = 0;
    QString name;
    QString priceText;
    QString unit;
};

// One line of the order: the four parallel lists of the page, as one row.
struct OrderLine {
    QString name;
    QString priceText;
    QString unit;
    int quantity = 0;
};

// A line that stopped the order. Nothing of the order was stored.
class OrderLineError : public VenueError
{
public:
    OrderLineError(int line, const QString &userText, const QString &detail = {})
        : VenueError(userText, detail)
        , m_line(line)
    {}
    // The index of the line that failed, from 0.
    int line() const { return m_line; }

private:
    int m_line;
};

// The drinks order under construction and its sending. The page shows
// displayLine() and quantityText() for each line and calls the rest from its
// buttons; rows are counted from 0, and -1 means no row is selected.
class DrinksOrder
{
public:
    static constexpr int NewLineQuantity = 6;

    // `currency` is the settings' Money text shown after each price.
    DrinksOrder(const Database &library, const RoomIdentity &room, const QString &currency);

    // The drinks menu in the order of its identifiers. Throws SqlError.
    QList<MenuItem> loadMenu() const;

    // Forgets every line (the page opens afresh).
    void clear() { m_lines.clear(); }
    // Appends a line for `item` with `quantity` (the page's buttons start at 6); returns its row.
    int addLine(const MenuItem &item, int quantity = NewLineQuantity);
    // False when `row` is no line; nothing changes.
    bool removeLine(int row);
    // One more; false when `row` is no line.
    bool increase(int row);
    // One less, never below 1; false when `row` is no line.
    bool decrease(int row);

    int lineCount() const { return int(m_lines.size()); }
    bool isEmpty() const { return m_lines.isEmpty(); }
    const OrderLine &line(int row) const { return m_lines.at(row); }

    // "Beer    Price:12$/Bottle"
    QString displayLine(int row) const;
    // " 6"
    static QString quantityText(int quantity) { return QLatin1Char(' ') + QString::number(quantity); }

    // What the whole order costs; nothing when a line has no price.
    std::optional<Price> total() const;

    // Stores one buymenu row per line, all or none, each with the room's name
    // as it is at that moment, then empties the order. False (nothing stored)
    // for an empty order. Throws OrderLineError naming the line that failed,
    // or SqlError when the commit itself fails (a full disk, a server gone);
    // either way the order keeps all its lines and nothing was stored.
    bool send();

private:
    const Database &m_db;
    RoomIdentity m_room;
    QString m_currency;
    QList<OrderLine> m_lines;
};
