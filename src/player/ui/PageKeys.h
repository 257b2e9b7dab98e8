#pragma once
#include "player/playback/KeyMap.h"

#include <QKeyEvent>

class QWidget;

// The keys of a page's own fields. The key dispatch offers a key to the
// page whose field holds the focus, after the window's table has passed on
// it; the page answers whether it took the key. A key going down is seen
// with its code in the key map's numbering (0 for keys without one), the
// character it types separately.
class PageKeys
{
public:
    virtual ~PageKeys() = default;
    virtual bool fieldKeyDown(QWidget *field, const QKeyEvent &key, int code, const KeyMap &map) = 0;
    virtual bool fieldCharacter(QWidget *field, QChar c, const KeyMap &map) = 0;

protected:
    PageKeys() = default;
    PageKeys(const PageKeys &) = default;
    PageKeys &operator=(const PageKeys &) = default;

    static constexpr int CodeEnter = 13;
    static constexpr int CodePageUp = 33;
    static constexpr int CodePageDown = 34;
    static constexpr int CodeLeft = 37;
    static constexpr int CodeRight = 39;

    static bool isNamed(const KeyMap &map, RemoteFunction function, int code)
    {
        return code != 0 && map.isKey(function, code);
    }
    static bool isCharacter(const KeyMap &map, RemoteFunction function, QChar c)
    {
        return map.isCharacter(function, c.unicode());
    }
    // Alt alone (the keypad's flag aside): the pages' button shortcuts.
    static bool altOnly(const QKeyEvent &key) { return (key.modifiers() & ~Qt::KeypadModifier) == Qt::AltModifier; }
};
