#include "player/ui/PlayListPage.h"

#include "player/core/ScreenLayout.h"
#include "player/session/PlayerTexts.h"
#include "player/ui/PlayerGrid.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

PlayListPage::PlayListPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("PanelGQList"));
    epGrid_List = PlayerGrid::create(this, QStringLiteral("epGrid_List"));
    bar = new QWidget(this);
    const auto button = [this](const QString &caption, const QString &name) {
        auto *b = new QPushButton(caption, bar);
        b->setObjectName(name);
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    Button_Save = button(QStringLiteral("SaveList"), QStringLiteral("Button_Save"));
    Button_Load = button(QStringLiteral("LoadList"), QStringLiteral("Button_Load"));
    Button_Top = button(QStringLiteral("Top"), QStringLiteral("Button_Top"));
    Button_Up = button(QStringLiteral("Up"), QStringLiteral("Button_Up"));
    Button_Next = button(QStringLiteral("Next"), QStringLiteral("Button_Next"));
    Button_Down = button(QStringLiteral("Bottom"), QStringLiteral("Button_Down"));
    FlatPanel_Save_Load = new QWidget(bar);
    FlatPanel_Save_Load->setObjectName(QStringLiteral("FlatPanel_Save_Load"));
    FlatPanel_Save_Load->setAttribute(Qt::WA_StyledBackground);
    Label_Infor = new QLabel(PlayerTexts::CodePrompt, FlatPanel_Save_Load);
    Label_Infor->setObjectName(QStringLiteral("Label_Infor"));
    Edit_Tel = new QLineEdit(FlatPanel_Save_Load);
    Edit_Tel->setObjectName(QStringLiteral("Edit_Tel"));
    Button_OK = new QPushButton(PlayerTexts::SaveCaption, FlatPanel_Save_Load);
    Button_OK->setObjectName(QStringLiteral("Button_OK"));
    Button_OK->setFocusPolicy(Qt::NoFocus);
    FlatPanel_Save_Load->hide();
}

void PlayListPage::applyLayout(const ScreenLayout &l)
{
    epGrid_List->setGeometry(l.playGrid);
    PlayerGrid::applyLayout(epGrid_List, l, {l.playNoColumn, l.playArtistColumn});
    bar->setGeometry(l.playBar);
    QFont buttonFont = font();
    buttonFont.setPixelSize(l.buttonFontPx);
    buttonFont.setBold(true);
    const std::pair<QPushButton *, QRect> places[] = {
        {Button_Save, l.saveButton}, {Button_Load, l.loadButton}, {Button_Top, l.topButton},
        {Button_Up, l.upButton},     {Button_Next, l.nextButton}, {Button_Down, l.bottomButton},
    };
    for (const auto &[b, r] : places) {
        b->setGeometry(r.adjusted(2, 2, -2, -2));
        b->setFont(buttonFont);
    }
    FlatPanel_Save_Load->setGeometry(l.saveLoadPanel);
    Label_Infor->setGeometry(l.saveLoadPrompt);
    Edit_Tel->setGeometry(l.saveLoadCode);
    Button_OK->setGeometry(l.saveLoadConfirm);
    Button_OK->setFont(buttonFont);
    QFont small = font();
    small.setPixelSize(l.scaleV(16));
    Label_Infor->setFont(small);
    QFont editFont = font();
    editFont.setPixelSize(l.scaleV(20));
    Edit_Tel->setFont(editFont);
}
