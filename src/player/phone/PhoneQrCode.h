#pragma once
#include <QImage>
#include <QString>

// A QR code (libqrencode, error correction level M) of a text as a black on
// white picture: `scale` pixels a module with a quiet zone of four modules.
// A null image when the text does not fit a QR code.
namespace PhoneQrCode {
QImage encode(const QString &text, int scale = 8);
}
