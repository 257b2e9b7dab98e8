/*
 * Reads and edits the usermenu table for the desk. Every write first runs the typed fields through
 * checked, which trims them and refuses an empty name, text on more than one line and a price that
 * Price cannot parse. Then, inside one write transaction, it refuses a name another drink already
 * has in any letter case before inserting or updating. Failures are VenueError texts meant for the
 * clerk; removal runs none of these checks.
 */
#include "servicedesk/core/DrinksMenu.h"

#include "servicedesk/core/DeskLog.h"
#include "shared/Database.h"

namespace DrinksMenu {

namespace {

// Any control character, tab and newline among them, or a Unicode line or paragraph separator
// counts as a second line.
bool onOneLine(const QString &text)
{
    for (QChar c : text) {
        if (c.category() == QChar::Other_Control || c.category() == QChar::Separator_Line
            || c.category() == QChar::Separator_Paragraph)
            return false;
    }
    return true;
}

// Another drink (not `exceptId`) of the same name in any letter case.
void refuseSecondName(const Database &db, const QString &name, qint64 exceptId)
{
    // Stored names are trimmed before the comparison, and the error quotes the stored spelling:
    // typing "beer" while "Beer " is on the menu reports "Beer ".
    QSqlQuery names = db.exec(QStringLiteral("select id, name from usermenu order by id"));
    while (names.next()) {
        if (names.value(0).toLongLong() != exceptId
            && names.value(1).toString().trimmed().compare(name, Qt::CaseInsensitive) == 0)
            throw VenueError(QStringLiteral("A drink named \"%1\" is already on the menu: the rooms choose drinks by "
                                            "name, so choose another name.")
                                 .arg(names.value(1).toString()));
    }
}

} // namespace

QList<MenuDrink> list(const Database &db)
{
    // The price is read as text through Price::columnAsText and parsed here; a value that does not
    // parse leaves price empty instead of failing the list.
    QSqlQuery q = db.exec(QStringLiteral("select id, name, %1, unit from usermenu order by id")
                              .arg(Price::columnAsText(QStringLiteral("price"))));
    QList<MenuDrink> drinks;
    while (q.next())
        drinks.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(3).toString(),
                       Price::parse(q.value(2).toString())});
    return drinks;
}

MenuDrink checked(const QString &name, const QString &priceText, const QString &unit)
{
    MenuDrink drink;
    drink.name = name.trimmed();
    drink.unit = unit.trimmed();
    if (drink.name.isEmpty())
        throw VenueError(QStringLiteral("The drink's name is empty."));
    if (!onOneLine(drink.name) || !onOneLine(drink.unit))
        throw VenueError(QStringLiteral("A drink's name and unit are one line each, without tabs."));
    Price::Problem problem = Price::Problem::None;
    drink.price = Price::parse(priceText, &problem);
    // Too large is tested before the general empty result, so a price with too many whole digits
    // gets its own message.
    if (problem == Price::Problem::TooLarge)
        throw VenueError(QStringLiteral("\"%1\" is too large: a price has at most %2 digits before the point.")
                             .arg(priceText.trimmed())
                             .arg(Price::MaxWholeDigits));
    if (!drink.price)
        throw VenueError(QStringLiteral("\"%1\" is not a price: write it like 12 or 12.50 (a point, at most four "
                                        "places).")
                             .arg(priceText.trimmed()));
    return drink;
}

qint64 add(const Database &db, const MenuDrink &drink)
{
    // The drink is checked again from its own fields, so a MenuDrink built anywhere meets the same
    // rules; one with no price gives empty text and fails as not a price, so d.price is set from
    // here on.
    const MenuDrink d = checked(drink.name, drink.price ? drink.price->toText() : QString(), drink.unit);
    WriteTransaction transaction(db);
    // The name check runs inside the transaction, so it and the insert see the same rows; update
    // passes the drink's own id so its current name does not clash with itself.
    refuseSecondName(db, d.name, 0);
    const qint64 id =
        db.scalar(QStringLiteral("insert into usermenu (name, price, unit) values (?, ?, ?) returning id"),
                  {d.name, d.price->toStorageText(), d.unit})
            .toLongLong();
    transaction.commit();
    qCInfo(lcDesk) << "menu: drink" << id << "added";
    return id;
}

void update(const Database &db, const MenuDrink &drink)
{
    const MenuDrink d = checked(drink.name, drink.price ? drink.price->toText() : QString(), drink.unit);
    WriteTransaction transaction(db);
    refuseSecondName(db, d.name, drink.id);
    const int changed = db.exec(QStringLiteral("update usermenu set name = ?, price = ?, unit = ? where id = ?"),
                                {d.name, d.price->toStorageText(), d.unit, drink.id})
                            .numRowsAffected();
    // No row had that id: the throw comes before commit, so the transaction is never committed.
    if (changed == 0)
        throw VenueError(QStringLiteral("The drink \"%1\" is no longer on the menu.").arg(d.name));
    transaction.commit();
    qCInfo(lcDesk) << "menu: drink" << drink.id << "changed";
}

void remove(const Database &db, qint64 id)
{
    // An id that is not in the table deletes nothing and is not reported.
    db.exec(QStringLiteral("delete from usermenu where id = ?"), {id});
    qCInfo(lcDesk) << "menu: drink" << id << "removed";
}

} // namespace DrinksMenu
