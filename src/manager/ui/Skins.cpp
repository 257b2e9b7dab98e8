#include "manager/ui/Skins.h"
#include "shared/SharedConfig.h"

#include <QApplication>
#include <QFont>
#include <QPalette>
#include <QStyleFactory>

namespace Skins {

namespace {
// The colours a theme is made of; the style sheet is drawn from them.
struct Colours {
    const char *window;
    const char *panel;     // group boxes, tab pages
    const char *base;      // entry fields, lists, grids
    const char *text;
    const char *button;
    const char *buttonText;
    const char *highlight;
    const char *highlightText;
    const char *accent;    // frames, selected tab, header
    const char *accentText;
    int radius;
};

Colours coloursFor(const QString &menuName)
{
    if (menuName == u"Snow Leopard")
        return {"#e8eaee", "#f4f5f7", "#ffffff", "#1d1f24", "#dfe3ea", "#1d1f24", "#3a7bd5", "#ffffff", "#9aa5b5", "#ffffff", 6};
    if (menuName == u"NotesWood")
        return {"#d9c7a3", "#f3ead2", "#fffaf0", "#3b2a16", "#c9a56b", "#2b1d0e", "#8a5a2b", "#fffaf0", "#7a5230", "#fff4dc", 3};
    if (menuName == u"Nautilus")
        return {"#0f2533", "#16364a", "#0b1c27", "#d7ecf5", "#1f4f6b", "#e6f6ff", "#2aa6a0", "#03181c", "#2aa6a0", "#03181c", 8};
    if (menuName == u"Wood")
        return {"#5a3a22", "#6e4a2e", "#f1e2c8", "#2a1a0c", "#8b5e34", "#fff1dc", "#c7832f", "#1d1006", "#3e2615", "#f6d7a7", 2};
    if (menuName == u"BlueIce")
        return {"#dff1fb", "#eef8fd", "#ffffff", "#0d3a52", "#bfe3f5", "#0d3a52", "#29a3d8", "#ffffff", "#6cc3e8", "#06304a", 10};
    // Opus: charcoal with an orange accent.
    return {"#2b2b2e", "#36363a", "#1f1f22", "#e9e9ea", "#45454a", "#f2f2f2", "#e07a1f", "#1a1206", "#e07a1f", "#1a1206", 4};
}

bool darkWindow(const Colours &c)
{
    return QColor(QLatin1String(c.window)).lightness() < 128;
}

// Every other grid row: the entry colour moved a little towards the text colour.
QString alternateRow(const Colours &c)
{
    const QColor base(QLatin1String(c.base)), text(QLatin1String(c.text));
    const auto mix = [](int a, int b) { return (a * 92 + b * 8) / 100; };
    return QColor(mix(base.red(), text.red()), mix(base.green(), text.green()), mix(base.blue(), text.blue()))
        .name();
}

QString sheet(const Colours &c)
{
    // Labels on the window colour need the text colour that reads on it.
    const QString windowText = darkWindow(c) ? QStringLiteral("#f2f2f2") : QString::fromLatin1(c.text);
    QString s = QStringLiteral(R"(
QMainWindow, QDialog { background: %1; }
QLabel, QCheckBox, QRadioButton { color: %12; }
QTabWidget::pane { border: 1px solid %9; background: %2; border-radius: %11px; }
QTabWidget > QWidget { background: %2; }
QTabBar::tab { background: %5; color: %6; padding: 6px 14px; border: 1px solid %9;
               border-bottom: none; border-top-left-radius: %11px; border-top-right-radius: %11px; }
QTabBar::tab:selected { background: %9; color: %10; }
QGroupBox { border: 1px solid %9; border-radius: %11px; margin-top: 14px; padding-top: 6px; color: %12; }
QGroupBox::title { subcontrol-origin: margin; left: 10px; padding: 0 4px; color: %12; }
QPushButton, QToolButton { background: %5; color: %6; border: 1px solid %9; border-radius: %11px; padding: 4px 12px; }
QPushButton:hover, QToolButton:hover { border-color: %7; }
QPushButton:checked, QToolButton:checked, QPushButton:pressed { background: %7; color: %8; }
QPushButton:disabled, QToolButton:disabled { color: gray; }
QLineEdit, QPlainTextEdit, QTextEdit, QListWidget, QTableView, QComboBox {
    background: %3; color: %4; border: 1px solid %9; border-radius: 2px;
    selection-background-color: %7; selection-color: %8; }
QTableView { alternate-background-color: %13; gridline-color: %9; }
QHeaderView::section { background: %9; color: %10; padding: 3px 6px; border: none; border-right: 1px solid %2; }
QMenuBar { background: %1; color: %12; }
QMenuBar::item:selected, QMenu::item:selected { background: %7; color: %8; }
QMenu { background: %2; color: %4; border: 1px solid %9; }
QStatusBar { background: %1; color: %12; }
QProgressBar { border: 1px solid %9; border-radius: %11px; background: %3; color: %4; text-align: center; }
QLineEdit[echoMode="2"] { lineedit-password-character: 42; }
QProgressBar::chunk { background: %7; border-radius: %11px; }
)");
    return s.arg(QLatin1String(c.window), QLatin1String(c.panel), QLatin1String(c.base), QLatin1String(c.text),
                 QLatin1String(c.button), QLatin1String(c.buttonText), QLatin1String(c.highlight),
                 QLatin1String(c.highlightText), QLatin1String(c.accent))
        .arg(QLatin1String(c.accentText))
        .arg(c.radius)
        .arg(windowText)
        .arg(alternateRow(c));
}

QPalette paletteFor(const Colours &c)
{
    QPalette p;
    const QColor window(QLatin1String(c.window));
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, darkWindow(c) ? QColor(0xf2, 0xf2, 0xf2) : QColor(QLatin1String(c.text)));
    p.setColor(QPalette::Base, QColor(QLatin1String(c.base)));
    p.setColor(QPalette::AlternateBase, QColor(alternateRow(c)));
    p.setColor(QPalette::Text, QColor(QLatin1String(c.text)));
    p.setColor(QPalette::Button, QColor(QLatin1String(c.button)));
    p.setColor(QPalette::ButtonText, QColor(QLatin1String(c.buttonText)));
    p.setColor(QPalette::Highlight, QColor(QLatin1String(c.highlight)));
    p.setColor(QPalette::HighlightedText, QColor(QLatin1String(c.highlightText)));
    p.setColor(QPalette::ToolTipBase, QColor(QLatin1String(c.panel)));
    p.setColor(QPalette::ToolTipText, QColor(QLatin1String(c.text)));
    return p;
}
} // namespace

const QList<Skin> &all()
{
    static const QList<Skin> skins = [] {
        QList<Skin> list;
        for (const char *name : {"Opus", "Snow Leopard", "NotesWood", "Nautilus", "Wood", "BlueIce"})
            list.append({QLatin1String(name), QLatin1String(name) + SharedConfig::InternalSkinSuffix});
        return list;
    }();
    return skins;
}

QString menuNameFor(const QString &skinName)
{
    QString bare = SharedConfig::bareSkinName(skinName);
    if (bare == u"Notes Wood") // an older spelling of the same theme
        bare = QStringLiteral("NotesWood");
    for (const Skin &skin : all()) {
        if (skin.menuName == bare && skinName.endsWith(SharedConfig::InternalSkinSuffix))
            return skin.menuName;
    }
    return {};
}

QString styleSheetFor(const QString &skinName)
{
    return sheet(coloursFor(menuNameFor(skinName)));
}

void useCjkCapableFont(QApplication &app)
{
    QFont font = app.font();
    font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans CJK SC")});
    app.setFont(font);
}

void apply(QApplication &app, const QString &skinName)
{
    const Colours colours = coloursFor(menuNameFor(skinName));
    if (QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        app.setStyle(fusion);
    app.setPalette(paletteFor(colours));
    app.setStyleSheet(sheet(colours));
}

} // namespace Skins
