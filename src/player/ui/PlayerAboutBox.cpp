/*
 * Builds the about dialog as a column: the program icon, the title in a bold enlarged font, the
 * version line, and a default OK button that accepts the dialog. The icon comes from programIcon
 * at 64 pixels. programIcon uses the application's window icon when one is set and otherwise
 * paints its own star tile. The layout's fixed-size constraint sizes the dialog to its content.
 */
#include "player/ui/PlayerAboutBox.h"

#include "player/session/PlayerTexts.h"
#include "shared/ProgramStart.h"

#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

TPlayerAboutBox::TPlayerAboutBox(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("About"));
    ProgramIcon = new QLabel;
    ProgramIcon->setObjectName(QStringLiteral("ProgramIcon"));
    ProgramIcon->setPixmap(programIcon(64));
    ProgramIcon->setAlignment(Qt::AlignCenter);
    ProductName = new QLabel(PlayerTexts::Title);
    ProductName->setObjectName(QStringLiteral("ProductName"));
    QFont big = ProductName->font();
    // The title's size is the label's inherited point size times 1.6; a 10-point font becomes 16
    // points.
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    ProductName->setFont(big);
    ProductName->setAlignment(Qt::AlignCenter);
    Version = new QLabel(QStringLiteral("Version ") + ProgramStart::version());
    Version->setObjectName(QStringLiteral("Version"));
    Version->setAlignment(Qt::AlignCenter);
    auto *ok = new QPushButton(QStringLiteral("&OK"));
    ok->setObjectName(QStringLiteral("OKButton"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 20, 32, 16);
    layout->addWidget(ProgramIcon);
    layout->addWidget(ProductName);
    layout->addWidget(Version);
    layout->addSpacing(12);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
    // SetFixedSize makes the dialog's size follow the layout's size hint, so the user cannot
    // resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QPixmap TPlayerAboutBox::programIcon(int side)
{
    const QIcon application = QApplication::windowIcon();
    if (!application.isNull())
        return application.pixmap(side, side);
    // A gold star under a stage light on a dark tile.
    QPixmap icon(side, side);
    icon.fill(Qt::transparent);
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient tile(0, 0, 0, side);
    tile.setColorAt(0, QColor(0x3b, 0x1d, 0x63));
    tile.setColorAt(1, QColor(0x12, 0x06, 0x1f));
    p.setBrush(tile);
    p.setPen(Qt::NoPen);
    // The corner radius is a sixth of the side, about 10.7 pixels for the 64-pixel icon.
    p.drawRoundedRect(QRectF(0, 0, side, side), side / 6.0, side / 6.0);
    QPainterPath star;
    // The star's centre sits a little below the middle, at 55% of the height.
    const QPointF centre(side / 2.0, side * 0.55);
    // The ten vertices alternate between the outer radius 0.36 × side (even i) and the inner
    // radius 0.15 × side (odd i). They are 36 degrees apart, starting at -90 degrees, so the first
    // outer point is straight up because y grows downward. For side 64 the radii are 23.04 and 9.6
    // pixels.
    for (int i = 0; i < 10; ++i) {
        const double radius = (i % 2 == 0) ? side * 0.36 : side * 0.15;
        const double angle = -M_PI / 2 + i * M_PI / 5;
        const QPointF point(centre.x() + radius * std::cos(angle), centre.y() + radius * std::sin(angle));
        if (i == 0)
            star.moveTo(point);
        else
            star.lineTo(point);
    }
    // Closing the subpath joins the tenth vertex back to the first.
    star.closeSubpath();
    p.setBrush(QColor(0xf2, 0xc2, 0x30));
    p.drawPath(star);
    return icon;
}
