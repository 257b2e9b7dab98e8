/*
 * Encodes a text as UTF-8 in byte mode with libqrencode, then paints each dark module as a
 * scale-by-scale black square on a white RGB32 picture, shifted by a four-module quiet zone on
 * every side.
 */
#include "player/phone/PhoneQrCode.h"

#include <qrencode.h>

#include <memory>

namespace PhoneQrCode {

QImage encode(const QString &text, int scale)
{
    const QByteArray utf8 = text.toUtf8();
    // Version 0 lets the library pick the smallest code the text fits; the unique_ptr frees the
    // code on every return.
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString(utf8.constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1), &QRcode_free);
    if (!code || scale < 1)
        return {};
    constexpr int Quiet = 4;
    // For example a 21-module code gives 21 + 8 = 29 modules, so 232 pixels a side at scale 8.
    const int modules = code->width + 2 * Quiet;
    QImage image(modules * scale, modules * scale, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 0; y < code->width; ++y) {
        for (int x = 0; x < code->width; ++x) {
            // Only bit 0 of each module byte marks it dark; the other bits are ignored.
            if (!(code->data[y * code->width + x] & 1))
                continue;
            for (int dy = 0; dy < scale; ++dy) {
                auto *line = reinterpret_cast<QRgb *>(image.scanLine((y + Quiet) * scale + dy));
                for (int dx = 0; dx < scale; ++dx)
                    line[(x + Quiet) * scale + dx] = qRgb(0, 0, 0);
            }
        }
    }
    return image;
}

} // namespace PhoneQrCode
