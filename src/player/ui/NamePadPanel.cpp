#include "player/ui/NamePadPanel.h"

#include "player/core/NamePad.h"
#include "player/core/ScreenLayout.h"

#include <QLineEdit>
#include <QPushButton>

NamePadPanel::NamePadPanel(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Panel_PY"));
    Edit_PY = new QLineEdit(this);
    Edit_PY->setObjectName(QStringLiteral("Edit_PY"));
    Edit_PY->setMaxLength(NamePad::MaxLength);
    Button_PY_OK = new QPushButton(QStringLiteral("Enter"), this);
    Button_PY_OK->setObjectName(QStringLiteral("Button_PY_OK"));
    Button_PY_OK->setFocusPolicy(Qt::NoFocus);
    Edit_PY1 = new QLineEdit(this);
    Edit_PY1->setObjectName(QStringLiteral("Edit_PY1"));
    Edit_PY1->setPlaceholderText(QStringLiteral("01 - 26"));
    for (int i = 0; i < 26; ++i) {
        const QChar letter(u'A' + i);
        auto *button = new QPushButton(QStringLiteral("%1 %2").arg(i + 1, 2, 10, QLatin1Char('0')).arg(letter), this);
        button->setObjectName(QStringLiteral("Button_PY%1").arg(i + 1));
        button->setToolTip(QString(letter));
        button->setFocusPolicy(Qt::NoFocus);
        letters[i] = button;
    }
    Button_PY_Space = new QPushButton(QStringLiteral("Space"), this);
    Button_PY_Space->setObjectName(QStringLiteral("Button_PY_Space"));
    Button_PY_Space->setFocusPolicy(Qt::NoFocus);
    Button_PY_CL = new QPushButton(QStringLiteral("Clear"), this);
    Button_PY_CL->setObjectName(QStringLiteral("Button_PY_CL"));
    Button_PY_CL->setFocusPolicy(Qt::NoFocus);
}

void NamePadPanel::applyLayout(const ScreenLayout &l)
{
    QFont editFont = font();
    editFont.setPixelSize(l.padFontPx);
    Edit_PY->setGeometry(l.nameEdit);
    Edit_PY->setFont(editFont);
    Edit_PY1->setGeometry(l.nameRemoteBox);
    Edit_PY1->setFont(editFont);
    QFont buttonFont = font();
    buttonFont.setPixelSize(l.buttonFontPx + l.buttonFontPx / 4);
    buttonFont.setBold(true);
    Button_PY_OK->setGeometry(l.nameEnter);
    Button_PY_OK->setFont(buttonFont);
    for (int i = 0; i < 26; ++i) {
        letters[i]->setGeometry(l.nameLetters[i].adjusted(2, 2, -2, -2));
        letters[i]->setFont(buttonFont);
    }
    Button_PY_Space->setGeometry(l.nameSpace.adjusted(2, 2, -2, -2));
    Button_PY_Space->setFont(buttonFont);
    Button_PY_CL->setGeometry(l.nameClear.adjusted(2, 2, -2, -2));
    Button_PY_CL->setFont(buttonFont);
}
