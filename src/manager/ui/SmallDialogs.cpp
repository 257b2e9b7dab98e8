/*
 * Builds the About box and the folder-sample window. The sample window is opened through showFor,
 * which keeps a static pointer to the one shown so that a second request only raises it.
 */
#include "manager/ui/SmallDialogs.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TAboutBox::TAboutBox(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("About"));
    auto *icon = new QLabel;
    icon->setPixmap(QPixmap(QStringLiteral(":/manager/Tunekeeper.png"))
                        .scaled(64, 64, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    icon->setAlignment(Qt::AlignCenter);
    auto *product = new QLabel(QStringLiteral("Tunekeeper"));
    QFont big = product->font();
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    product->setFont(big);
    product->setAlignment(Qt::AlignCenter);
    auto *version = new QLabel(QStringLiteral("Version 4.0"));
    version->setAlignment(Qt::AlignCenter);
    auto *ok = new QPushButton(QStringLiteral("&OK"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 20, 32, 16);
    layout->addWidget(icon);
    layout->addWidget(product);
    layout->addWidget(version);
    layout->addSpacing(12);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
    // SetFixedSize gives the dialog its layout's size and stops the user from resizing it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

TFormSample *TFormSample::s_open = nullptr;

TFormSample::TFormSample(QWidget *mainWindow)
    : QDialog(mainWindow, Qt::Dialog | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FormSample"));
    setWindowTitle(QStringLiteral("Conformation folder sample"));
    auto *picture = new QLabel;
    picture->setPixmap(QPixmap(QStringLiteral(":/manager/FolderSample.png")));
    // The picture stretches with the window, and the 1x1 minimum lets the window shrink below the
    // picture's own size.
    picture->setScaledContents(true);
    picture->setMinimumSize(1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(picture);
    if (mainWindow)
        resize(mainWindow->size());
}

bool TFormSample::isOpen()
{
    return s_open != nullptr;
}

void TFormSample::showFor(QWidget *mainWindow)
{
    if (s_open) {
        s_open->raise();
        return;
    }
    // The dialog lives on this stack frame and exec blocks until it closes; s_open is cleared
    // before the object goes out of scope, so isOpen is true only while the window is shown.
    TFormSample sample(mainWindow);
    s_open = &sample;
    sample.exec();
    s_open = nullptr;
}
