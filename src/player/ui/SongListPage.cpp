#include "player/ui/SongListPage.h"

#include "player/core/ScreenLayout.h"
#include "player/ui/PlayerGrid.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

SongListPage::SongListPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("PanelVCDGQ"));
    LABMC = new QLabel(this);
    LABMC->setObjectName(QStringLiteral("LABMC"));
    LABMC->setTextFormat(Qt::PlainText);
    cD8B1G1r2id1 = PlayerGrid::create(this, QStringLiteral("cD8B1G1r2id1"));
    FlatPanel3 = new QWidget(this);
    FlatPanel3->setObjectName(QStringLiteral("FlatPanel3"));
    FlatButton2_PageUp = new QPushButton(QStringLiteral("Page Up"), FlatPanel3);
    FlatButton2_PageUp->setObjectName(QStringLiteral("FlatButton2_PageUp"));
    FlatButton2_PageUp->setFocusPolicy(Qt::NoFocus);
    FlatButton2_PageDn = new QPushButton(QStringLiteral("Page Dn"), FlatPanel3);
    FlatButton2_PageDn->setObjectName(QStringLiteral("FlatButton2_PageDn"));
    FlatButton2_PageDn->setFocusPolicy(Qt::NoFocus);
    DBGrid2 = PlayerGrid::create(this, QStringLiteral("DBGrid2"));
    bottomBar = new QWidget(this);
    DBText2 = new QLabel(bottomBar);
    DBText2->setObjectName(QStringLiteral("DBText2"));
    DBText2->setTextFormat(Qt::PlainText);
    DBText1 = new QLabel(bottomBar);
    DBText1->setObjectName(QStringLiteral("DBText1"));
    DBText1->hide();
    Button_Vcdgq_Del = new QPushButton(QStringLiteral("Remove"), bottomBar);
    Button_Vcdgq_Del->setObjectName(QStringLiteral("Button_Vcdgq_Del"));
    Button_Vcdgq_Del->setFocusPolicy(Qt::NoFocus);
}

void SongListPage::applyLayout(const ScreenLayout &l)
{
    LABMC->setGeometry(l.listHeader);
    QFont headerFont = font();
    headerFont.setPixelSize(l.padFontPx);
    LABMC->setFont(headerFont);
    cD8B1G1r2id1->setGeometry(l.songGrid);
    PlayerGrid::applyLayout(cD8B1G1r2id1, l, {l.songCodeColumn});
    FlatPanel3->setGeometry(l.middleColumn);
    FlatButton2_PageUp->setGeometry(l.pageUpButton);
    FlatButton2_PageDn->setGeometry(l.pageDownButton);
    QFont buttonFont = font();
    buttonFont.setPixelSize(l.buttonFontPx);
    buttonFont.setBold(true);
    FlatButton2_PageUp->setFont(buttonFont);
    FlatButton2_PageDn->setFont(buttonFont);
    DBGrid2->setGeometry(l.selectedGrid);
    PlayerGrid::applyLayout(DBGrid2, l, {l.selectedNoColumn});
    bottomBar->setGeometry(l.listBottomBar);
    DBText2->setGeometry(l.artistLine);
    DBText2->setFont(headerFont);
    Button_Vcdgq_Del->setGeometry(l.removeButton);
    Button_Vcdgq_Del->setFont(buttonFont);
}
