#pragma once
#include "widgets/SkinEngine.h"

#include <QList>
#include <QString>

class QApplication;

// The player's seven skins and the ten entries of its skin menu: four of
// them are one skin turned to other colours by a hue offset.
namespace PlayerSkins {

struct MenuEntry {
    QString objectName; // "MenuBlueIce"
    QString caption;    // "BlueIce"
    int tag;
    QString skinName; // "BlueIce (internal)"
    int hue;
};

// The ten entries in menu order.
const QList<MenuEntry> &menu();

// The entry a menu click with this tag selects; null for an unknown tag.
const MenuEntry *entryForTag(int tag);

// The entry a stored skin and hue tick: the name without its last 11
// characters (" (internal)") is compared exactly;
// "Winter2003" ticks by hue (80, 130, 180, anything else the first variant).
// Null when the name is not one of the seven.
const MenuEntry *entryToTick(const QString &skinName, int hue);

// The colours of a skin turned by `hue` degrees; an unknown name gives Wood.
SkinEngine::Colours colours(const QString &skinName, int hue);

// The rules of the player's own controls (large buttons, pads, grids).
QString playerSheet(const SkinEngine::Colours &colours);

void apply(QApplication &app, const QString &skinName, int hue);

} // namespace PlayerSkins
