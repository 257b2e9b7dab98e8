/*
 * Builds the home page's widgets once and places them later. The constructor creates the heading,
 * three numbered buttons with their captions, a one-pixel line edit and a hidden QR image with its
 * caption. applyLayout sets every position and font from a ScreenLayout, so until it runs only
 * Edit_main has a geometry. showPhoneCode fills the QR pair and shows or hides both together.
 */
#include "player/ui/HomePage.h"

#include "player/core/ScreenLayout.h"
#include "player/phone/PhoneQrCode.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>

HomePage::HomePage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("PanelMain"));
    heading = new QLabel(QStringLiteral("SELECT SONG BY:"), this);
    heading->setAlignment(Qt::AlignCenter);
    heading->setProperty("heading", true);
    // The index matches the button's number minus one: button "1" gets "SEARCH CODE", "3" gets
    // "ARTISTS".
    const char *names[] = {"SEARCH CODE", "MEDIA NAME", "ARTISTS"};
    for (int i = 0; i < 3; ++i) {
        ButtonMain[i] = new QPushButton(QString::number(i + 1), this);
        ButtonMain[i]->setObjectName(QStringLiteral("ButtonMain%1").arg(i + 1));
        ButtonMain[i]->setProperty("homeButton", true);
        // NoFocus keeps a click on a button from taking the keyboard focus away from Edit_main,
        // which must keep it for the key catcher.
        ButtonMain[i]->setFocusPolicy(Qt::NoFocus);
        captions[i] = new QLabel(QLatin1String(names[i]), this);
        captions[i]->setAlignment(Qt::AlignCenter);
        captions[i]->setProperty("caption", true);
    }
    Edit_main = new QLineEdit(this);
    Edit_main->setObjectName(QStringLiteral("Edit_main"));
    // One pixel in the top-left corner and frameless, so the field can hold the focus without
    // being seen.
    Edit_main->setGeometry(0, 0, 1, 1);
    Edit_main->setFrame(false);
    Image_Phone = new QLabel(this);
    Image_Phone->setObjectName(QStringLiteral("Image_Phone"));
    Image_Phone->setScaledContents(true);
    Image_Phone->hide();
    Label_Phone = new QLabel(this);
    Label_Phone->setObjectName(QStringLiteral("Label_Phone"));
    Label_Phone->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label_Phone->setTextFormat(Qt::PlainText);
    Label_Phone->setWordWrap(true);
    Label_Phone->hide();
}

void HomePage::showPhoneCode(const QUrl &url, const QString &caption)
{
    // An empty address gives a null image, so both widgets hide below; a null image from encode
    // hides them the same way.
    const QImage code = url.isEmpty() ? QImage() : PhoneQrCode::encode(url.toString(QUrl::FullyEncoded), 4);
    Image_Phone->setPixmap(QPixmap::fromImage(code));
    Image_Phone->setVisible(!code.isNull());
    Label_Phone->setText(caption);
    // The caption's visibility follows the image, not its own text: a caption without a code stays
    // hidden.
    Label_Phone->setVisible(!code.isNull());
}

void HomePage::applyLayout(const ScreenLayout &l)
{
    heading->setGeometry(l.homeHeading);
    QFont headingFont = font();
    headingFont.setPixelSize(l.padFontPx);
    heading->setFont(headingFont);
    QFont buttonFont = font();
    // Half as large again as the big font, e.g. bigFontPx 40 gives 60 px.
    buttonFont.setPixelSize(l.bigFontPx * 3 / 2);
    buttonFont.setBold(true);
    QFont captionFont = font();
    // A quarter larger with integer division, e.g. buttonFontPx 20 gives 25 px, 18 gives 22 px.
    captionFont.setPixelSize(l.buttonFontPx + l.buttonFontPx / 4);
    for (int i = 0; i < 3; ++i) {
        ButtonMain[i]->setGeometry(l.homeButtons[i]);
        ButtonMain[i]->setFont(buttonFont);
        captions[i]->setGeometry(l.homeCaptions[i]);
        captions[i]->setFont(captionFont);
    }
    // The phone page's code in the top right corner, its caption below.
    const int side = l.scaleV(190);
    const QRect code(l.page.width() - side - l.scaleV(30), l.scaleV(24), side, side);
    Image_Phone->setGeometry(code);
    // The caption reaches scaleV(30) past the code on each side, so it stays centred under the
    // code while it wraps.
    Label_Phone->setGeometry(code.left() - l.scaleV(30), code.bottom() + l.scaleV(6), side + l.scaleV(60),
                             l.scaleV(60));
    Label_Phone->setFont(captionFont);
}
