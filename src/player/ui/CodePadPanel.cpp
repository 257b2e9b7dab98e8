#include "player/ui/CodePadPanel.h"

#include "player/core/ScreenLayout.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

CodePadPanel::CodePadPanel(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Panel_BH"));
    block = new QWidget(this);
    Lab_bh1 = new QLabel(block);
    Lab_bh1->setObjectName(QStringLiteral("Lab_bh1"));
    Lab_bh1->setAlignment(Qt::AlignCenter);
    Lab_bh2 = new QLabel(block);
    Lab_bh2->setObjectName(QStringLiteral("Lab_bh2"));
    Lab_bh2->setAlignment(Qt::AlignCenter);
    Lab_bh2->setTextFormat(Qt::PlainText);
    for (int i = 0; i < 10; ++i) {
        const int digit = (i + 1) % 10;
        auto *button = new QPushButton(QString::number(digit), block);
        button->setObjectName(QStringLiteral("Button_bh%1").arg(digit));
        button->setToolTip(QString::number(i + 1)); // the hint; "10" stands for 0
        button->setFocusPolicy(Qt::NoFocus);
        digits[i] = button;
    }
    Button_bh_ok = new QPushButton(QStringLiteral("Enter"), this);
    Button_bh_ok->setObjectName(QStringLiteral("Button_bh_ok"));
    Button_bh_ok->setFocusPolicy(Qt::NoFocus);
    Button_bh_del = new QPushButton(QStringLiteral("Clear"), this);
    Button_bh_del->setObjectName(QStringLiteral("Button_bh_del"));
    Button_bh_del->setFocusPolicy(Qt::NoFocus);
    LabelbhTS = new QLabel(QStringLiteral("PLease Enter Song Code\nEg:00008"), this);
    LabelbhTS->setObjectName(QStringLiteral("LabelbhTS"));
    LabelbhTS->setAlignment(Qt::AlignCenter);
    Edit_bh = new QLineEdit(this);
    Edit_bh->setObjectName(QStringLiteral("Edit_bh"));
    Edit_bh->setGeometry(0, 0, 1, 1);
    Edit_bh->setFrame(false);
}

void CodePadPanel::applyLayout(const ScreenLayout &l)
{
    block->setGeometry(l.codeBlock);
    Lab_bh1->setGeometry(l.codeTyped);
    Lab_bh2->setGeometry(l.codeSongName);
    QFont big = font();
    big.setPixelSize(l.bigFontPx);
    big.setBold(true);
    Lab_bh1->setFont(big);
    QFont name = font();
    name.setPixelSize(l.padFontPx + l.padFontPx / 3);
    Lab_bh2->setFont(name);
    QFont digitFont = font();
    digitFont.setPixelSize(l.bigFontPx * 3 / 4);
    digitFont.setBold(true);
    for (int i = 0; i < 10; ++i) {
        digits[i]->setGeometry(l.codeDigits[i]);
        digits[i]->setFont(digitFont);
    }
    QFont sideFont = font();
    sideFont.setPixelSize(l.padFontPx);
    sideFont.setBold(true);
    Button_bh_del->setGeometry(l.codeClear);
    Button_bh_del->setFont(sideFont);
    Button_bh_ok->setGeometry(l.codeEnter);
    Button_bh_ok->setFont(sideFont);
    LabelbhTS->setGeometry(l.codeHint);
    QFont hint = font();
    hint.setPixelSize(l.buttonFontPx);
    LabelbhTS->setFont(hint);
}
