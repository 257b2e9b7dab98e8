#pragma once
#include "widgets/SkinEngine.h"

#include <QList>
#include <QString>

// The six office themes of the venue's desktop tools (Tunekeep and the
// service desk's window), as the configuration file names them ("Snow
// Leopard (internal)") and as their menus show them ("SnowLeopard").
namespace SkinThemes {

struct Theme {
    QString menuName; // "SnowLeopard"
    QString bareName; // the stored name without " (internal)"
    SkinEngine::Colours colours;

    QString skinName() const; // "Snow Leopard (internal)"
};

// The six in menu order; the first is also the built-in look.
const QList<Theme> &all();

// The theme a stored name names (the older spelling "NotesWood" too);
// null for any other name.
const Theme *find(const QString &skinName);

// The theme a stored name names, else the built-in look.
const Theme &findOrBuiltIn(const QString &skinName);

} // namespace SkinThemes
