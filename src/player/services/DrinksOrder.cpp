/*
 * Builds a drinks order in memory and stores it in buymenu. loadMenu reads the menu with prices as
 * text, and addLine copies an item's name, price text and unit into m_lines, which the row methods
 * then edit by index. total and send both parse each line's price text again through Price. send
 * checks every line before its transaction and clears m_lines only after the commit, so a throw
 * leaves the order untouched.
 */
#include "player/services/DrinksOrder.h"

#include "player/services/ServiceTexts.h"
#include "player/services/ServicesLog.h"
#include "shared/Database.h"

#include <algorithm>
#include <limits>

DrinksOrder::DrinksOrder(const Database &library, const RoomIdentity &room, const QString &currency)
    : m_db(library)
    , m_room(room)
    , m_currency(currency)
{}

QList<MenuItem> DrinksOrder::loadMenu() const
{
    // The %1 becomes "cast(price as text)", so the price arrives as text rather than as a double.
    QSqlQuery query = m_db.exec(QStringLiteral("select id, name, %1, unit from usermenu order by id")
                                    .arg(Price::columnAsText(QStringLiteral("price"))));
    QList<MenuItem> items;
    while (query.next()) {
        MenuItem item;
        item.id = query.value(0).toLongLong();
        item.name = query.value(1).toString();
        const QString stored = query.value(2).toString();
        const std::optional<Price> price = Price::parse(stored);
        // A stored "12.5000" shows as "12.5"; text that does not parse is kept as it is, so such a
        // line later empties total() and makes send() throw.
        item.priceText = price ? price->toText() : stored;
        item.unit = query.value(3).toString();
        items.append(item);
    }
    return items;
}

int DrinksOrder::addLine(const MenuItem &item, int quantity)
{
    // A quantity of 0 or below becomes 1, so every line holds at least one; after two earlier
    // lines this returns 2.
    m_lines.append({item.name, item.priceText, item.unit, std::max(1, quantity)});
    return int(m_lines.size()) - 1;
}

bool DrinksOrder::removeLine(int row)
{
    if (row < 0 || row >= m_lines.size())
        return false;
    m_lines.removeAt(row);
    return true;
}

bool DrinksOrder::increase(int row)
{
    if (row < 0 || row >= m_lines.size())
        return false;
    // Stops at the largest int instead of overflowing, and still returns true because the row
    // exists.
    if (m_lines[row].quantity < std::numeric_limits<int>::max())
        ++m_lines[row].quantity;
    return true;
}

bool DrinksOrder::decrease(int row)
{
    if (row < 0 || row >= m_lines.size())
        return false;
    // At 1 the quantity stays, yet true is returned: false only means the row is no line.
    if (m_lines[row].quantity > 1)
        --m_lines[row].quantity;
    return true;
}

QString DrinksOrder::displayLine(int row) const
{
    const OrderLine &l = m_lines.at(row);
    return l.name + ServiceTexts::PriceLabel + l.priceText + m_currency + QLatin1Char('/') + l.unit;
}

std::optional<Price> DrinksOrder::total() const
{
    Price sum;
    for (const OrderLine &l : m_lines) {
        const std::optional<Price> price = Price::parse(l.priceText);
        if (!price)
            return std::nullopt;
        const std::optional<Price> amount = price->times(l.quantity);
        // A product or a sum beyond Price::MaxUnits empties the whole total; for example, 12.5
        // times 6 adds 75 to the sum.
        const std::optional<Price> next = amount ? sum.plus(*amount) : std::nullopt;
        if (!next)
            return std::nullopt;
        sum = *next;
    }
    return sum;
}

bool DrinksOrder::send()
{
    if (m_lines.isEmpty())
        return false;

    // Every price is read before anything is stored: a line without an
    // amount stops the order as a whole.
    QList<Price> prices;
    for (int i = 0; i < m_lines.size(); ++i) {
        const std::optional<Price> price = Price::parse(m_lines[i].priceText);
        if (!price) {
            const OrderLineError error(i,
                                       QStringLiteral("Line %1 (%2) has no valid price (\"%3\"). "
                                                      "Nothing was sent; please remove that line.")
                                           .arg(i + 1)
                                           .arg(m_lines[i].name, m_lines[i].priceText),
                                       QStringLiteral("price text not an amount"));
            qCWarning(lcServices).noquote() << "order not sent:" << error.logText();
            throw error;
        }
        prices.append(*price);
    }

    // One transaction: the desk sees the whole order or none of it, and
    // sending again after a failure never stores a line twice.
    WriteTransaction transaction(m_db);
    QSqlQuery insert =
        m_db.prepare(QStringLiteral("insert into buymenu (roomno, name, price, quantity) values (?, ?, ?, ?)"));
    for (int i = 0; i < m_lines.size(); ++i) {
        const OrderLine &l = m_lines[i];
        try {
            // The room's name is asked for on each line, and the price goes in as four-place text
            // such as "12.5000".
            Database::run(insert, {m_room.current(), l.name, prices[i].toStorageText(), l.quantity});
        } catch (const SqlError &e) {
            const OrderLineError error(i,
                                       QStringLiteral("Line %1 (%2) could not be stored: %3 "
                                                      "Nothing was sent.")
                                           .arg(i + 1)
                                           .arg(l.name, e.userText()),
                                       e.detail());
            qCWarning(lcServices).noquote() << "order not sent:" << error.logText();
            throw error;
        }
    }
    // Reached only when every insert ran; clearing after the commit keeps the lines when the
    // commit throws.
    transaction.commit();
    qCInfo(lcServices) << "order of" << m_lines.size() << "lines sent";
    m_lines.clear();
    return true;
}
