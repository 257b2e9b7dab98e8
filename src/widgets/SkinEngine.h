#pragma once
#include <QColor>
#include <QPalette>
#include <QString>

class QApplication;

// The look of both programs: a skin is a set of colours from which a palette
// and a style sheet are drawn. A hue offset (degrees) turns every colour of a
// skin around the colour wheel, which is how one skin gives its variants.
namespace SkinEngine {

struct Colours {
    QColor window;
    QColor panel; // group boxes, tab pages, pads
    QColor base;  // entry fields, lists, grids
    QColor text;
    QColor button;
    QColor buttonText;
    QColor highlight;
    QColor highlightText;
    QColor accent; // frames, selected tab, headers
    QColor accentText;
    int radius = 4; // corner radius of buttons and frames, pixels
};

// Every colour turned by `degrees` around the hue circle; greys stay grey.
QColor rotateHue(const QColor &colour, int degrees);
Colours rotated(const Colours &colours, int degrees);

// True when light text reads better than dark text on the window colour.
bool isDark(const QColor &colour);

QPalette palette(const Colours &colours);

// Replaces the placeholders @window, @panel, @base, @text, @button,
// @buttonText, @highlight, @highlightText, @accent, @accentText, @windowText,
// @alternate and @radius of a style sheet template by the skin's values.
QString fill(const QString &sheetTemplate, const Colours &colours);

// The style sheet of ordinary controls (dialogs, tabs, grids, menus, edits).
QString standardSheet(const Colours &colours);

// Applies palette and style sheet (standard rules followed by `extraSheet`)
// to the whole application, on the Fusion style.
void apply(QApplication &app, const Colours &colours, const QString &extraSheet = {});

// Prefers fonts with Chinese glyphs, since song and artist names are often Chinese.
void useCjkCapableFont(QApplication &app);

} // namespace SkinEngine
