/*
 * Builds the services page with two tabs, a drinks order and a call to the service desk, and
 * drives it with a remote control's arrows and Enter. The constructor creates every control with
 * an object name and installs the page as event filter on the tab bar and on each input control.
 * eventFilter passes plain key presses to remoteKey, which moves focus along a fixed map per
 * control, clicks buttons on Enter, and emits quantityStep for Up/Down in the quantity list. No
 * layout manager is used; applyLayout sets every font and rectangle from a ScreenLayout.
 */
#include "player/ui/ServicesPage.h"

#include "player/core/ScreenLayout.h"
#include "player/services/ServiceCall.h"
#include "player/services/ServiceTexts.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>

namespace {
// Plain text stops the label from reading its text as markup; the "caption" property is there for
// the style sheet to select.
QLabel *caption(const QString &name, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setProperty("caption", true);
    return label;
}

// Starts empty and sits bottom-left; the "heading" property is for the style sheet.
QLabel *statusLine(const QString &name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setProperty("heading", true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    return label;
}

QPushButton *button(const QString &name, const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    return b;
}

QListWidget *list(const QString &name, QWidget *parent)
{
    auto *l = new QListWidget(parent);
    l->setObjectName(name);
    l->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return l;
}

// Accepts both the main Return key and the keypad Enter.
bool isEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Returns a copy of base with only the pixel size and weight changed.
QFont pixelFont(const QFont &base, int px, bool bold)
{
    QFont f = base;
    f.setPixelSize(px);
    f.setBold(bold);
    return f;
}
} // namespace

ServicesPage::ServicesPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Panel_QT"));
    PageControl_Jius = new QTabWidget(this);
    PageControl_Jius->setObjectName(QStringLiteral("PageControl_Jius"));

    // Wine Call: the chooser over the order's lines, "Del", the quantities, "+" and "-".
    TabSheet_Jius = new QWidget;
    TabSheet_Jius->setObjectName(QStringLiteral("TabSheet_Jius"));
    ComboBox_JIUS = new QComboBox(TabSheet_Jius);
    ComboBox_JIUS->setObjectName(QStringLiteral("ComboBox_JIUS"));
    ListBox_Jius1 = list(QStringLiteral("ListBox_Jius1"), TabSheet_Jius);
    // Windows line breaks in the text are turned into plain newlines before the label shows them.
    QString quantityCaption = ServiceTexts::QuantityCaption;
    quantityCaption.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    Label_Quantity = caption(QStringLiteral("Label_Quantity"), quantityCaption, TabSheet_Jius);
    Label_Quantity->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    ListBox_Jius2 = list(QStringLiteral("ListBox_Jius2"), TabSheet_Jius);
    Button_JiusYC = button(QStringLiteral("Button_JiusYC"), QStringLiteral("Del"), TabSheet_Jius);
    Button_Jius_Add = button(QStringLiteral("Button_Jius_Add"), QStringLiteral("+"), TabSheet_Jius);
    Button_Jius_Down = button(QStringLiteral("Button_Jius_Down"), QStringLiteral("-"), TabSheet_Jius);
    // The "&" gives an Alt mnemonic; eventFilter lets Alt presses through so it still works.
    Button_JSsend = button(QStringLiteral("Button_JSsend"), QStringLiteral("&Send"), TabSheet_Jius);
    Label_Jius = statusLine(QStringLiteral("Label_Jius"), TabSheet_Jius);
    PageControl_Jius->addTab(TabSheet_Jius, ServiceTexts::WineTab);

    // Call Service Desk: a ready-made message or one's own, and Send.
    TabSheet_HJ = new QWidget;
    TabSheet_HJ->setObjectName(QStringLiteral("TabSheet_HJ"));
    Label_Information = caption(QStringLiteral("Label_Information"), QStringLiteral("Information:"), TabSheet_HJ);
    Label_Information->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    ComboBox_QT_HJ = new QComboBox(TabSheet_HJ);
    ComboBox_QT_HJ->setObjectName(QStringLiteral("ComboBox_QT_HJ"));
    Edit_QT_HJ = new QLineEdit(TabSheet_HJ);
    Edit_QT_HJ->setObjectName(QStringLiteral("Edit_QT_HJ"));
    Edit_QT_HJ->setMaxLength(ServiceCall::MaxLength);
    Button_HJ_zt = button(QStringLiteral("Button_HJ_zt"), QStringLiteral("&Send"), TabSheet_HJ);
    Label_QT_HJts = statusLine(QStringLiteral("Label_QT_HJts"), TabSheet_HJ);
    PageControl_Jius->addTab(TabSheet_HJ, ServiceTexts::CallTab);

    // The name and the "remoteFocus" property set in eventFilter let the style sheet address this
    // bar.
    PageControl_Jius->tabBar()->setObjectName(QStringLiteral("TabBar_Jius"));
    PageControl_Jius->tabBar()->setFocusPolicy(Qt::StrongFocus);
    // Each control here is filtered and can take focus from the arrows. A control missing from
    // this list would keep its native key handling and never reach remoteKey.
    for (QWidget *control : std::initializer_list<QWidget *>{
             PageControl_Jius->tabBar(), ComboBox_JIUS, ListBox_Jius1, Button_JiusYC, ListBox_Jius2, Button_Jius_Add,
             Button_Jius_Down, Button_JSsend, ComboBox_QT_HJ, Edit_QT_HJ, Button_HJ_zt}) {
        control->setFocusPolicy(Qt::StrongFocus);
        control->installEventFilter(this);
    }
}

bool ServicesPage::eventFilter(QObject *watched, QEvent *event)
{
    QTabBar *tabs = PageControl_Jius->tabBar();
    // A changed property is not restyled until the style unpolishes and repolishes the widget.
    if (watched == tabs && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        // The style sheet marks the chosen tab more strongly while the bar has the focus.
        tabs->setProperty("remoteFocus", event->type() == QEvent::FocusIn);
        tabs->style()->unpolish(tabs);
        tabs->style()->polish(tabs);
        tabs->update();
    }
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Alt and Ctrl combinations skip the remote map so mnemonics and shortcuts still reach Qt.
        if (key->modifiers() & (Qt::AltModifier | Qt::ControlModifier))
            return QWidget::eventFilter(watched, event);
        // Returning true swallows the key; otherwise the control handles it as usual.
        if (remoteKey(static_cast<QWidget *>(watched), key->key()))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

// With nothing chosen, currentIndex is -1, so the highlight starts at row 0.
void ServicesPage::openList(QComboBox *chooser)
{
    chooser->showPopup();
    // The arrows start from what was chosen last, or from the first entry.
    chooser->view()->setCurrentIndex(chooser->model()->index(std::max(0, chooser->currentIndex()), 0));
}

// Hidden targets, such as controls on the other tab, are ignored. The key is still consumed
// because go returns true.
void ServicesPage::moveFocus(QWidget *to)
{
    if (to && to->isVisible())
        to->setFocus(Qt::TabFocusReason);
}

// Returns true when the key was used here; any key it returns false for goes on to the control.
bool ServicesPage::remoteKey(QWidget *control, int key)
{
    QTabBar *tabs = PageControl_Jius->tabBar();
    const bool up = key == Qt::Key_Up;
    const bool down = key == Qt::Key_Down;
    const bool left = key == Qt::Key_Left;
    const bool right = key == Qt::Key_Right;
    const bool enter = isEnter(key);
    // Where each arrow leads from a control; a null target leaves the key to the control.
    const auto go = [&](QWidget *onUp, QWidget *onDown, QWidget *onLeft, QWidget *onRight) {
        QWidget *to = up ? onUp : down ? onDown : left ? onLeft : right ? onRight : nullptr;
        if (!to)
            return false;
        moveFocus(to);
        return true;
    };
    // Only Enter clicks; other keys fall through to go.
    const auto press = [&](QPushButton *b) {
        if (!enter)
            return false;
        b->click();
        return true;
    };

    // Enter and Down both lead to the chooser on the visible tab; Up has no target from the bar.
    if (control == tabs) {
        // Left and Right stay with the bar: they choose the tab.
        QWidget *first =
            PageControl_Jius->currentWidget() == TabSheet_Jius ? static_cast<QWidget *>(ComboBox_JIUS) : ComboBox_QT_HJ;
        if (enter) {
            moveFocus(first);
            return true;
        }
        return go(nullptr, first, nullptr, nullptr);
    }

    // The choosers: Enter opens the list, Up goes to the tabs.
    if (control == ComboBox_JIUS || control == ComboBox_QT_HJ) {
        if (enter) {
            openList(static_cast<QComboBox *>(control));
            return true;
        }
        // From the drinks chooser, Right jumps to Del. The call chooser maps only Up and Down.
        return control == ComboBox_JIUS ? go(tabs, ListBox_Jius1, nullptr, Button_JiusYC)
                                        : go(tabs, Edit_QT_HJ, nullptr, nullptr);
    }

    // Wine Call.
    if (control == ListBox_Jius1) {
        // No current row (-1) counts as the top, so Up leaves to the chooser. On an empty list
        // last is -1, so Down leaves to Send. Between the ends go returns false and the list moves
        // its own row.
        const int row = ListBox_Jius1->currentRow();
        const int last = ListBox_Jius1->count() - 1;
        if (enter) {
            // Enter takes the chosen line to its quantity.
            moveFocus(ListBox_Jius2);
            return true;
        }
        // Up and Down walk the lines and leave the list past its ends.
        return go(row <= 0 ? ComboBox_JIUS : nullptr, row >= last ? Button_JSsend : nullptr, nullptr, Button_JiusYC);
    }
    if (control == Button_JiusYC)
        return press(Button_JiusYC) || go(ComboBox_JIUS, Button_JSsend, ListBox_Jius1, ListBox_Jius2);
    // Up and Down never move this list's own row; they ask for a quantity step of +1 or -1.
    if (control == ListBox_Jius2) {
        if (up || down) {
            emit quantityStep(up ? 1 : -1);
            return true;
        }
        if (enter) {
            moveFocus(ListBox_Jius1);
            return true;
        }
        return go(nullptr, nullptr, Button_JiusYC, Button_Jius_Add);
    }
    if (control == Button_Jius_Add)
        return press(Button_Jius_Add) || go(ComboBox_JIUS, Button_Jius_Down, ListBox_Jius2, nullptr);
    if (control == Button_Jius_Down)
        return press(Button_Jius_Down) || go(Button_Jius_Add, Button_JSsend, ListBox_Jius2, nullptr);
    if (control == Button_JSsend)
        return press(Button_JSsend) || go(ListBox_Jius1, nullptr, nullptr, Button_JiusYC);

    // Call Service Desk.
    if (control == Edit_QT_HJ) {
        // Enter sends what was typed; Left and Right move in the text.
        if (enter) {
            // Left and Right fall through, so they move the cursor in the text.
            Button_HJ_zt->click();
            return true;
        }
        return go(ComboBox_QT_HJ, Button_HJ_zt, nullptr, nullptr);
    }
    if (control == Button_HJ_zt)
        return press(Button_HJ_zt) || go(Edit_QT_HJ, nullptr, nullptr, nullptr);
    // Any other control keeps its own handling.
    return false;
}

// The tab font is 1.25 times the button font (24 px gives 30 px). The + and - signs use 1.5 times
// the pad font (20 px gives 30 px).
void ServicesPage::applyLayout(const ScreenLayout &l)
{
    PageControl_Jius->setGeometry(l.servicesTabs);
    PageControl_Jius->tabBar()->setFont(pixelFont(font(), l.buttonFontPx + l.buttonFontPx / 4, true));

    const QFont text = pixelFont(font(), l.gridFontPx, false);
    for (QWidget *w :
         std::initializer_list<QWidget *>{ComboBox_JIUS, ListBox_Jius1, ListBox_Jius2, ComboBox_QT_HJ, Edit_QT_HJ})
        w->setFont(text);
    const QFont captionFont = pixelFont(font(), l.padFontPx, true);
    Label_Quantity->setFont(captionFont);
    Label_Information->setFont(captionFont);
    Label_Jius->setFont(captionFont);
    Label_QT_HJts->setFont(captionFont);
    const QFont buttonFont = pixelFont(font(), l.buttonFontPx, true);
    for (QPushButton *b : {Button_JiusYC, Button_JSsend, Button_HJ_zt})
        b->setFont(buttonFont);
    const QFont signFont = pixelFont(font(), l.padFontPx * 3 / 2, true);
    Button_Jius_Add->setFont(signFont);
    Button_Jius_Down->setFont(signFont);

    // Each control is paired with its rectangle from the layout, so a control added to the page
    // needs an entry here.
    const std::pair<QWidget *, QRect> places[] = {
        {ComboBox_JIUS, l.drinksChooser},    {Label_Jius, l.drinksStatus},
        {ListBox_Jius1, l.orderList},        {Button_JiusYC, l.deleteButton},
        {Label_Quantity, l.quantityCaption}, {ListBox_Jius2, l.quantityList},
        {Button_Jius_Add, l.plusButton},     {Button_Jius_Down, l.minusButton},
        {Button_JSsend, l.drinksSend},       {Label_Information, l.informationLabel},
        {ComboBox_QT_HJ, l.callChooser},     {Label_QT_HJts, l.callStatus},
        {Edit_QT_HJ, l.messageBox},          {Button_HJ_zt, l.callSend},
    };
    for (const auto &[control, place] : places)
        control->setGeometry(place);
}
