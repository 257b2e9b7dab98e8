#pragma once
#include "player/services/Price.h"

#include <QList>
#include <QString>

#include <optional>

class Database;

// One drink of the menu the rooms order from (usermenu).
struct MenuDrink {
    qint64 id = 0;
    QString name;
    QString unit;
    std::optional<Price> price; // nothing when the row's price is not a price
};

// The drinks menu as the desk edits it: names and units on one line, a name
// only once in any letter case (the rooms choose by name), exact prices.
// Every function that writes checks first and throws VenueError with the
// text for the clerk. Threading: the thread that owns the connection.
namespace DrinksMenu {

QList<MenuDrink> list(const Database &db);

// The drink as it will be stored, or a VenueError saying what is wrong with
// what was typed.
MenuDrink checked(const QString &name, const QString &priceText, const QString &unit);

// Adds the drink; returns its id.
qint64 add(const Database &db, const MenuDrink &drink);
// Changes the drink of `drink.id`.
void update(const Database &db, const MenuDrink &drink);
void remove(const Database &db, qint64 id);

} // namespace DrinksMenu
