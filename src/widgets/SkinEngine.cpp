/*
 * Turns a skin's colour set into what Qt draws with. rotateHue and rotated give the hue variants
 * of a skin, palette fills the QPalette roles, and fill swaps the @-placeholders of a style sheet
 * template for colour names, with standardSheet as the template for ordinary controls. windowText
 * and alternateRow are derived colours that both palette and fill use, so the palette and the
 * sheet agree. apply puts the style, palette and filled sheet on the whole application, and
 * useCjkCapableFont sets the application font on its own.
 */
#include "widgets/SkinEngine.h"

#include <QApplication>
#include <QFont>
#include <QStyleFactory>

#include <cmath>
#include <utility>

namespace SkinEngine {

QColor rotateHue(const QColor &colour, int degrees)
{
    const QColor hsv = colour.toHsv();
    // Qt reports a hue of -1 for achromatic colours, so greys come back unchanged; a whole number
    // of turns also returns the colour as given, with no rounding through floating HSV.
    if (hsv.hsvHueF() < 0 || degrees % 360 == 0) // achromatic, or a full turn
        return colour;
    // The hue is a fraction of a turn, and the added 1.0 keeps the sum positive before fmod for
    // offsets above -360; for example, hue 0.1 (36°) turned by -90 gives 0.1 - 0.25 + 1 = 0.85,
    // that is 306°.
    const float hue = std::fmod(hsv.hsvHueF() + float(degrees) / 360.0f + 1.0f, 1.0f);
    // Alpha is carried over from the input, and toRgb returns an RGB-spec colour, so name() and
    // lightness() read it as usual.
    return QColor::fromHsvF(hue, hsv.hsvSaturationF(), hsv.valueF(), colour.alphaF()).toRgb();
}

Colours rotated(const Colours &c, int degrees)
{
    Colours r = c;
    // Every colour field is turned; radius is copied unchanged by the assignment above.
    for (QColor *colour : {&r.window, &r.panel, &r.base, &r.text, &r.button, &r.buttonText, &r.highlight,
                           &r.highlightText, &r.accent, &r.accentText})
        *colour = rotateHue(*colour, degrees);
    return r;
}

bool isDark(const QColor &colour)
{
    // HSL lightness runs from 0 to 255, so 128 splits it in half; Opus's window #2b2b2e is far
    // below it and counts as dark.
    return colour.lightness() < 128;
}

namespace {
QColor windowText(const Colours &c)
{
    // On a dark window a fixed near-white is used instead of c.text, since c.text is the colour
    // for text on base.
    return isDark(c.window) ? QColor(0xf2, 0xf2, 0xf2) : c.text;
}

// Every other grid row: the entry colour moved a little towards the text colour.
QColor alternateRow(const Colours &c)
{
    // Integer weights of 92 and 8 out of 100; for Opus, base red 31 and text red 233 give (2852 +
    // 1864) / 100 = 47. Alpha is not carried over.
    const auto mix = [](int a, int b) { return (a * 92 + b * 8) / 100; };
    return QColor(mix(c.base.red(), c.text.red()), mix(c.base.green(), c.text.green()),
                  mix(c.base.blue(), c.text.blue()));
}
} // namespace

QPalette palette(const Colours &c)
{
    // The palette starts from a default QPalette, so any role not set below keeps its default.
    QPalette p;
    p.setColor(QPalette::Window, c.window);
    p.setColor(QPalette::WindowText, windowText(c));
    p.setColor(QPalette::Base, c.base);
    p.setColor(QPalette::AlternateBase, alternateRow(c));
    p.setColor(QPalette::Text, c.text);
    p.setColor(QPalette::Button, c.button);
    p.setColor(QPalette::ButtonText, c.buttonText);
    p.setColor(QPalette::Highlight, c.highlight);
    p.setColor(QPalette::HighlightedText, c.highlightText);
    p.setColor(QPalette::ToolTipBase, c.panel);
    p.setColor(QPalette::ToolTipText, c.text);
    return p;
}

QString fill(const QString &sheetTemplate, const Colours &c)
{
    // Longer names first, so that @text does not eat the start of @textX.
    const std::pair<const char *, QString> values[] = {
        {"@highlightText", c.highlightText.name()},
        {"@buttonText", c.buttonText.name()},
        {"@accentText", c.accentText.name()},
        {"@windowText", windowText(c).name()},
        {"@alternate", alternateRow(c).name()},
        {"@highlight", c.highlight.name()},
        {"@window", c.window.name()},
        {"@button", c.button.name()},
        {"@accent", c.accent.name()},
        {"@radius", QString::number(c.radius)},
        {"@panel", c.panel.name()},
        {"@base", c.base.name()},
        {"@text", c.text.name()},
    };
    QString sheet = sheetTemplate;
    // QString::replace changes every occurrence of a name; the values are colour names or numbers
    // without '@', so no value is substituted again, and placeholders missing from the list stay
    // as they are.
    for (const auto &[name, value] : values)
        sheet.replace(QLatin1String(name), value);
    return sheet;
}

QString standardSheet(const Colours &c)
{
    // "@radiuspx" becomes "@radius" plus "px", so a radius of 4 yields "4px".
    return fill(QStringLiteral(R"(
QMainWindow, QDialog { background: @window; }
QLabel, QCheckBox, QRadioButton { color: @windowText; }
QTabWidget::pane { border: 1px solid @accent; background: @panel; border-radius: @radiuspx; }
QTabWidget > QWidget { background: @panel; }
QTabBar::tab { background: @button; color: @buttonText; padding: 6px 14px; border: 1px solid @accent;
               border-bottom: none; border-top-left-radius: @radiuspx; border-top-right-radius: @radiuspx; }
QTabBar::tab:selected { background: @accent; color: @accentText; }
QGroupBox { border: 1px solid @accent; border-radius: @radiuspx; margin-top: 14px; padding-top: 6px; color: @windowText; }
QGroupBox::title { subcontrol-origin: margin; left: 10px; padding: 0 4px; color: @windowText; }
QPushButton, QToolButton { background: @button; color: @buttonText; border: 1px solid @accent; border-radius: @radiuspx; padding: 4px 12px; }
QPushButton:hover, QToolButton:hover { border-color: @highlight; }
QPushButton:checked, QToolButton:checked, QPushButton:pressed { background: @highlight; color: @highlightText; }
QPushButton:disabled, QToolButton:disabled { color: gray; }
QLineEdit, QPlainTextEdit, QTextEdit, QListWidget, QTableView, QComboBox {
    background: @base; color: @text; border: 1px solid @accent; border-radius: 2px;
    selection-background-color: @highlight; selection-color: @highlightText; }
QTableView { alternate-background-color: @alternate; gridline-color: @accent; }
QHeaderView::section { background: @accent; color: @accentText; padding: 3px 6px; border: none; border-right: 1px solid @panel; }
QMenuBar { background: @window; color: @windowText; }
QMenuBar::item:selected, QMenu::item:selected { background: @highlight; color: @highlightText; }
QMenu { background: @panel; color: @text; border: 1px solid @accent; }
QStatusBar { background: @window; color: @windowText; }
QProgressBar { border: 1px solid @accent; border-radius: @radiuspx; background: @base; color: @text; text-align: center; }
QLineEdit[echoMode="2"] { lineedit-password-character: 42; }
QProgressBar::chunk { background: @highlight; border-radius: @radiuspx; }
)"),
                c);
}

void apply(QApplication &app, const Colours &colours, const QString &extraSheet)
{
    // create returns null when no Fusion style exists, and then the current style stays. The style
    // is set before the palette because QApplication::setStyle resets the palette.
    if (QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        app.setStyle(fusion);
    app.setPalette(palette(colours));
    // extraSheet comes after the standard rules, so its rules win over standard ones of the same
    // specificity.
    app.setStyleSheet(standardSheet(colours) + extraSheet);
}

void useCjkCapableFont(QApplication &app)
{
    QFont font = app.font();
    // The families are tried in order for each glyph, so characters missing from the first font
    // come from the next one that is installed.
    font.setFamilies(
        {QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Droid Sans Fallback")});
    app.setFont(font);
}

} // namespace SkinEngine
