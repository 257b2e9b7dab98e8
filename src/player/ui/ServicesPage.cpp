#include "player/ui/ServicesPage.h"

#include "player/services/ServiceCall.h"
#include "player/services/ServiceTexts.h"
#include "player/ui/ScreenLayout.h"

#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
QLabel *caption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setProperty("caption", true);
    return label;
}

QLabel *statusLine(const QString &name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setProperty("heading", true);
    return label;
}

QPushButton *button(const QString &name, const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}
} // namespace

ServicesPage::ServicesPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Panel_QT"));
    auto *outer = new QVBoxLayout(this);
    PageControl_Jius = new QTabWidget(this);
    PageControl_Jius->setObjectName(QStringLiteral("PageControl_Jius"));
    outer->addWidget(PageControl_Jius);

    // Wine Call: menu on top, the order's lines left, their quantities right.
    TabSheet_Jius = new QWidget;
    TabSheet_Jius->setObjectName(QStringLiteral("TabSheet_Jius"));
    auto *wine = new QGridLayout(TabSheet_Jius);
    Label_Menu = caption(QStringLiteral("Drinks"), TabSheet_Jius);
    ComboBox_JIUS = new QComboBox(TabSheet_Jius);
    ComboBox_JIUS->setObjectName(QStringLiteral("ComboBox_JIUS"));
    Label_Order = caption(QStringLiteral("Your order"), TabSheet_Jius);
    ListBox_Jius1 = new QListWidget(TabSheet_Jius);
    ListBox_Jius1->setObjectName(QStringLiteral("ListBox_Jius1"));
    QString quantityCaption = ServiceTexts::QuantityCaption;
    quantityCaption.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    Label_Quantity = caption(quantityCaption, TabSheet_Jius);
    Label_Quantity->setAlignment(Qt::AlignCenter);
    ListBox_Jius2 = new QListWidget(TabSheet_Jius);
    ListBox_Jius2->setObjectName(QStringLiteral("ListBox_Jius2"));
    Button_Jius_Add = button(QStringLiteral("Button_Jius_Add"), QStringLiteral("+"), TabSheet_Jius);
    Button_Jius_Down = button(QStringLiteral("Button_Jius_Down"), QStringLiteral("-"), TabSheet_Jius);
    Button_JiusYC = button(QStringLiteral("Button_JiusYC"), QStringLiteral("Del"), TabSheet_Jius);
    Button_JSsend = button(QStringLiteral("Button_JSsend"), QStringLiteral("&Send"), TabSheet_Jius);
    Label_Jius = statusLine(QStringLiteral("Label_Jius"), TabSheet_Jius);

    wine->addWidget(Label_Menu, 0, 0);
    wine->addWidget(ComboBox_JIUS, 1, 0);
    wine->addWidget(Label_Order, 2, 0);
    wine->addWidget(Label_Quantity, 0, 1, 3, 1, Qt::AlignBottom);
    wine->addWidget(ListBox_Jius1, 3, 0, 4, 1);
    wine->addWidget(ListBox_Jius2, 3, 1, 4, 1);
    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {Button_Jius_Add, Button_Jius_Down, Button_JiusYC})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(Button_JSsend);
    wine->addLayout(buttons, 3, 2, 4, 1);
    wine->addWidget(Label_Jius, 7, 0, 1, 3);
    wine->setColumnStretch(0, 5);
    wine->setColumnStretch(1, 1);
    wine->setColumnStretch(2, 1);
    wine->setRowStretch(3, 1);
    PageControl_Jius->addTab(TabSheet_Jius, ServiceTexts::WineTab);

    // Call Service Desk: a ready-made message or one's own, and Send.
    TabSheet_HJ = new QWidget;
    TabSheet_HJ->setObjectName(QStringLiteral("TabSheet_HJ"));
    auto *call = new QGridLayout(TabSheet_HJ);
    Label_Ready = caption(QStringLiteral("Ready-made messages"), TabSheet_HJ);
    ComboBox_QT_HJ = new QComboBox(TabSheet_HJ);
    ComboBox_QT_HJ->setObjectName(QStringLiteral("ComboBox_QT_HJ"));
    Label_Message = caption(QStringLiteral("Message"), TabSheet_HJ);
    Edit_QT_HJ = new QLineEdit(TabSheet_HJ);
    Edit_QT_HJ->setObjectName(QStringLiteral("Edit_QT_HJ"));
    Edit_QT_HJ->setMaxLength(ServiceCall::MaxLength);
    Button_HJ_zt = button(QStringLiteral("Button_HJ_zt"), QStringLiteral("&Send"), TabSheet_HJ);
    Label_QT_HJts = statusLine(QStringLiteral("Label_QT_HJts"), TabSheet_HJ);
    call->addWidget(Label_Ready, 0, 0, 1, 2);
    call->addWidget(ComboBox_QT_HJ, 1, 0, 1, 2);
    call->addWidget(Label_Message, 2, 0, 1, 2);
    call->addWidget(Edit_QT_HJ, 3, 0);
    call->addWidget(Button_HJ_zt, 3, 1);
    call->addWidget(Label_QT_HJts, 4, 0, 1, 2);
    call->setColumnStretch(0, 5);
    call->setColumnStretch(1, 1);
    call->setRowStretch(5, 1);
    PageControl_Jius->addTab(TabSheet_HJ, ServiceTexts::CallTab);
    ComboBox_JIUS->installEventFilter(this);
    ComboBox_QT_HJ->installEventFilter(this);
}

bool ServicesPage::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && (watched == ComboBox_JIUS || watched == ComboBox_QT_HJ)) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            static_cast<QComboBox *>(watched)->showPopup();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ServicesPage::applyLayout(const ScreenLayout &l)
{
    const int margin = l.scaleV(40);
    layout()->setContentsMargins(margin * 2, margin, margin * 2, margin);
    for (QWidget *tab : {TabSheet_Jius, TabSheet_HJ}) {
        tab->layout()->setContentsMargins(margin, margin / 2, margin, margin / 2);
        tab->layout()->setSpacing(l.scaleV(14));
    }
    QFont tabFont = font();
    tabFont.setPixelSize(l.buttonFontPx);
    PageControl_Jius->tabBar()->setFont(tabFont);

    QFont text = font();
    text.setPixelSize(l.gridFontPx);
    for (QWidget *w :
         std::initializer_list<QWidget *>{ComboBox_JIUS, ListBox_Jius1, ListBox_Jius2, ComboBox_QT_HJ, Edit_QT_HJ,
                                          Label_Menu, Label_Order, Label_Quantity, Label_Ready, Label_Message})
        w->setFont(text);
    QFont status = text;
    status.setBold(true);
    Label_Jius->setFont(status);
    Label_QT_HJts->setFont(status);

    QFont buttonFont = font();
    buttonFont.setPixelSize(l.buttonFontPx);
    buttonFont.setBold(true);
    const QSize buttonSize(l.scaleV(120), l.scaleV(56));
    for (QPushButton *b : {Button_Jius_Add, Button_Jius_Down, Button_JiusYC, Button_JSsend, Button_HJ_zt}) {
        b->setFont(buttonFont);
        b->setFixedSize(buttonSize);
    }
    Edit_QT_HJ->setMinimumHeight(l.scaleV(56));
    ComboBox_JIUS->setMinimumHeight(l.scaleV(48));
    ComboBox_QT_HJ->setMinimumHeight(l.scaleV(48));
}
