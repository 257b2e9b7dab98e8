#include "player/ui/HomePage.h"

#include "player/ui/ScreenLayout.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

HomePage::HomePage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("PanelMain"));
    heading = new QLabel(QStringLiteral("SELECT SONG BY:"), this);
    heading->setAlignment(Qt::AlignCenter);
    heading->setProperty("heading", true);
    const char *names[] = {"SEARCH CODE", "MEDIA NAME", "ARTISTS"};
    for (int i = 0; i < 3; ++i) {
        ButtonMain[i] = new QPushButton(QString::number(i + 1), this);
        ButtonMain[i]->setObjectName(QStringLiteral("ButtonMain%1").arg(i + 1));
        ButtonMain[i]->setProperty("homeButton", true);
        ButtonMain[i]->setFocusPolicy(Qt::NoFocus);
        captions[i] = new QLabel(QLatin1String(names[i]), this);
        captions[i]->setAlignment(Qt::AlignCenter);
        captions[i]->setProperty("caption", true);
    }
    Edit_main = new QLineEdit(this);
    Edit_main->setObjectName(QStringLiteral("Edit_main"));
    Edit_main->setGeometry(0, 0, 1, 1);
    Edit_main->setFrame(false);
}

void HomePage::applyLayout(const ScreenLayout &l)
{
    heading->setGeometry(l.homeHeading);
    QFont headingFont = font();
    headingFont.setPixelSize(l.padFontPx);
    heading->setFont(headingFont);
    QFont buttonFont = font();
    buttonFont.setPixelSize(l.bigFontPx * 3 / 2);
    buttonFont.setBold(true);
    QFont captionFont = font();
    captionFont.setPixelSize(l.buttonFontPx + l.buttonFontPx / 4);
    for (int i = 0; i < 3; ++i) {
        ButtonMain[i]->setGeometry(l.homeButtons[i]);
        ButtonMain[i]->setFont(buttonFont);
        captions[i]->setGeometry(l.homeCaptions[i]);
        captions[i]->setFont(captionFont);
    }
}
